// The task modal's state outside React: the window API writes it, the host renders it. Also the quick form's
// setup, loaded once per page life (a failure is kept until the next opening tries again).
import type { TaskSetup } from '../../api/decoders/taskBoard';
import type { AnyRecord } from '../../lib/object';
import { loadTaskSetup } from './taskApi';
import { taskSourceMeta, type TaskFormValues } from './taskBody';
import { TASK_BOARD_TEXTS as T } from './taskBoardTexts';

export interface TaskModalState {
  open: boolean;
  mode: 'create' | 'edit';
  taskId?: number;
  defaults: Partial<TaskFormValues>;
  meta: AnyRecord;
  objects: unknown[];
  x: number;
  y: number;
  previewOpen: boolean;
  previewTaskId?: number;
  previewX: number;
  previewY: number;
  /** Bumped by every opening, so the form starts afresh. */
  generation: number;
}

export interface TaskModalOptions {
  taskId?: number;
  mode?: 'create' | 'edit';
  view?: 'form' | 'preview';
  defaults?: Partial<TaskFormValues>;
  meta?: AnyRecord;
  objects?: unknown[];
  x?: number;
  y?: number;
}

export interface SetupState {
  status: 'idle' | 'loading' | 'loaded' | 'failed';
  setup: TaskSetup | null;
  error: string;
}

const CLOSED: TaskModalState = {
  open: false,
  mode: 'create',
  defaults: {},
  meta: {},
  objects: [],
  x: 0,
  y: 0,
  previewOpen: false,
  previewX: 0,
  previewY: 0,
  generation: 0,
};

let state = CLOSED;
let setupState: SetupState = { status: 'idle', setup: null, error: '' };
const listeners = new Set<() => void>();

const emit = () => listeners.forEach((listener) => listener());

export function subscribeTaskModal(listener: () => void): () => void {
  listeners.add(listener);
  return () => listeners.delete(listener);
}

export const taskModalState = (): TaskModalState => state;
export const taskSetupState = (): SetupState => setupState;

export function ensureTaskSetup(): void {
  if (setupState.status === 'loading' || setupState.status === 'loaded') return;
  setupState = { status: 'loading', setup: null, error: '' };
  emit();
  loadTaskSetup().then(
    (setup) => {
      setupState = { status: 'loaded', setup, error: '' };
      emit();
    },
    (error: unknown) => {
      setupState = {
        status: 'failed',
        setup: null,
        error: error instanceof Error && error.message ? error.message : T.setupFailed,
      };
      emit();
    },
  );
}

/** A missing or zero coordinate is the window's centre; both stay 16 pixels inside the window. */
export function anchorOf(x: unknown, y: unknown): { x: number; y: number } {
  const width = typeof window === 'undefined' ? 0 : window.innerWidth;
  const height = typeof window === 'undefined' ? 0 : window.innerHeight;
  const pick = (value: unknown, size: number) => {
    const given = typeof value === 'number' && Number.isFinite(value) && value !== 0 ? value : size / 2;
    return Math.min(Math.max(given, 16), Math.max(16, size - 16));
  };
  return { x: pick(x, width), y: pick(y, height) };
}

export function openTaskModal(options: TaskModalOptions = {}): void {
  const taskId = typeof options.taskId === 'number' && Number.isFinite(options.taskId) ? options.taskId : undefined;
  const mode = options.mode ?? (taskId !== undefined ? 'edit' : 'create');
  const meta = { ...taskSourceMeta(), ...(options.meta ?? {}) };
  const anchor = anchorOf(options.x, options.y);
  const generation = state.generation + 1;
  if (options.view === 'preview' && taskId !== undefined && mode !== 'create') {
    state = { ...CLOSED, generation, previewOpen: true, previewTaskId: taskId, previewX: anchor.x, previewY: anchor.y };
  } else {
    state = {
      ...CLOSED,
      generation,
      open: true,
      mode,
      taskId,
      defaults: options.defaults ?? {},
      meta,
      objects: Array.isArray(options.objects) ? options.objects : [],
      ...anchor,
    };
    ensureTaskSetup();
  }
  emit();
}

export function closeTaskModal(): void {
  state = { ...CLOSED, generation: state.generation + 1 };
  emit();
}

export const TASK_CHANGED_EVENT = 'qz-taskboard-task-changed';

export function announceTaskChanged(detail: AnyRecord): void {
  try {
    window.dispatchEvent(new CustomEvent(TASK_CHANGED_EVENT, { detail }));
  } catch {
    // Nobody listening is no failure.
  }
}
