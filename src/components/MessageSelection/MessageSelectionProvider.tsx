// Selection mode of the open chat: the message menu starts it ("dezavu:message-selection:start"), the timeline's
// rows toggle messages, Escape and another chat end it. The selection's own header and menu, with their actions,
// build on this state.
import { createContext, useCallback, useContext, useEffect, useMemo, useRef, useState, type ReactNode } from 'react';
import type { AnyRecord } from '../../api/records';
import { asRecord } from '../../lib/object';
import { TARGET_EVENTS } from '../TargetSelection';
import {
  availableMessagesOf,
  forwardRequestOf,
  isSelectableMessage,
  orderedSelectionOf,
  selectionIdOf,
  type SelectionIntent,
} from './selectionModel';

export const SELECTION_START_EVENT = 'dezavu:message-selection:start';

export interface MessageSelectionState {
  active: boolean;
  intent: SelectionIntent;
  /** In the order they were selected. */
  selectedMessageIds: number[];
}

export interface MessageSelectionActions {
  setAvailableMessages: (messages: readonly AnyRecord[], stream?: AnyRecord | null) => void;
  startSelection: (message: AnyRecord, intent?: SelectionIntent) => void;
  toggleMessageSelection: (message: AnyRecord) => void;
  cancelSelection: () => void;
  /** The selection in timeline order. */
  orderedSelection: () => number[];
  /** Hands the selection to the chat list's forward picker and ends selection mode. */
  forwardSelected: () => void;
}

export type MessageSelectionValue = MessageSelectionState & MessageSelectionActions & { selectedCount: number };

const StateContext = createContext<MessageSelectionState | null>(null);
const ActionsContext = createContext<MessageSelectionActions | null>(null);

const IDLE: MessageSelectionState = { active: false, intent: 'general', selectedMessageIds: [] };

export function MessageSelectionProvider({ sessionId, children }: { sessionId: string; children: ReactNode }) {
  const [state, setState] = useState<MessageSelectionState>(IDLE);
  const available = useRef<AnyRecord[]>([]);
  const stateRef = useRef(state);
  stateRef.current = state;

  const cancelSelection = useCallback(() => setState(IDLE), []);
  const startSelection = useCallback((message: AnyRecord, intent: SelectionIntent = 'general') => {
    if (!isSelectableMessage(message)) return;
    setState({ active: true, intent, selectedMessageIds: [selectionIdOf(message)] });
  }, []);
  const toggleMessageSelection = useCallback((message: AnyRecord) => {
    if (!isSelectableMessage(message)) return;
    const id = selectionIdOf(message);
    setState((current) => {
      const has = current.selectedMessageIds.includes(id);
      const ids = has
        ? current.selectedMessageIds.filter((other) => other !== id)
        : [...current.selectedMessageIds, id];
      return ids.length ? { ...current, active: true, selectedMessageIds: ids } : IDLE;
    });
  }, []);
  const setAvailableMessages = useCallback((messages: readonly AnyRecord[], stream?: AnyRecord | null) => {
    available.current = availableMessagesOf(messages, stream);
  }, []);
  const orderedSelection = useCallback(
    () => orderedSelectionOf(stateRef.current.selectedMessageIds, available.current),
    [],
  );
  const forwardSelected = useCallback(() => {
    const ordered = orderedSelectionOf(stateRef.current.selectedMessageIds, available.current);
    if (!stateRef.current.active || !ordered.length || !sessionId) return;
    window.dispatchEvent(
      new CustomEvent(TARGET_EVENTS.forwardStart, { detail: forwardRequestOf(sessionId, ordered, available.current) }),
    );
    setState(IDLE);
  }, [sessionId]);

  // Another chat ends the selection.
  useEffect(() => setState(IDLE), [sessionId]);

  useEffect(() => {
    const onStart = (event: Event) => {
      const detail = asRecord((event as CustomEvent).detail) ?? {};
      const message = asRecord(detail.message);
      if (message) startSelection(message, detail.intent === 'forward' ? 'forward' : 'general');
    };
    window.addEventListener(SELECTION_START_EVENT, onStart);
    return () => window.removeEventListener(SELECTION_START_EVENT, onStart);
  }, [startSelection]);

  useEffect(() => {
    if (!state.active) return undefined;
    const onKey = (event: KeyboardEvent) => {
      if (event.key === 'Escape' && !event.defaultPrevented) cancelSelection();
    };
    window.addEventListener('keydown', onKey);
    return () => window.removeEventListener('keydown', onKey);
  }, [state.active, cancelSelection]);

  const actions = useMemo<MessageSelectionActions>(
    () => ({
      setAvailableMessages,
      startSelection,
      toggleMessageSelection,
      cancelSelection,
      orderedSelection,
      forwardSelected,
    }),
    [setAvailableMessages, startSelection, toggleMessageSelection, cancelSelection, orderedSelection, forwardSelected],
  );
  return (
    <ActionsContext.Provider value={actions}>
      <StateContext.Provider value={state}>{children}</StateContext.Provider>
    </ActionsContext.Provider>
  );
}

/** The selection's state and actions; only inside `MessageSelectionProvider`. */
export function useMessageSelection(): MessageSelectionValue {
  const state = useContext(StateContext);
  const actions = useContext(ActionsContext);
  if (!state || !actions) throw new Error('useMessageSelection must be used within MessageSelectionProvider');
  return { ...state, ...actions, selectedCount: state.selectedMessageIds.length };
}

/** The selection where a provider is mounted, else null (the timeline also runs without one). */
export function useOptionalMessageSelection(): {
  state: MessageSelectionState;
  actions: MessageSelectionActions;
} | null {
  const state = useContext(StateContext);
  const actions = useContext(ActionsContext);
  return state && actions ? { state, actions } : null;
}
