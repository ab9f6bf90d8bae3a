// One rich-text field with a stand-in file group, its value shown as JSON (not part of the app).
import { forwardRef, useImperativeHandle, useState } from 'react';
import { createRoot } from 'react-dom/client';
import '../../src/styles/global.css';
import { EditorJsField } from '../../src/tolvane/features/QzBuilder/fields/richtext';
import type { FileGroupComponent } from '../../src/tolvane/features/QzBuilder/fields/richtext/EditorFilesTool';
import { ThemeProvider } from '../../src/tolvane/ui/theme/ThemeProvider';

const StandInGroup = forwardRef<unknown, { sourceGid?: unknown }>(function StandInGroup({ sourceGid }, ref) {
  useImperativeHandle(ref, () => ({
    getState: () => ({ isDirty: false }),
    reload: async () => {},
    clear: async () => {},
    commit: async () => ({ finalGid: String(sourceGid ?? '0') }),
    discard: async () => {},
  }));
  return <div className="page-group">Файловая группа {String(sourceGid)}</div>;
}) as unknown as FileGroupComponent;

const START = [
  { type: 'header', data: { text: 'Условия поставки', level: 2 } },
  { type: 'paragraph', data: { text: 'Доставка <b>в течение двух дней</b> после оплаты.' } },
];

function Page() {
  const [value, setValue] = useState<unknown>(JSON.stringify(START));
  return (
    <main style={{ maxWidth: 900, margin: '24px auto', padding: '0 16px' }}>
      <EditorJsField
        id="terms"
        label="Описание"
        hint="Текст для клиента"
        description="Блоки: заголовки, списки, таблицы, файлы"
        value={value}
        onChange={setValue}
        fileGroup={StandInGroup}
        minHeight={220}
      />
      <pre id="value" hidden>
        {typeof value === 'string' ? value : JSON.stringify(value)}
      </pre>
    </main>
  );
}

export function mount(element: HTMLElement | null, { theme }: { theme: 'light' | 'dark' }) {
  if (!element) return;
  createRoot(element).render(
    <ThemeProvider defaultMode={theme}>
      <Page />
    </ThemeProvider>,
  );
}
