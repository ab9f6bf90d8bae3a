// The builder form host on a bare page, for browser tests and screenshots.
import { useEffect, useState } from 'react';
import { createRoot } from 'react-dom/client';
import '../../src/styles/global.css';
import { QzForm, type QzFormHandle, type QzFormProps } from '../../src/tolvane/features/QzBuilder/host/QzForm';
import {
  ScreenRuntimeTable,
  type ScreenRuntimeTableProps,
} from '../../src/tolvane/features/QzBuilder/runtime/ScreenRuntimeTable';
import { renderQzRecordForm } from '../../src/tolvane/features/QzBuilder/host/recordFormRenderer';
import { Toaster } from '../../src/tolvane/ui';
import { ThemeProvider } from '../../src/tolvane/ui/theme/ThemeProvider';

declare global {
  interface Window {
    showForm?: (props: QzFormProps) => void;
    showTable?: (props: ScreenRuntimeTableProps) => void;
    qzForm?: QzFormHandle | null;
    formEvents?: string[];
    harnessReady?: boolean;
  }
}

function Page() {
  const [form, setForm] = useState<QzFormProps | null>(null);
  const [table, setTable] = useState<ScreenRuntimeTableProps | null>(null);
  useEffect(() => {
    window.formEvents = [];
    window.showForm = (next) => setForm(next);
    window.showTable = (next) => setTable(next);
  }, []);
  const note = (name: string) => () => window.formEvents?.push(name);
  return (
    <main style={{ padding: 16, minHeight: '100vh', background: 'var(--qz-color-bg-canvas)' }}>
      {form && (
        <div style={{ maxWidth: 720, padding: 16, borderRadius: 12, background: 'var(--qz-color-bg-surface)' }}>
          <QzForm
            ref={(handle) => {
              window.qzForm = handle;
            }}
            {...form}
            onCreated={note('created')}
            onSaved={note('saved')}
            onFetched={note('fetched')}
          />
        </div>
      )}
      {table && <ScreenRuntimeTable renderRecordForm={renderQzRecordForm} {...table} />}
    </main>
  );
}

export function mount(element: HTMLElement | null, options: { theme: 'light' | 'dark' }) {
  if (!element) return;
  createRoot(element).render(
    <ThemeProvider defaultMode={options.theme}>
      <Page />
      <Toaster />
    </ThemeProvider>,
  );
}
