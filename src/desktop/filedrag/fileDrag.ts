// Drag-out, page side: which files take part, starting the shell's drag, supplying every file and showing
// the shell's progress.
import { fileSizeOf } from '../../api/decoders/file';
import { toast } from '../../tolvane/ui/toast';
import { Emitter } from '../../lib/emitter';
import { failureText } from '../../lib/failure';
import { loadInvokeBridge, type InvokeFn } from '../../platform/bridge/native';
import { getMessageFileAccess } from '../files/actions';
import {
  downloadedFilesScope,
  getDownloadedFileStore,
  type DownloadedFileStore,
  type FileContext,
  type MessageFile,
} from '../files/downloadedFiles';
import { listen } from '../../platform/host/event';
import { lanCacheLookup } from '../lan/nativeLan';
import { renderDragPreview } from './preview';
import { DRAG_TEXTS } from './texts';

export const MAX_DRAG_FILES = 100;
const WORKERS = 4;
const BUSY_WAIT_MS = 110_000;
const SUPPRESS_AFTER_RELEASE_MS = 400;
const SUPPRESS_AFTER_START_MS = 1_000;

export interface SelectionEntry {
  file: MessageFile;
  context: FileContext;
  scope: string;
  key: string;
}

export interface DragStatus {
  id: string;
  key: string | null;
  state: string;
  received: number;
  total: number | null;
  path: string | null;
  error: string | null;
}

export interface DragOperation {
  id: string;
  files: SelectionEntry[];
  handles: (DownloadedFileStore | null)[];
  finished: boolean;
  dragging: boolean;
  errors: Set<string>;
  busy: Set<number>;
  abort: AbortController;
  copy: boolean;
  notice: string | number | undefined;
}

interface PageState {
  invoke: InvokeFn | null;
  available: boolean;
  active: DragOperation | null;
  suppressUntil: number;
  initializing: Promise<void> | null;
}

const page: PageState = { invoke: null, available: false, active: null, suppressUntil: 0, initializing: null };

// ---- selection -----------------------------------------------------------------------------------------------

let selection: SelectionEntry[] = [];
let selectionVersion = 0;
const selectionChanges = new Emitter<{ change: [] }>();

function notifySelection(): void {
  selectionVersion += 1;
  selectionChanges.emit('change');
}

export function subscribeFileDragSelection(listener: () => void): () => void {
  return selectionChanges.on('change', listener);
}

export function fileDragSelectionVersion(): number {
  return selectionVersion;
}

export function dragSelectionScope(): string {
  return downloadedFilesScope();
}

export function entryKey(scope: string, file: MessageFile, context: FileContext): string {
  return JSON.stringify([scope, context.sessionId, context.messageId, String(file.id ?? '')]);
}

export function messageKey(context: FileContext): string {
  return JSON.stringify([context.sessionId, context.messageId]);
}

function dropOtherScopes(scope: string): void {
  const kept = selection.filter((entry) => entry.scope === scope);
  if (kept.length !== selection.length) selection = kept;
}

export function currentSelection(): SelectionEntry[] {
  const scope = dragSelectionScope();
  return selection.filter((entry) => entry.scope === scope);
}

export function isFileSelected(file: MessageFile, context: FileContext): boolean {
  const key = entryKey(dragSelectionScope(), file, context);
  return selection.some((entry) => entry.key === key);
}

export function toggleFileDragSelection(file: MessageFile, context: FileContext): void {
  if (!page.available) return;
  const scope = dragSelectionScope();
  dropOtherScopes(scope);
  const key = entryKey(scope, file, context);
  if (selection.some((entry) => entry.key === key)) selection = selection.filter((entry) => entry.key !== key);
  else selection = [...selection, { file, context, scope, key }];
  notifySelection();
}

export function clearFileDragSelection(): void {
  if (!selection.length) return;
  selection = [];
  notifySelection();
}

export function isFileDragAvailable(): boolean {
  return page.available;
}

export function isFileDragActive(): boolean {
  return Boolean(page.active && page.active.dragging && !page.active.finished);
}

/** A click on a file now is swallowed (just after a drag started or ended). */
export function isClickSuppressed(): boolean {
  return Date.now() < page.suppressUntil;
}

function suppressClicks(ms: number): void {
  page.suppressUntil = Math.max(page.suppressUntil, Date.now() + ms);
}

export function copyFilesLabel(file: MessageFile, context: FileContext): string {
  const chosen = currentSelection();
  if (isFileSelected(file, context) && chosen.length > 1) return `${DRAG_TEXTS.copySelected}${chosen.length})`;
  return DRAG_TEXTS.copyOne;
}

// ---- start-up and status -------------------------------------------------------------------------------------

function nameOf(entry: SelectionEntry | undefined): string {
  const name = entry?.file.name;
  return typeof name === 'string' && name ? name : DRAG_TEXTS.file;
}

