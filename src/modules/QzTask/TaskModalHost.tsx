// The task board's modal application: the quick form popover and the preview card, driven by the window API
// `TaskBoardTask` ({openTaskModal, closeTaskModal}) installed when it mounts.
import './taskBoard.css';
import { X } from 'lucide-react';
import { useEffect, useRef, useState, useSyncExternalStore, type RefObject } from 'react';
import { createRoot } from 'react-dom/client';
import type { TaskRecord } from '../../api/decoders/taskBoard';
import { Button, IconButton } from '../../tolvane/ui';
import { readTask } from './taskApi';
import { TASK_BOARD_TEXTS as T } from './taskBoardTexts';
import { TaskCard } from './TaskCard';
import {
  closeTaskModal,
  ensureTaskSetup,
  openTaskModal,
  subscribeTaskModal,
  taskModalState,
  taskSetupState,
} from './taskModalStore';
import { TaskQuickForm } from './TaskQuickForm';

declare global {
  interface Window {
    TaskBoardTask?: { openTaskModal?: typeof openTaskModal; closeTaskModal?: typeof closeTaskModal };
  }
}

const WIDTH = 340;

function placeBelow(x: number, y: number) {
  const width = Math.min(WIDTH, window.innerWidth * 0.95);
  const left = Math.min(Math.max(8, x - width / 2), Math.max(8, window.innerWidth - width - 8));
  // Room for the form with a full-height sheet; else it rises to stay inside the window.
  const room = 488;
  const top = y + 8 + room > window.innerHeight ? Math.max(8, window.innerHeight - room) : y + 8;
  return { left, top, width, maxHeight: window.innerHeight - top - 8 };
}

function useDismiss(open: boolean, box: RefObject<HTMLElement | null>, onDismiss: () => void) {
  useEffect(() => {
    if (!open) return undefined;
    const onKey = (event: KeyboardEvent) => event.key === 'Escape' && onDismiss();
    const onDown = (event: MouseEvent) => {
      if (box.current && event.target instanceof Node && !box.current.contains(event.target)) onDismiss();
    };
    window.addEventListener('keydown', onKey);
    window.addEventListener('mousedown', onDown, true);
    return () => {
      window.removeEventListener('keydown', onKey);
      window.removeEventListener('mousedown', onDown, true);
    };
  }, [box, onDismiss, open]);
}

function TaskPreviewCard({ taskId, x, y }: { taskId: number; x: number; y: number }) {
  const [task, setTask] = useState<TaskRecord | null>(null);
  const [error, setError] = useState('');
  const [attempt, setAttempt] = useState(0);
  const box = useRef<HTMLDivElement>(null);
  useEffect(() => {
    let alive = true;
    setTask(null);
    setError('');
    readTask(taskId).then(
      (found) => alive && setTask(found),
      (failure: unknown) => alive && setError(failure instanceof Error ? failure.message : T.readFailed),
    );
    return () => {
      alive = false;
    };
  }, [taskId, attempt]);
  const openForm = () => {
    const rect = box.current?.getBoundingClientRect();
    openTaskModal({
      taskId,
      mode: 'edit',
      view: 'form',
      x: rect ? rect.left + rect.width / 2 : x,
      y: rect ? rect.bottom : y,
    });
  };
  return (
    <div ref={box} className="qz-task-popover" role="dialog" aria-label={T.task} style={placeBelow(x, y)}>
      <IconButton className="qz-task-popover__close" aria-label={T.closePreview} onClick={closeTaskModal}>
        <X size={16} aria-hidden="true" />
      </IconButton>
      {error ? (
        <div className="qz-task-form">
          <strong>{T.previewFailed}</strong>
          <p className="qz-task-muted">{error}</p>
          <div className="qz-task-row">
            <Button size="sm" variant="outline" onClick={() => setAttempt(attempt + 1)}>
              {T.retry}
            </Button>
            <Button size="sm" onClick={openForm}>
              {T.openForm}
            </Button>
          </div>
        </div>
      ) : task ? (
        <TaskCard task={task} onOpen={openForm} />
      ) : (
        <div className="qz-task-skeleton" />
      )}
    </div>
  );
}

export function TaskModalHost() {
  const modal = useSyncExternalStore(subscribeTaskModal, taskModalState);
  const setup = useSyncExternalStore(subscribeTaskModal, taskSetupState);
  const box = useRef<HTMLDivElement>(null);
  useEffect(() => {
    const api = { openTaskModal, closeTaskModal };
    if (window.TaskBoardTask && typeof window.TaskBoardTask === 'object') Object.assign(window.TaskBoardTask, api);
    else window.TaskBoardTask = api;
  }, []);
  useDismiss(modal.open, box, closeTaskModal);
  return (
    <>
      {modal.open ? (
        <div
          ref={box}
          className="qz-task-popover"
          role="dialog"
          aria-label={modal.mode === 'edit' ? T.formEdit : T.formCreate}
          style={placeBelow(modal.x, modal.y)}
        >
          <IconButton className="qz-task-popover__close" aria-label={T.close} onClick={closeTaskModal}>
            <X size={16} aria-hidden="true" />
          </IconButton>
          <TaskQuickForm key={modal.generation} modal={modal} setupState={setup} onClose={closeTaskModal} />
        </div>
      ) : null}
      {modal.previewOpen && modal.previewTaskId !== undefined ? (
        <TaskPreviewCard taskId={modal.previewTaskId} x={modal.previewX} y={modal.previewY} />
      ) : null}
    </>
  );
}

const ROOT_ID = 'qz-taskboard-task-modal-root';
let started = false;

/** Renders the host once, into its own root element under the body. */
export function startTaskModalHost(): void {
  if (started || typeof document === 'undefined') return;
  started = true;
  let element = document.getElementById(ROOT_ID);
  if (!element) {
    element = document.createElement('div');
    element.id = ROOT_ID;
    document.body.appendChild(element);
  }
  createRoot(element, { identifierPrefix: 'qz-task-' }).render(<TaskModalHost />);
}

export { ensureTaskSetup };
