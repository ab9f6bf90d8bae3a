// The chat list as a target picker: "dezavu:forward:start" and "dezavu:scheduled-batch:start" put it into
// selection mode, the rows are chosen as a whole, and the bar submits a forward or a scheduled batch. Failures are
// toasts; a failed submit keeps the selection for another try.
import { useCallback, useEffect, useMemo, useRef, useState } from 'react';
import { messageForward } from '../../api/chatApi';
import { backendErrorText } from '../../api/errors';
import { asRecord } from '../../api/records';
import { nonBlankString } from '../../lib/values';
import { scheduledBatchCreate, scheduledBatchDryRun } from '../../store/scheduledMessagesSlice';
import { toast } from '../../tolvane/ui/toast';
import type { ConfirmOptions } from '../../tolvane/ui/confirm';
import { forwardOutcomeOf } from './forwardOutcome';
import {
  batchRequestOf,
  batchStartOf,
  dryRunVerdictOf,
  forwardStartOf,
  NO_BATCH,
  NO_FORWARD,
  scheduledSelectionDateOf,
  selectionTitleOf,
  toggledTargets,
  type BatchSelection,
  type DryRunVerdict,
  type ForwardSelection,
} from './targetModel';
import { TARGET_EVENTS, TARGET_TEXTS as T } from './targetTexts';

const QUIET = { suppressErrorAlert: true };

/** A refusal whose text is meant for the user as it is. */
class SubmitRefusal extends Error {}

export interface TargetSelectionOptions {
  activeChatId: string;
  setQ: (q: string) => void;
  /** Switches the list from the bots view to the chats (the bots view has no targets). */
  setViewMode?: (view: 'chats') => void;
  refreshChatList: () => Promise<unknown> | void;
  confirm: (options: ConfirmOptions) => Promise<boolean>;
}

export function confirmationOf(verdict: DryRunVerdict): ConfirmOptions {
  const details: NonNullable<ConfirmOptions['details']> = [
    { label: T.detailTotal, value: verdict.total },
    { label: T.detailValid, value: verdict.valid },
  ];
  if (verdict.invalid > 0) details.push({ label: T.detailInvalid, value: verdict.invalid, tone: 'danger' });
  if (verdict.warnings > 0) details.push({ label: T.detailWarnings, value: verdict.warnings, tone: 'warning' });
  return {
    title: T.confirmTitle,
    description: T.confirmDescription,
    confirmLabel: T.confirmCreate,
    cancelLabel: T.confirmBack,
    details,
  };
}

function useStartEvents(
  options: TargetSelectionOptions,
  setForward: (value: ForwardSelection) => void,
  setBatch: (value: BatchSelection) => void,
) {
  const latest = useRef(options);
  latest.current = options;
  useEffect(() => {
    const begin = () => {
      latest.current.setViewMode?.('chats');
      latest.current.setQ('');
    };
    const onForward = (event: Event) => {
      const next = forwardStartOf((event as CustomEvent).detail, latest.current.activeChatId);
      if (!next) return;
      setForward(next);
      begin();
    };
    const onBatch = (event: Event) => {
      const next = batchStartOf((event as CustomEvent).detail);
      if (!next) return;
      setForward(NO_FORWARD);
      setBatch(next);
      begin();
    };
    window.addEventListener(TARGET_EVENTS.forwardStart, onForward);
    window.addEventListener(TARGET_EVENTS.batchStart, onBatch);
    return () => {
      window.removeEventListener(TARGET_EVENTS.forwardStart, onForward);
      window.removeEventListener(TARGET_EVENTS.batchStart, onBatch);
    };
  }, [setForward, setBatch]);
}

