// The action state of one rich body: busy and status text per action, approval lists that already have a result,
// the view states (table pages) action answers gave the blocks, and the replacement of the whole object.
import { createContext, useCallback, useContext, useMemo, useRef, useState } from 'react';
import type { RichAction } from '../../../api/decoders/richMessage';
import type { AnyRecord } from '../../../api/records';
import { executeRichAction, type ActionTools } from './actionModel';

export interface ActionStatus {
  busy: boolean;
  /** The post is under way: the button shows "Обработка…". */
  posting: boolean;
  text: string;
  ok: boolean;
}

export interface RichActionsApi {
  statusOf: (listKey: string, action: RichAction) => ActionStatus | undefined;
  /** An approval of the list has its result: its approval buttons are disabled. */
  approvalDone: (listKey: string) => boolean;
  run: (listKey: string, action: RichAction) => void;
  viewStateOf: (blockKey: string) => AnyRecord | null;
}

const statusKey = (listKey: string, action: RichAction) => `${listKey}\u0000${action.key}`;

export function useRichActions(tools: () => ActionTools, onReplace: (rich: AnyRecord) => void): RichActionsApi {
  const [statuses, setStatuses] = useState<ReadonlyMap<string, ActionStatus>>(new Map());
  const [approved, setApproved] = useState<ReadonlySet<string>>(new Set());
  const [viewStates, setViewStates] = useState<ReadonlyMap<string, AnyRecord>>(new Map());
  const busy = useRef(new Set<string>());
  const approvedRef = useRef(new Set<string>());

  const setStatus = useCallback((key: string, status: ActionStatus) => {
    setStatuses((current) => new Map(current).set(key, status));
  }, []);

  const run = useCallback(
    (listKey: string, action: RichAction) => {
      const key = statusKey(listKey, action);
      if (busy.current.has(key)) return;
      if (action.kind === 'approval' && approvedRef.current.has(listKey)) return;
      busy.current.add(key);
      const current: ActionTools = {
        ...tools(),
        onPosting: () => setStatus(key, { busy: true, posting: true, text: '', ok: true }),
      };
      void executeRichAction(action, current)
        .then((outcome) => {
          if (!outcome.ran) {
            setStatuses((map) => {
              if (!map.has(key)) return map;
              const next = new Map(map);
              next.delete(key);
              return next;
            });
            return;
          }
          setStatus(key, { busy: false, posting: false, text: outcome.text, ok: outcome.ok });
          if (action.kind === 'approval' && outcome.ok) {
            approvedRef.current.add(listKey);
            setApproved(new Set(approvedRef.current));
          }
          const state = outcome.state;
          if (state && listKey.startsWith('block:')) {
            setViewStates((map) => new Map(map).set(listKey.slice('block:'.length), state));
          }
          if (outcome.rich) onReplace(outcome.rich);
        })
        .finally(() => busy.current.delete(key));
    },
    [tools, onReplace, setStatus],
  );

  return useMemo(
    () => ({
      statusOf: (listKey, action) => statuses.get(statusKey(listKey, action)),
      approvalDone: (listKey) => approved.has(listKey),
      run,
      viewStateOf: (blockKey) => viewStates.get(blockKey) ?? null,
    }),
    [statuses, approved, run, viewStates],
  );
}

const noActions: RichActionsApi = {
  statusOf: () => undefined,
  approvalDone: () => false,
  run: () => undefined,
  viewStateOf: () => null,
};

export const RichActionsContext = createContext<RichActionsApi>(noActions);

export function useRichActionsContext(): RichActionsApi {
  return useContext(RichActionsContext);
}

/** The list key of a block's actions; the message's own actions use `MESSAGE_ACTIONS`. */
export const blockListKey = (blockKey: string) => `block:${blockKey}`;
export const MESSAGE_ACTIONS = 'message';
