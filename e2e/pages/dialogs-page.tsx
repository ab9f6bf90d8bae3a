// A screen of a business module: a report window (QzDialog) opened from a button, a question asked from inside
// it, and the file field in its three forms with a save button that commits the multi-file draft.
import { FileSpreadsheet, Image } from 'lucide-react';
import { useRef, useState } from 'react';
import { createRoot } from 'react-dom/client';
import '../../src/styles/global.css';
import { Toaster } from '../../src/tolvane/ui/toast';
import { ThemeProvider } from '../../src/tolvane/ui/theme/ThemeProvider';
import { qzLiteModal } from '../../src/tolvane/ui/liteModal/qzLiteModal';
import { QzDialog, useQzDialog } from '../../src/tolvane/ui/qzDialog';
import { VaRavoz, type VaRavozHandle } from '../../src/tolvane/widgets/VaRavoz';
import '../../src/tolvane/ui/buttons.css';
import './dialogs-page.css';

interface Options {
  theme: 'light' | 'dark';
  gid: string;
}

function ReportBody({ onAnswer }: { onAnswer: (text: string) => void }) {
  const { notify, openSheet } = useQzDialog();
  return (
    <div className="harness-report">
      <p>Сводка обращений за неделю: 128 новых, 117 закрыто, среднее время ответа 6 минут.</p>
      <table className="harness-table">
        <tbody>
          {['Понедельник', 'Вторник', 'Среда', 'Четверг', 'Пятница'].map((day, at) => (
            <tr key={day}>
              <td>{day}</td>
              <td>{20 + at * 3} обращений</td>
            </tr>
          ))}
        </tbody>
      </table>
      <div className="harness-actions">
        <button
          type="button"
          className="qz-ui-tone qz-ui-tone--secondary qz-ui-tone--md"
          onClick={() =>
            notify({ variant: 'success', title: 'Отчёт обновлён', message: 'Данные на 12:40', durationMs: 0 })
          }
        >
          Обновить
        </button>
        <button
          type="button"
          className="qz-ui-tone qz-ui-tone--secondary qz-ui-tone--md"
          onClick={() =>
            openSheet(
              <div className="harness-sheet">
                <p>Пиковая нагрузка приходится на вторую половину дня.</p>
                <p>Три обращения ждут ответа дольше 30 минут.</p>
              </div>,
              { title: 'Подробности', size: 'sm' },
            )
          }
        >
          Подробности
        </button>
        <button
          type="button"
          className="qz-ui-tone qz-ui-tone--danger qz-ui-tone--md"
          onClick={() =>
            void qzLiteModal.confirm('Отвязать отчёт от канала?').then((yes) => onAnswer(yes ? 'Отвязан' : 'Оставлен'))
          }
        >
          Отвязать
        </button>
      </div>
    </div>
  );
}

function Page({ gid }: Options) {
  const [open, setOpen] = useState(false);
  const [answer, setAnswer] = useState('');
  const [saved, setSaved] = useState('');
  const field = useRef<VaRavozHandle>(null);
  return (
    <div className="harness-page">
      <header className="harness-header">
        <div className="harness-title">Отчёты</div>
        <button type="button" className="qz-ui-tone qz-ui-tone--primary qz-ui-tone--md" onClick={() => setOpen(true)}>
          Открыть отчёт
        </button>
        <span className="harness-answer" data-testid="answer">
          {answer}
        </span>
      </header>
      <main className="harness-main">
        <VaRavoz
          ref={field}
          sourceGid={gid}
          title="Вложения к заявке"
          description="Сканы договора и фотографии"
          ttlMinutes={60}
        />
        <div className="harness-row">
          <button
            type="button"
            className="qz-ui-tone qz-ui-tone--primary qz-ui-tone--md"
            onClick={() => void field.current?.commit().then(({ finalGid }) => setSaved(finalGid))}
          >
            Сохранить вложения
          </button>
          <span data-testid="saved">{saved}</span>
        </div>
        <div className="harness-row harness-singles">
          <div>
            <div className="harness-caption">Обложка</div>
            <VaRavoz multiple={false} singleVariant="default" size="small" accept="image/*" />
          </div>
          <div>
            <div className="harness-caption">Иконка канала</div>
            <VaRavoz
              multiple={false}
              singleVariant="icon-picker"
              size={96}
              accept="image/*"
              singlePlaceholder={<Image size={28} aria-hidden="true" />}
            />
          </div>
        </div>
      </main>
      <div className="harness-filler" aria-hidden="true" />
      <QzDialog
        open={open}
        onOpenChange={setOpen}
        size="xl"
        title="Отчёт по обращениям"
        icon={<FileSpreadsheet size={18} aria-hidden="true" />}
        left={
          <div className="harness-left">
            <div className="harness-caption">Период</div>
            <p>1–7 декабря</p>
            <div className="harness-caption">Канал</div>
            <p>Все каналы</p>
          </div>
        }
      >
        <ReportBody onAnswer={setAnswer} />
      </QzDialog>
    </div>
  );
}

export function mount(element: HTMLElement | null, options: Options) {
  if (!element) return;
  createRoot(element).render(
    <ThemeProvider defaultMode={options.theme}>
      <Page {...options} />
      <Toaster />
    </ThemeProvider>,
  );
}