function cancelAction(operation: DragOperation) {
  return {
    label: DRAG_TEXTS.cancel,
    onClick: () => void page.invoke?.('qz_file_drag_cancel', { id: operation.id }).catch(() => undefined),
  };
}

function setBusy(operation: DragOperation, position: number, busy: boolean): void {
  const handle = operation.handles[position];
  if (!handle) return;
  handle.registry.setBusy(handle.key, busy);
  if (busy) operation.busy.add(position);
  else operation.busy.delete(position);
}

export function handleDragStatus(status: DragStatus): void {
  const operation = page.active;
  if (!status || !operation || operation.finished || status.id !== operation.id) return;
  const position = Number(status.key);
  const entry = Number.isInteger(position) ? operation.files[position] : undefined;
  switch (status.state) {
    case 'released':
      operation.dragging = false;
      suppressClicks(SUPPRESS_AFTER_RELEASE_MS);
      break;
    case 'preparing':
      operation.notice = toast.loading(DRAG_TEXTS.preparing, {
        id: operation.notice,
        description: nameOf(entry),
        action: cancelAction(operation),
      });
      break;
    case 'downloading': {
      if (entry) setBusy(operation, position, true);
      const total = typeof status.total === 'number' && status.total > 0 ? status.total : 0;
      const title = total
        ? `${DRAG_TEXTS.receivingPercent}${Math.min(100, Math.floor((status.received / total) * 100))}%`
        : DRAG_TEXTS.receiving;
      operation.notice = toast.loading(title, {
        id: operation.notice,
        description: nameOf(entry),
        action: cancelAction(operation),
      });
      break;
    }
    case 'saved': {
      const handle = operation.handles[position];
      if (handle && status.path) {
        try {
          handle.registry.remember(handle.key, status.path);
        } catch {
          // Remembering is a convenience.
        }
        setBusy(operation, position, false);
      }
      break;
    }
    case 'error': {
      const key = String(status.key ?? '');
      if (operation.errors.has(key)) break;
      operation.errors.add(key);
      toast.error(status.error || DRAG_TEXTS.fileFailed, { description: nameOf(entry) });
      break;
    }
    case 'completed':
    case 'cancelled':
    case 'failed':
      finishFileDrag(operation, status.state);
      break;
    default:
      break;
  }
}

export function initFileDrag(): Promise<void> {
  if (!page.initializing) {
    page.initializing = (async () => {
      try {
        const invoke = await loadInvokeBridge();
        if (!invoke) return;
        if (!(await invoke<boolean>('qz_file_drag_available', {}))) return;
        await listen<DragStatus>('qz-file-drag', (event) => handleDragStatus(event.payload));
        page.invoke = invoke;
        page.available = true;
        window.addEventListener('keydown', (event) => {
          if (event.key === 'Escape' && selection.length && !page.active) clearFileDragSelection();
        });
      } catch {
        page.available = false;
      } finally {
        notifySelection();
      }
    })();
  }
  return page.initializing;
}

// ---- operation -----------------------------------------------------------------------------------------------

export function finishFileDrag(operation: DragOperation, state: string): void {
  if (operation.finished) return;
  operation.finished = true;
  operation.dragging = false;
  suppressClicks(SUPPRESS_AFTER_RELEASE_MS);
  operation.abort.abort();
  for (const position of [...operation.busy]) setBusy(operation, position, false);
  if (operation.notice !== undefined) toast.dismiss(operation.notice);
  if (state === 'completed') {
    clearFileDragSelection();
    if (operation.copy) toast.success(DRAG_TEXTS.copied, { description: DRAG_TEXTS.copiedHint });
  } else if (state === 'failed') {
    if (operation.errors.size && operation.files.length > 1) {
      toast.info(DRAG_TEXTS.partial, { description: DRAG_TEXTS.partialHint });
    } else if (!operation.errors.size) {
      toast.error(DRAG_TEXTS.failed);
    }
  }
  if (page.active === operation) page.active = null;
}

function waitWhileBusy(operation: DragOperation, handle: DownloadedFileStore): Promise<void> {
  if (handle.registry.status(handle.key) !== 'busy') return Promise.resolve();
  return new Promise((resolve, reject) => {
    let stop: () => void = () => undefined;
    const done = (fn: () => void) => {
      clearTimeout(timer);
      stop();
      operation.abort.signal.removeEventListener('abort', onAbort);
      fn();
    };
    const onAbort = () => done(resolve);
    stop = handle.registry.subscribe(handle.key, () => {
      if (handle.registry.status(handle.key) !== 'busy') done(resolve);
    });
    operation.abort.signal.addEventListener('abort', onAbort);
    const timer = setTimeout(() => done(() => reject(new Error(DRAG_TEXTS.stillLoading))), BUSY_WAIT_MS);
    if (operation.abort.signal.aborted) onAbort();
  });
}

