// The composer's scheduling: opening the schedule sheet ("Отправить позже…"), scheduling the draft into this chat
// (`handleScheduleMessage`) and handing it to the batch target picker. The composer is cleared only once the
// server accepted the schedule, or the picker reported the batch created.
import { validateArticle } from '../../../api/decoders/article';
import { lazy, Suspense, useCallback, useEffect, useRef, useState } from 'react';
import { useStore } from 'react-redux';
import type { AnyRecord } from '../../../api/records';
import type { AppStore } from '../../../store';
import { useAppDispatch } from '../../../store/hooks';
import { fetchMessages, scheduleMessage } from '../../../store/scheduledMessagesSlice';
import { toast } from '../../../tolvane/ui';
import { keyboardHasButtons } from '../../BotKeyboards';
import { SEND_TEXTS } from './sendRoad';
import type { ComposerState } from './useComposerState';
import { TARGET_EVENTS } from '../../TargetSelection/targetTexts';
import { SCHEDULING_TEXTS as T } from '../../ScheduledMessages/scheduledTexts';
import type { ScheduleValue } from '../../ScheduledMessages/scheduleTime';

const ScheduleMessageSheet = lazy(() => import('../../ScheduledMessages/ScheduleMessageSheet'));
export const QUEUE_STATUSES = ['scheduled', 'failed', 'processing'];

export interface SchedulingArgs {
  sessionId: string;
  staff: boolean;
  composer: ComposerState;
  sendOverrides: AnyRecord;
  sendAsLabel: string;
  draftKeyboard: AnyRecord | null;
  setDraftKeyboard: (keyboard: AnyRecord | null) => void;
  clearDraftForSession: (sessionId?: string) => void;
  stopTyping: () => void;
}

/** "batch-", the time in milliseconds, "-" and random base-36 characters. */
export function batchRequestId(now: number = Date.now()): string {
  return `batch-${now}-${Math.random().toString(36).slice(2, 10)}`;
}

/** The batch picker's one-line preview of a body. */
export function batchPreviewOf(text: unknown, files: number): string {
  const trimmed = typeof text === 'string' ? text.trim() : '';
  if (trimmed) return trimmed;
  return files > 0 ? T.previewFiles : T.previewMessage;
}

function useScheduleMessage(args: SchedulingArgs) {
  const dispatch = useAppDispatch();
  const store = useStore() as AppStore;
  const latest = useRef(args);
  latest.current = args;

  /** Schedules the draft in the open chat; true once the server accepted it. */
  return useCallback(
    async (scheduledAt: string, timezone: string, overrides: AnyRecord = {}): Promise<boolean> => {
      const { composer } = latest.current;
      const chatAtStart = composer.chatId;
      const contentAtStart = composer.contentGeneration();
      if (!chatAtStart) return (void toast.warning(T.chooseChat), false);
      if (composer.lengthUploadFiles > 0) return (void toast.message(T.waitUploads), false);
      if (composer.isEditing) return (void toast.message(T.finishEdit), false);
      const acl = store.getState().chatAcl;
      if (acl.status === 'loading') return (void toast.message(SEND_TEXTS.checkingAccess), false);
      if (acl.status === 'success' && acl.capabilities.write === false)
        return (void toast.error(SEND_TEXTS.noWrite), false);
      // An article is checked as a send would check it: the server must not get one it cannot show.
      const articleProblem = composer.article ? validateArticle(composer.article) : null;
      if (articleProblem) return (void toast.error(articleProblem), false);
      const built = composer.buildSendPayload(overrides);
      if (!built) return (void toast.warning(T.chooseChat), false);
      const body: AnyRecord = { ...built.payload, scheduled_at: scheduledAt, timezone };
      try {
        await dispatch(scheduleMessage(body)).unwrap();
      } catch (failure) {
        const message = (failure as { message?: unknown } | null)?.message;
        toast.error(typeof message === 'string' && message ? message : T.failed);
        return false;
      }
      const session = String(body.session_id ?? chatAtStart);
      void dispatch(fetchMessages({ session_id: session, status: QUEUE_STATUSES, limit: 50, force: true }));
      const now = latest.current;
      if (now.composer.chatId === chatAtStart && now.composer.contentGeneration() === contentAtStart) {
        now.composer.clearState();
      }
      toast.success(T.scheduled);
      return true;
    },
    [dispatch, store],
  );
}

