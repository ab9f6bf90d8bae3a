// Screenshot gallery of the UI kit (not part of the app). ?scene=… picks what is open, ?theme=dark the mode.
import { Bell, Copy, Forward, MoreHorizontal, Pencil, Settings, Trash2, Upload } from 'lucide-react';
import { StrictMode, useEffect, useState } from 'react';
import { createRoot } from 'react-dom/client';
import '../../src/styles/global.css';
import {
  ApiAlert,
  Button,
  Checkbox,
  ConfirmDialog,
  DialogShell,
  DropdownMenu,
  DropdownMenuCheckboxItem,
  DropdownMenuContent,
  DropdownMenuItem,
  DropdownMenuLabel,
  DropdownMenuRadioGroup,
  DropdownMenuRadioItem,
  DropdownMenuSeparator,
  DropdownMenuSub,
  DropdownMenuSubContent,
  DropdownMenuSubTrigger,
  DropdownMenuTrigger,
  IconButton,
  liteModalQueue,
  Popover,
  PopoverContent,
  PopoverTrigger,
  QzDateTimePicker,
  QzInput,
  QzLiteModalHost,
  QzSelect,
  QzTextarea,
  ScrollArea,
  Separator,
  Switch,
  SwitchRow,
  Tabs,
  TabsContent,
  TabsList,
  TabsTrigger,
  Toaster,
  toast,
  ToneButton,
  Tooltip,
  TooltipContent,
  TooltipProvider,
  TooltipTrigger,
  UserAvatar,
  UserAvatarWithStatus,
  type ApiAlertObserver,
  type UploadOptions,
} from '../../src/tolvane/ui';
import { ThemeProvider } from '../../src/tolvane/ui/theme/ThemeProvider';
import './gallery.css';

const params = new URLSearchParams(location.search);
const scene = params.get('scene') ?? 'overview';
const mode = params.get('theme') === 'dark' ? 'dark' : 'light';

const people = Array.from({ length: 130 }, (_, index) => ({
  id: index + 1,
  name: ['Анна Смирнова', 'Борис Орлов', 'Вера Ким', 'Глеб Лебедев', 'Дина Азизова'][index % 5] + ` · ${index + 1}`,
  color: ['#60b879', '#5fa8d7', '#dd7193', '#de9958', '#9a7ac8'][index % 5],
}));

function Section({ title, children }: { title: string; children: React.ReactNode }) {
  return (
    <section className="gallery__card">
      <h2 className="gallery__title">{title}</h2>
      {children}
    </section>
  );
}