function checkScope(entry: SelectionEntry): void {
  if (entry.scope !== dragSelectionScope()) throw new Error(DRAG_TEXTS.profileChanged);
}

async function resolveWith(operation: DragOperation, position: number, source: Record<string, unknown>) {
  await page.invoke?.('qz_file_drag_resolve', { id: operation.id, key: String(position), source });
}

export async function resolveDragItem(operation: DragOperation, entry: SelectionEntry, position: number) {
  const handle = operation.handles[position];
  try {
    if (handle) await waitWhileBusy(operation, handle);
    if (operation.finished) return;
    checkScope(entry);
    let path: string | null | undefined = handle ? await handle.registry.refresh(handle.key) : undefined;
    if (!path && typeof entry.file.sha256 === 'string' && entry.file.sha256.length === 64) {
      path = await lanCacheLookup(entry.file.sha256, fileSizeOf(entry.file) ?? 0);
    }
    if (operation.finished) return;
    if (path) {
      try {
        handle?.registry.remember(handle.key, path);
      } catch {
        // Remembering is a convenience.
      }
      await resolveWith(operation, position, { path });
      return;
    }
    const access = await getMessageFileAccess(entry.file, entry.context);
    if (operation.finished) return;
    checkScope(entry);
    await resolveWith(operation, position, { url: access.download_url, size: access.size });
  } catch (error) {
    if (operation.finished) return;
    // The shell waits for every file: one the page cannot supply is answered with its error.
    await resolveWith(operation, position, { error: failureText(error, DRAG_TEXTS.prepareFailed) }).catch(
      () => undefined,
    );
  }
}

function beginItem(entry: SelectionEntry, position: number, handle: DownloadedFileStore | null) {
  const item: Record<string, unknown> = {
    key: String(position),
    name: typeof entry.file.name === 'string' && entry.file.name ? entry.file.name : DRAG_TEXTS.file,
    size: fileSizeOf(entry.file) ?? null,
  };
  if (typeof entry.file.sha256 === 'string' && entry.file.sha256) item.sha256 = entry.file.sha256;
  if (handle && handle.registry.status(handle.key) !== 'busy') {
    const path = handle.registry.peek(handle.key);
    if (path) item.path = path;
  }
  return item;
}

export async function startFileDrag(file: MessageFile, context: FileContext, copy = false): Promise<void> {
  if (!page.available || !page.invoke) return;
  if (page.active) {
    toast.info(DRAG_TEXTS.waitRunning);
    return;
  }
  const scope = dragSelectionScope();
  dropOtherScopes(scope);
  const key = entryKey(scope, file, context);
  const files = selection.some((entry) => entry.key === key) ? selection.slice() : [{ file, context, scope, key }];
  if (files.length > MAX_DRAG_FILES) {
    toast.error(DRAG_TEXTS.tooMany);
    return;
  }
  const operation: DragOperation = {
    id: crypto.randomUUID(),
    files,
    handles: files.map((entry) => getDownloadedFileStore(entry.file)),
    finished: false,
    dragging: !copy,
    errors: new Set(),
    busy: new Set(),
    abort: new AbortController(),
    copy,
    notice: undefined,
  };
  page.active = operation;
  suppressClicks(SUPPRESS_AFTER_START_MS);
  if (copy) operation.notice = toast.loading(DRAG_TEXTS.preparingCopy, { action: cancelAction(operation) });
  const invoke = page.invoke;
  const begin = invoke('qz_file_drag_begin', {
    id: operation.id,
    copy,
    items: files.map((entry, position) => beginItem(entry, position, operation.handles[position])),
    preview: copy ? null : renderDragPreview(files.map((entry) => nameOf(entry))),
  });
  const queue = files.map((_, position) => position);
  const worker = async () => {
    while (!operation.finished && queue.length) {
      const position = queue.shift() as number;
      await resolveDragItem(operation, files[position], position);
    }
  };
  const workers = Array.from({ length: Math.min(WORKERS, files.length) }, worker);
  try {
    await begin;
  } catch (error) {
    if (!operation.finished) {
      finishFileDrag(operation, 'cancelled');
      toast.error(failureText(error, DRAG_TEXTS.beginFailed));
    }
  }
  await Promise.all(workers);
}

export function copyFilesToClipboard(file: MessageFile, context: FileContext): Promise<void> {
  return startFileDrag(file, context, true);
}

/** For tests: back to the state of a fresh page. */
export function resetFileDragForTests(): void {
  page.invoke = null;
  page.available = false;
  page.active = null;
  page.suppressUntil = 0;
  page.initializing = null;
  selection = [];
  selectionVersion = 0;
}