export function useTargetSelection(options: TargetSelectionOptions) {
  const [forwardState, setForward] = useState<ForwardSelection>(NO_FORWARD);
  const [scheduledBatchState, setBatch] = useState<BatchSelection>(NO_BATCH);
  const [forwardSending, setForwardSending] = useState(false);
  const [selectionSubmitting, setSubmitting] = useState(false);
  const latest = useRef(options);
  latest.current = options;
  useStartEvents(options, setForward, setBatch);

  const toggleForwardTarget = useCallback(
    (key: string) => {
      if (forwardSending) return;
      setForward((state) =>
        state.active ? { ...state, selectedSessionIds: toggledTargets(state.selectedSessionIds, key) } : state,
      );
    },
    [forwardSending],
  );
  const toggleScheduledBatchTarget = useCallback(
    (key: string) => {
      if (selectionSubmitting) return;
      setBatch((state) =>
        state.active ? { ...state, selectedSessionIds: toggledTargets(state.selectedSessionIds, key) } : state,
      );
    },
    [selectionSubmitting],
  );
  const cancelSelectionMode = useCallback(() => {
    if (scheduledBatchState.active) setBatch(NO_BATCH);
    else setForward(NO_FORWARD);
  }, [scheduledBatchState.active]);

  const handleForwardSubmit = useCallback(async () => {
    const state = forwardState;
    if (!state.active || forwardSending || !state.sourceMessageIds.length || !state.selectedSessionIds.length) return;
    setForwardSending(true);
    try {
      const answer = await messageForward(
        {
          source_session_id: state.sourceSessionId,
          source_message_ids: state.sourceMessageIds,
          target_session_ids: state.selectedSessionIds,
        },
        QUIET,
      );
      const outcome = forwardOutcomeOf(answer, state.selectedSessionIds.length);
      if (outcome.kind === 'failed') {
        toast.error(outcome.text ?? T.forwardFailed);
        return;
      }
      if (outcome.kind === 'partial') toast.warning(T.forwardPartial(outcome.failed));
      else toast.success(state.sourceMessageIds.length > 1 ? T.forwardedMany : T.forwarded);
      setForward(NO_FORWARD);
      void Promise.resolve(latest.current.refreshChatList()).catch(() => undefined);
    } catch (error) {
      toast.error(backendErrorText(error, T.forwardFailed));
    } finally {
      setForwardSending(false);
    }
  }, [forwardState, forwardSending]);

  const handleScheduledBatchSubmit = useCallback(async () => {
    const request = batchRequestOf(scheduledBatchState);
    if (selectionSubmitting || !request) return;
    setSubmitting(true);
    try {
      const targets = scheduledBatchState.selectedSessionIds.length;
      const verdict = dryRunVerdictOf(await scheduledBatchDryRun(request, QUIET), targets);
      if (verdict.refusal) throw new SubmitRefusal(verdict.refusal);
      if (verdict.needsConfirmation && !(await latest.current.confirm(confirmationOf(verdict)))) return;
      const answer = asRecord(await scheduledBatchCreate(request, QUIET));
      if (!answer || answer.success === false) {
        throw new SubmitRefusal(nonBlankString(answer?.err) ?? nonBlankString(answer?.message) ?? T.batchFailed);
      }
      window.dispatchEvent(
        new CustomEvent(TARGET_EVENTS.batchCreated, { detail: { request_id: scheduledBatchState.requestId } }),
      );
      setBatch(NO_BATCH);
      toast.success(T.batchCreated);
      void Promise.resolve(latest.current.refreshChatList()).catch(() => undefined);
    } catch (error) {
      toast.error(error instanceof SubmitRefusal ? error.message : backendErrorText(error, T.batchFailed));
    } finally {
      setSubmitting(false);
    }
  }, [scheduledBatchState, selectionSubmitting]);

  return useMemo(() => {
    const batch = scheduledBatchState.active;
    const selected = batch ? scheduledBatchState.selectedSessionIds : forwardState.selectedSessionIds;
    return {
      forwardState,
      scheduledBatchState,
      forwardSending,
      selectionSubmitting,
      forwardSelectedSet: new Set(forwardState.selectedSessionIds),
      scheduledBatchSelectedSet: new Set(scheduledBatchState.selectedSessionIds),
      selectionModeActive: forwardState.active || batch,
      selectedCount: selected.length,
      selectionTitle: selectionTitleOf(forwardState, scheduledBatchState),
      selectionPreview: (batch ? scheduledBatchState.preview : forwardState.preview) || T.message,
      scheduledSelectionDate: scheduledSelectionDateOf(scheduledBatchState),
      cancelSelectionMode,
      toggleForwardTarget,
      toggleScheduledBatchTarget,
      handleForwardSubmit,
      handleScheduledBatchSubmit,
    };
  }, [
    forwardState,
    scheduledBatchState,
    forwardSending,
    selectionSubmitting,
    cancelSelectionMode,
    toggleForwardTarget,
    toggleScheduledBatchTarget,
    handleForwardSubmit,
    handleScheduledBatchSubmit,
  ]);
}

export type TargetSelection = ReturnType<typeof useTargetSelection>;

/** The toggle and submit of whichever flow is active. */
export function activeFlowOf(selection: TargetSelection) {
  const batch = selection.scheduledBatchState.active;
  return {
    batch,
    selected: batch ? selection.scheduledBatchSelectedSet : selection.forwardSelectedSet,
    toggle: batch ? selection.toggleScheduledBatchTarget : selection.toggleForwardTarget,
    submit: batch ? selection.handleScheduledBatchSubmit : selection.handleForwardSubmit,
    submitting: batch ? selection.selectionSubmitting : selection.forwardSending,
  };
}