function Overview() {
  return (
    <div className="gallery__grid">
      <Section title="Buttons">
        <div className="gallery__row">
          <Button>Сохранить</Button>
          <Button variant="secondary">Отмена</Button>
          <Button variant="outline">
            <Upload /> Загрузить
          </Button>
          <Button variant="destructive">Удалить</Button>
          <Button variant="ghost">Ещё</Button>
          <Button variant="link">Подробнее</Button>
        </div>
        <div className="gallery__row">
          <Button size="sm">Маленькая</Button>
          <Button size="lg">Большая</Button>
          <Button size="icon" variant="outline" aria-label="Настройки">
            <Settings />
          </Button>
          <Button disabled>Недоступна</Button>
        </div>
        <div className="gallery__row">
          <ToneButton tone="primary">Primary</ToneButton>
          <ToneButton tone="accent">Accent</ToneButton>
          <ToneButton>Secondary</ToneButton>
          <ToneButton tone="ghost">Ghost</ToneButton>
          <ToneButton tone="danger" size="sm">
            Danger
          </ToneButton>
        </div>
        <div className="gallery__row">
          <IconButton aria-label="Изменить">
            <Pencil />
          </IconButton>
          <IconButton tone="soft" aria-label="Уведомления">
            <Bell />
          </IconButton>
          <IconButton tone="accent" circle aria-label="Переслать">
            <Forward />
          </IconButton>
          <IconButton tone="danger" aria-label="Удалить">
            <Trash2 />
          </IconButton>
          <IconButton active aria-label="Ещё">
            <MoreHorizontal />
          </IconButton>
          <IconButton size="sm" aria-label="Копировать">
            <Copy />
          </IconButton>
          <IconButton size="lg" tone="soft" circle aria-label="Настройки">
            <Settings />
          </IconButton>
        </div>
      </Section>

      <Section title="Fields">
        <div className="gallery__stack">
          <QzInput label="Название компании" placeholder="ООО «Ромашка»" hint="Так компанию увидят клиенты" />
          <QzInput label="Эл. почта" defaultValue="support@example.ru" description="На этот адрес придут уведомления" />
          <QzTextarea label="Комментарий" placeholder="Несколько слов о заявке" />
          <QzDateTimePicker label="Отправить" defaultValue={new Date(2026, 11, 18, 9, 30)} />
        </div>
      </Section>

      <Section title="Toggles">
        <div className="gallery__stack">
          <div className="gallery__row">
            <Checkbox size="xs" defaultChecked aria-label="xs" />
            <Checkbox size="sm" defaultChecked aria-label="sm" />
            <Checkbox size="md" aria-label="md" />
            <Checkbox size="lg" indeterminate aria-label="lg" />
            <Checkbox disabled defaultChecked aria-label="disabled" />
          </div>
          <Checkbox label="Доставка курьером" price={350} defaultChecked />
          <Checkbox label="Подарочная упаковка" price={120} />
          <div className="gallery__row">
            <Switch aria-label="Выкл" />
            <Switch aria-label="Вкл" defaultChecked />
            <Switch aria-label="Недоступен" disabled defaultChecked />
          </div>
          <SwitchRow label="Звук уведомлений" description="Сигнал при новом сообщении" defaultChecked />
        </div>
      </Section>

      <Section title="Select">
        <div className="gallery__stack">
          <QzSelect label="Ответственный" options={people.slice(0, 8)} defaultValue={3} />
          <QzSelect
            label="Каналы"
            multiple
            options={['Telegram', 'WhatsApp', 'VK', 'Сайт', 'Почта']}
            defaultValues={['Telegram', 'Сайт', 'Почта']}
          />
          <QzSelect label="Отдел" options={['Продажи', 'Поддержка']} />
          <QzSelect label="Пусто" options={[]} />
        </div>
      </Section>

      <Section title="Tabs and avatars">
        <Tabs defaultValue="chats">
          <TabsList>
            <TabsTrigger value="chats">Чаты</TabsTrigger>
            <TabsTrigger value="contacts">Контакты</TabsTrigger>
            <TabsTrigger value="archive">Архив</TabsTrigger>
          </TabsList>
          <TabsContent value="chats">
            <div className="gallery__row">
              <UserAvatarWithStatus userName="Анна Смирнова" isOnline />
              <UserAvatar userName="Борис Орлов" />
              <UserAvatar userName="🚀 Отдел запуска" />
              <UserAvatar userName="Вера" solidFallback />
              <UserAvatar userName="Глеб Лебедев" className="gallery__avatar-lg" />
              <UserAvatarWithStatus userName="Дина Азизова" isOnline className="gallery__avatar-sm" />
            </div>
          </TabsContent>
        </Tabs>
        <Separator className="gallery__sep" />
        <ScrollArea className="gallery__scroll">
          {Array.from({ length: 12 }, (_, index) => (
            <p key={index} className="gallery__line">
              Сообщение {index + 1}: клиент уточнил адрес доставки
            </p>
          ))}
        </ScrollArea>
      </Section>
    </div>
  );
}

function MenuScene() {
  const [open, setOpen] = useState(false);
  useEffect(() => setOpen(true), []);
  return (
    <div className="gallery__stage">
      <DropdownMenu open={open} onOpenChange={setOpen} modal={false}>
        <DropdownMenuTrigger asChild>
          <Button variant="outline">Действия</Button>
        </DropdownMenuTrigger>
        <DropdownMenuContent align="start">
          <DropdownMenuLabel>Сообщение</DropdownMenuLabel>
          <DropdownMenuItem>
            <Copy size={16} /> Копировать
          </DropdownMenuItem>
          <DropdownMenuItem>
            <Forward size={16} /> Переслать
          </DropdownMenuItem>
          <DropdownMenuItem disabled>
            <Pencil size={16} /> Изменить
          </DropdownMenuItem>
          <DropdownMenuSeparator />
          <DropdownMenuCheckboxItem checked>Закрепить</DropdownMenuCheckboxItem>
          <DropdownMenuRadioGroup value="normal">
            <DropdownMenuRadioItem value="normal">Обычный</DropdownMenuRadioItem>
            <DropdownMenuRadioItem value="urgent">Срочный</DropdownMenuRadioItem>
          </DropdownMenuRadioGroup>
          <DropdownMenuSeparator />
          <DropdownMenuSub>
            <DropdownMenuSubTrigger>Переместить</DropdownMenuSubTrigger>
            <DropdownMenuSubContent>
              <DropdownMenuItem>Входящие</DropdownMenuItem>
              <DropdownMenuItem>Архив</DropdownMenuItem>
            </DropdownMenuSubContent>
          </DropdownMenuSub>
          <DropdownMenuItem>
            <Trash2 size={16} /> Удалить
          </DropdownMenuItem>
        </DropdownMenuContent>
      </DropdownMenu>
      <div className="gallery__aside">
        <Popover defaultOpen>
          <PopoverTrigger asChild>
            <Button variant="secondary">Фильтр</Button>
          </PopoverTrigger>
          <PopoverContent align="start" onFocusOutside={(event) => event.preventDefault()}>
            <div className="gallery__stack">
              <strong>Фильтр чатов</strong>
              <Checkbox label="Только непрочитанные" defaultChecked />
              <Checkbox label="С вложениями" />
            </div>
          </PopoverContent>
        </Popover>
        <TooltipProvider>
          <Tooltip defaultOpen>
            <TooltipTrigger asChild>
              <IconButton tone="soft" aria-label="Подсказка">
                <Bell />
              </IconButton>
            </TooltipTrigger>
            <TooltipContent side="bottom">Уведомления включены</TooltipContent>
          </Tooltip>
        </TooltipProvider>
      </div>
    </div>
  );
}

