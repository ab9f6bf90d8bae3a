// Installation by the application root: publishes the service and its marker on the page, scans the root and
// keeps scanning it as it changes. An outside runtime handed over by our own code (never one that merely appears
// on the page) takes over; there is no polling for one.
import { installTemplateRegistry, registerTemplate, templateRenderOf } from './objectTemplates';
import {
  callHandler,
  objectService,
  onOutsideRuntime,
  outsideObjectRuntime,
  registerHandler,
  type ObjectRuntime,
} from './objectService';
import { startAutoScan, stopAutoScan } from './objectScan';
import './objects.css';

export interface InstallOptions {
  rootSelector?: string;
  resolvePath?: string;
  defaultViewMode?: string;
  scanOnMount?: boolean;
}

type ObjectWindow = Window & {
  DeZavuObjectService?: unknown;
  DeZavuObjectRuntime?: { mode: 'local' | 'global'; rootSelector: string; startedAt: number };
  QzInteractionRegistry?: unknown;
};

function takeOver(runtime: ObjectRuntime, root: Element, rootSelector: string, scan: boolean): void {
  stopAutoScan();
  (window as ObjectWindow).DeZavuObjectRuntime = { mode: 'global', rootSelector, startedAt: Date.now() };
  if (scan && typeof runtime.scanDom === 'function') void Promise.resolve(runtime.scanDom(root)).catch(() => undefined);
}

/** Installs the service on the root; answers the function that undoes the scanning. */
export function installObjectService(rootElement?: Element | null, options: InstallOptions = {}): () => void {
  const rootSelector = options.rootSelector ?? '#DeZavuRoot';
  const root = rootElement ?? document.querySelector(rootSelector) ?? document.body;
  const scan = options.scanOnMount !== false;
  const page = window as ObjectWindow;
  installTemplateRegistry();
  page.QzInteractionRegistry ??= { registerHandler, callHandler };
  const outside = outsideObjectRuntime();
  if (outside) {
    takeOver(outside, root, rootSelector, scan);
    return () => undefined;
  }
  objectService.init({
    resolvePath: options.resolvePath ?? '/QzObject/public/resolve',
    defaultViewMode: options.defaultViewMode ?? 'compact',
  });
  page.DeZavuObjectService = objectService;
  page.DeZavuObjectRuntime = { mode: 'local', rootSelector, startedAt: Date.now() };
  startAutoScan(root, scan);
  const stop = onOutsideRuntime((runtime) => {
    if (runtime) takeOver(runtime, root, rootSelector, true);
  });
  return () => {
    stop();
    stopAutoScan();
  };
}

export { registerTemplate, templateRenderOf };
