// The runtime table screen on a bare page, for browser tests, screenshots and the table benchmark.
import { useEffect, useState } from 'react';
import { createRoot } from 'react-dom/client';
import '../../src/styles/global.css';
import {
  ScreenRuntimeTable,
  type ScreenRuntimeTableProps,
} from '../../src/tolvane/features/QzBuilder/runtime/ScreenRuntimeTable';
import { Toaster } from '../../src/tolvane/ui';
import { ThemeProvider } from '../../src/tolvane/ui/theme/ThemeProvider';

declare global {
  interface Window {
    showTable?: (props: ScreenRuntimeTableProps) => void;
    setTableParams?: (params: Record<string, unknown>) => void;
    harnessReady?: boolean;
  }
}

function Page() {
  const [props, setProps] = useState<ScreenRuntimeTableProps | null>(null);
  useEffect(() => {
    window.showTable = (next) => setProps(next);
    window.setTableParams = (params) => setProps((current) => (current ? { ...current, params } : current));
  }, []);
  return (
    <main style={{ padding: 16, minHeight: '100vh', background: 'var(--qz-color-bg-canvas)' }}>
      {props && <ScreenRuntimeTable {...props} />}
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
