// The actions of the scheduled messages view: edit the text in the composer, change the time, send now, cancel.
// Send now and cancel ask first, take the item out of the list at once (it comes back if the call fails) and,
// when the list ends up empty this way, the view says so and closes itself.
import { useCallback, useEffect, useRef, useState } from 'react';
import type { AnyRecord } from '../../api/records';
import { useAppDispatch } from '../../store/hooks';
import { cancelMessage, sendMessageNow, updateMessage } from '../../store/scheduledMessagesSlice';
import { toast, type ConfirmOptions } from '../../tolvane/ui';
import { scheduledEditRequest } from './editRequest';
import type { ItemAction, ItemView } from './scheduledItem';
import { VIEW_TEXTS as T } from './scheduledTexts';
import type { ScheduleValue } from './scheduleTime';

export const EXIT_MS = 220;
export const DRAINED_CLOSE_MS = 460;

/** The chat's queue, kept by the timeline's bar and handed to the view. */
export interface ScheduledQueue {
  items: AnyRecord[];
  status: string;
  error: string | null;
  refresh: () => void;
  refreshChatHistory: () => void;
}

const failureText = (failure: unknown, fallback: string) => {
  const message = (failure as { message?: unknown } | null)?.message;
  return typeof message === 'string' && message ? message : fallback;
};

export function confirmationFor(kind: 'send' | 'cancel', view: ItemView): ConfirmOptions {
  const failed = view.status === 'failed';
  if (kind === 'send') {
    return {
      title: failed ? T.retryTitle : T.sendTitle,
      description: failed ? T.retryText : T.sendText,
      confirmLabel: failed ? T.retryConfirm : T.sendConfirm,
      cancelLabel: T.dismiss,
      details: [{ label: T.wasScheduled, value: view.time }],
    };
  }
  return {
    title: failed ? T.removeTitle : T.cancelTitle,
    description: failed ? T.removeText : T.cancelText,
    confirmLabel: failed ? T.removeConfirm : T.cancelConfirm,
    cancelLabel: failed ? T.removeKeep : T.cancelKeep,
    tone: 'danger',
    details: [{ label: failed ? T.wasScheduled : T.sendTime, value: view.time }],
  };
}

export function useScheduledActions(
  sessionId: string,
  queue: ScheduledQueue,
  confirm: (options: ConfirmOptions) => Promise<boolean>,
  onClose: () => void,
) {
  const dispatch = useAppDispatch();
  const [running, setRunning] = useState<{ id: string; action: ItemAction } | null>(null);
  const [exiting, setExiting] = useState<ReadonlySet<string>>(new Set());
  const [hidden, setHidden] = useState<ReadonlySet<string>>(new Set());
  const [drained, setDrained] = useState(false);
  const emptiedByAction = useRef(false);
  const [timeEdit, setTimeEdit] = useState<ItemView | null>(null);
  const close = useRef(onClose);
  close.current = onClose;

  const visible = queue.items.filter((item) => !hidden.has(String(item.id)));
  useEffect(() => {
    if (!visible.length && emptiedByAction.current && !running) setDrained(true);
  }, [visible.length, running]);
  useEffect(() => {
    if (!drained) return;
    const timer = setTimeout(() => close.current(), DRAINED_CLOSE_MS);
    return () => clearTimeout(timer);
  }, [drained]);

  const leaving = useRef(new Set<string>());
  const toggled = (set: ReadonlySet<string>, id: string, on: boolean) => {
    const next = new Set(set);
    if (on) next.add(id);
    else next.delete(id);
    return next;
  };
  /** Marks an item as leaving and hides it after its exit animation; `false` brings it back. */
  const leave = (id: string, on: boolean) => {
    if (on) leaving.current.add(id);
    else leaving.current.delete(id);
    setExiting((set) => toggled(set, id, on));
    if (!on) setHidden((set) => toggled(set, id, false));
    else setTimeout(() => leaving.current.has(id) && setHidden((set) => toggled(set, id, true)), EXIT_MS);
  };

  const removeWith = useCallback(
    async (kind: 'send' | 'cancel', view: ItemView) => {
      if (running || !(await confirm(confirmationFor(kind, view)))) return;
      const failed = view.status === 'failed';
      setRunning({ id: view.id, action: kind });
      leave(view.id, true);
      const thunk = kind === 'send' ? sendMessageNow : cancelMessage;
      try {
        await dispatch(thunk({ id: Number(view.id), session_id: sessionId })).unwrap();
        emptiedByAction.current = true;
        if (kind === 'send') toast.success(failed ? T.resent : T.sent);
        else toast.success(failed ? T.removed : T.canceled);
        queue.refresh();
        if (kind === 'send') queue.refreshChatHistory();
      } catch (failure) {
        leave(view.id, false);
        toast.error(failureText(failure, kind === 'send' ? T.sendFailed : T.cancelFailed));
      } finally {
        setRunning(null);
      }
    },
    // eslint-disable-next-line react-hooks/exhaustive-deps -- leave only touches state setters
    [running, confirm, dispatch, sessionId, queue],
  );

  const editText = useCallback(
    (item: AnyRecord) => {
      scheduledEditRequest.setValue({
        data: item,
        onClose: () => {
          scheduledEditRequest.dismiss();
          queue.refresh();
        },
      });
    },
    [queue],
  );

  const saveTime = useCallback(
    async ({ scheduled_at, timezone }: ScheduleValue) => {
      const view = timeEdit;
      if (!view) return false;
      setRunning({ id: view.id, action: 'save' });
      try {
        await dispatch(updateMessage({ id: Number(view.id), scheduled_at, timezone })).unwrap();
        toast.success(T.timeChanged);
        queue.refresh();
        return true;
      } catch (failure) {
        toast.error(failureText(failure, T.timeFailed));
        return false;
      } finally {
        setRunning(null);
      }
    },
    [dispatch, queue, timeEdit],
  );

  return {
    visible,
    exiting,
    running,
    drained,
    timeEdit,
    openTimeEdit: setTimeEdit,
    closeTimeEdit: () => setTimeEdit(null),
    saveTime,
    sendNow: (view: ItemView) => void removeWith('send', view),
    cancel: (view: ItemView) => void removeWith('cancel', view),
    editText,
  };
}