export function useComposerScheduling(args: SchedulingArgs) {
  const [open, setOpen] = useState(false);
  const latest = useRef(args);
  latest.current = args;
  const pendingBatch = useRef<string | null>(null);
  const handleScheduleMessage = useScheduleMessage(args);
  const { composer, staff, draftKeyboard } = args;
  const keyboardButtons = staff && keyboardHasButtons(draftKeyboard);
  const hasSchedulableDraft = composer.text.trim() !== '' || composer.files.length > 0 || keyboardButtons;

  const finishScheduled = useCallback((session: string) => {
    const current = latest.current;
    current.clearDraftForSession(session);
    current.setDraftKeyboard(null);
  }, []);

  const handleScheduleOpen = useCallback(() => {
    const current = latest.current;
    const { composer: state } = current;
    if (!current.staff) return void toast.warning(T.staffOnly);
    if (state.isEditing) return void toast.message(T.finishEdit);
    const buttons = keyboardHasButtons(current.draftKeyboard);
    if (buttons && !state.text.trim() && !state.files.length) return void toast.warning(T.keyboardOnly);
    if (!state.text.trim() && !state.files.length && !buttons) return void toast.warning(T.nothing);
    setOpen(true);
  }, []);

  const draftKeyboardOverride = () => {
    const current = latest.current;
    return current.staff && !current.composer.isEditing && keyboardHasButtons(current.draftKeyboard)
      ? { keyboard: current.draftKeyboard }
      : {};
  };

  const handleScheduleSubmit = useCallback(
    async ({ scheduled_at, timezone }: ScheduleValue) => {
      const current = latest.current;
      if (!current.staff) return (void toast.warning(T.staffOnly), false);
      current.stopTyping();
      const session = current.composer.chatId;
      const ok = await handleScheduleMessage(scheduled_at, timezone, {
        ...current.sendOverrides,
        ...draftKeyboardOverride(),
      });
      if (ok) finishScheduled(session);
      return ok;
    },
    [handleScheduleMessage, finishScheduled],
  );

  const handleScheduleBatchStart = useCallback(async ({ scheduled_at, timezone }: ScheduleValue) => {
    const current = latest.current;
    if (!current.staff) return (void toast.warning(T.batchStaffOnly), false);
    const built = current.composer.buildSendPayload({ ...current.sendOverrides, ...draftKeyboardOverride() });
    if (!built) return (void toast.warning(T.chooseChat), false);
    const body = built.payload;
    current.stopTyping();
    const { session_id: _chat, ...payload } = body;
    const requestId = batchRequestId();
    pendingBatch.current = requestId;
    const files = current.composer.files.length;
    window.dispatchEvent(
      new CustomEvent(TARGET_EVENTS.batchStart, {
        detail: { request_id: requestId, scheduled_at, timezone, payload, preview: batchPreviewOf(body.text, files) },
      }),
    );
    return true;
  }, []);

  useEffect(() => {
    const onCreated = (event: Event) => {
      const detail = (event as CustomEvent<unknown>).detail;
      const id = (detail as { request_id?: unknown } | null)?.request_id;
      if (!id || id !== pendingBatch.current) return;
      pendingBatch.current = null;
      const current = latest.current;
      finishScheduled(current.composer.chatId);
      current.composer.clearState();
    };
    window.addEventListener(TARGET_EVENTS.batchCreated, onCreated);
    return () => window.removeEventListener(TARGET_EVENTS.batchCreated, onCreated);
  }, [finishScheduled]);

  const replyId = composer.replyMessage?.id;
  const sheet = open ? (
    <Suspense fallback={null}>
      <ScheduleMessageSheet
        open={open}
        text={composer.text}
        files={composer.files}
        filesCount={composer.files.length}
        keyboard={draftKeyboard}
        replyLabel={replyId ? `#${String(replyId)}` : ''}
        sendAsLabel={args.sendAsLabel}
        disabled={composer.isSend}
        onClose={() => setOpen(false)}
        onSchedule={handleScheduleSubmit}
        onScheduleBatch={handleScheduleBatchStart}
      />
    </Suspense>
  ) : null;

  return {
    hasSchedulableDraft,
    handleScheduleOpen,
    handleScheduleSubmit,
    handleScheduleBatchStart,
    handleScheduleMessage,
    sheet,
  };
}
