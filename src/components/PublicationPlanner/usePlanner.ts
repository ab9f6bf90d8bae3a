// The planner's state: the publications of the store, the open history and run, the chosen targets, the running
// actions, and the publications hidden after a cancel or a send until the next opening.
import { useCallback, useMemo, useState } from 'react';
import type { AnyRecord } from '../../api/records';
import { useAppDispatch, useAppSelector } from '../../store/hooks';
import {
  cancelBatch,
  cancelBatchTargets,
  fetchBatches,
  fetchBatchRuns,
  fetchBatchTargets,
  pauseBatch,
  resumeBatch,
  retryBatchFailed,
  retryBatchTargets,
  sendBatchNow,
} from '../../store/scheduledMessagesSlice';
import { toast, type ConfirmOptions } from '../../tolvane/ui';
import { ACTIVE_STATUSES, listedBatches, type BatchAction, type BatchView } from './plannerModel';
import { PLANNER_TEXTS as T } from './plannerTexts';

const THUNKS = {
  cancel: cancelBatch,
  send: sendBatchNow,
  retry: retryBatchFailed,
  pause: pauseBatch,
  resume: resumeBatch,
} as const;
const ASKED = new Set<BatchAction>(['cancel', 'send', 'retry']);
const EMPTY: AnyRecord[] = [];

const messageOf = (failure: unknown, fallback: string) => {
  const message = (failure as { message?: unknown } | null)?.message;
  return typeof message === 'string' && message ? message : fallback;
};

export function batchConfirmation(action: 'cancel' | 'send' | 'retry', view: BatchView): ConfirmOptions {
  const texts = T.confirm[action];
  return {
    title: texts.title,
    description: texts.text,
    confirmLabel: texts.ok,
    cancelLabel: T.back,
    tone: action === 'cancel' ? 'danger' : 'default',
    details: [
      { label: T.detailPublication, value: view.named ? view.title : `#${view.id}` },
      { label: T.detailTargets, value: view.total },
      { label: T.detailFailed, value: view.failed, ...(view.failed > 0 ? { tone: 'danger' as const } : {}) },
    ],
  };
}

export function usePlanner(confirm: (options: ConfirmOptions) => Promise<boolean>) {
  const dispatch = useAppDispatch();
  const batches = useAppSelector((state) => state.scheduledMessages.batches);
  const runsByBatch = useAppSelector((state) => state.scheduledMessages.runsByBatch);
  const targetsByRun = useAppSelector((state) => state.scheduledMessages.targetsByRun);
  const [hidden, setHidden] = useState<ReadonlySet<string>>(new Set());
  const [expanded, setExpanded] = useState<string | null>(null);
  const [run, setRun] = useState<string | null>(null);
  const [selected, setSelected] = useState<ReadonlySet<string>>(new Set());
  const [running, setRunning] = useState<ReadonlyMap<string, BatchAction>>(new Map());
  const [targetsRunning, setTargetsRunning] = useState<'retry' | 'cancel' | null>(null);

  const refresh = useCallback(() => void dispatch(fetchBatches({ status: ACTIVE_STATUSES })), [dispatch]);
  const open = useCallback(() => {
    setHidden(new Set());
    refresh();
  }, [refresh]);

  const hide = (id: string, on: boolean) =>
    setHidden((set) => {
      const next = new Set(set);
      if (on) next.add(id);
      else next.delete(id);
      return next;
    });

  const toggleHistory = (id: string) => {
    setRun(null);
    setSelected(new Set());
    if (expanded === id) return setExpanded(null);
    setExpanded(id);
    void dispatch(fetchBatchRuns({ batch_id: Number(id) }));
  };

  const openRun = (id: string) => {
    setRun(id);
    setSelected(new Set());
    void dispatch(fetchBatchTargets({ run_id: Number(id) }));
  };

  const act = async (action: BatchAction, view: BatchView) => {
    if (running.size) return;
    if (ASKED.has(action) && !(await confirm(batchConfirmation(action as 'cancel' | 'send' | 'retry', view)))) return;
    const removes = action === 'cancel' || action === 'send';
    setRunning(new Map([[view.id, action]]));
    if (removes) hide(view.id, true);
    try {
      await dispatch(THUNKS[action]({ batch_id: Number(view.id) })).unwrap();
      toast.success(T.done);
      refresh();
      if (removes && expanded === view.id) {
        setExpanded(null);
        setRun(null);
      }
    } catch (failure) {
      if (removes) hide(view.id, false);
      toast.error(messageOf(failure, T.failed));
    } finally {
      setRunning(new Map());
    }
  };

  const actOnTargets = async (action: 'retry' | 'cancel') => {
    if (!run || !selected.size || targetsRunning) return;
    const texts = T.targetsConfirm[action];
    const asked = await confirm({
      title: texts.title,
      description: texts.text,
      confirmLabel: texts.ok,
      cancelLabel: T.back,
      tone: action === 'cancel' ? 'danger' : 'default',
      details: [
        { label: T.detailRun, value: `#${run}` },
        { label: T.detailSelected, value: selected.size },
      ],
    });
    if (!asked) return;
    setTargetsRunning(action);
    const thunk = action === 'retry' ? retryBatchTargets : cancelBatchTargets;
    try {
      await dispatch(thunk({ run_id: Number(run), ids: [...selected].map(Number) })).unwrap();
      toast.success(texts.done);
      setSelected(new Set());
      void dispatch(fetchBatchTargets({ run_id: Number(run) }));
      if (expanded) void dispatch(fetchBatchRuns({ batch_id: Number(expanded) }));
      refresh();
    } catch (failure) {
      toast.error(messageOf(failure, T.targetsFailed));
    } finally {
      setTargetsRunning(null);
    }
  };

  const toggleTarget = (id: string) =>
    setSelected((set) => {
      const next = new Set(set);
      if (next.has(id)) next.delete(id);
      else next.add(id);
      return next;
    });

  const items = useMemo(() => listedBatches(batches.items, hidden), [batches.items, hidden]);
  return {
    items,
    status: batches.status,
    error: batches.error,
    runs: expanded ? (runsByBatch[expanded]?.items ?? EMPTY) : EMPTY,
    targets: run ? (targetsByRun[run]?.items ?? EMPTY) : EMPTY,
    expanded,
    run,
    selected,
    running,
    targetsRunning,
    open,
    refresh,
    toggleHistory,
    openRun,
    toggleTarget,
    act: (action: BatchAction, view: BatchView) => void act(action, view),
    actOnTargets: (action: 'retry' | 'cancel') => void actOnTargets(action),
  };
}

export type Planner = ReturnType<typeof usePlanner>;