function SelectScene() {
  useEffect(() => {
    const trigger = document.querySelector<HTMLButtonElement>('.gallery__select-open .qz-ui-select__trigger');
    trigger?.click();
  }, []);
  return (
    <div className="gallery__stage gallery__stage--top">
      <div className="gallery__select-open">
        <QzSelect label="Сотрудники (130)" multiple options={people} defaultValues={[2, 4]} />
      </div>
    </div>
  );
}

function DialogScene() {
  return (
    <DialogShell
      open
      title="Настройки канала"
      titleLeading={<Settings size={18} />}
      footer={
        <>
          <ToneButton>Отмена</ToneButton>
          <ToneButton tone="primary">Сохранить</ToneButton>
        </>
      }
    >
      <div className="gallery__stack">
        <QzInput label="Название" defaultValue="Поддержка клиентов" />
        <QzSelect label="Ответственный" options={people.slice(0, 8)} defaultValue={1} />
        <SwitchRow label="Автоответ" description="Отвечать вне рабочего времени" defaultChecked />
      </div>
    </DialogShell>
  );
}

function ConfirmScene() {
  return (
    <ConfirmDialog
      options={{
        title: 'Отправить сообщение по расписанию?',
        description: 'Сообщение уйдёт клиенту в указанное время.',
        tone: 'warning',
        details: [
          { label: 'Получатель', value: 'Анна Смирнова' },
          { label: 'Когда', value: '18 декабря, 09:30' },
          { label: 'Вне рабочего времени', value: 'да', tone: 'warning' },
        ],
      }}
      onCancel={() => {}}
      onConfirm={() => {}}
    />
  );
}

function fakeFile(name: string, size: number, type: string): File {
  const file = new File([new Uint8Array(Math.min(size, 16))], name, { type });
  Object.defineProperty(file, 'size', { value: size });
  return file;
}

function UploadScene() {
  useEffect(() => {
    liteModalQueue.open({
      type: 'upload-file',
      initialFiles: [
        fakeFile('договор-поставки.pdf', 1_850_000, 'application/pdf'),
        fakeFile('счёт-2026-12.xlsx', 48_200, 'application/vnd.ms-excel'),
        fakeFile('фото-склада.png', 3_400_000, 'image/png'),
      ],
      autoStart: true,
      onSuccess: (_files: File[], _ids: string[], { onUploadStateChange }: UploadOptions) => {
        onUploadStateChange({
          total: 3,
          completed: 1,
          failed: 1,
          items: [
            { status: 'uploaded', progress: 100 },
            { status: 'failed', error: 'Сервер отклонил файл' },
            { status: 'uploading', progress: 64 },
          ],
        });
        return new Promise(() => {});
      },
    });
  }, []);
  return <QzLiteModalHost />;
}

function LiteConfirmScene() {
  useEffect(() => {
    liteModalQueue.open({ type: 'confirmation', title: 'Удалить чат с клиентом?' });
  }, []);
  return <QzLiteModalHost />;
}

function AlertScene() {
  const [observer, setObserver] = useState<ApiAlertObserver | null>(null);
  // One subscribe function for the page's life, as the app root hands it.
  const [subscribe] = useState(() => (next: ApiAlertObserver) => {
    setObserver(() => next);
    return () => {};
  });
  useEffect(() => {
    observer?.({ message: 'Не удалось сохранить настройки: сервер недоступен', type: 'error' });
    if (!observer) return;
    const timer = setTimeout(() => {
      toast.success('Профиль сохранён');
      toast.warning('Соединение нестабильно', { description: 'Повторяем попытку…' });
    }, 100);
    return () => clearTimeout(timer);
  }, [observer]);
  return (
    <>
      <Overview />
      <ApiAlert subscribe={subscribe} />
      <Toaster position="bottom-right" />
    </>
  );
}

const scenes: Record<string, () => JSX.Element> = {
  overview: Overview,
  menu: MenuScene,
  select: SelectScene,
  dialog: () => (
    <>
      <Overview />
      <DialogScene />
    </>
  ),
  confirm: () => (
    <>
      <Overview />
      <ConfirmScene />
    </>
  ),
  upload: () => (
    <>
      <Overview />
      <UploadScene />
    </>
  ),
  'lite-confirm': () => (
    <>
      <Overview />
      <LiteConfirmScene />
    </>
  ),
  alert: AlertScene,
};

const Scene = scenes[scene] ?? Overview;
document.documentElement.setAttribute('data-theme', mode);
createRoot(document.getElementById('gallery') as HTMLElement).render(
  <StrictMode>
    <ThemeProvider defaultMode={mode}>
      <main className="gallery" data-scene={scene}>
        <Scene />
      </main>
    </ThemeProvider>
  </StrictMode>,
);
