// Selection mode of the open chat: the message menu starts it ("dezavu:message-selection:start"), the timeline's
// rows toggle messages, Escape and another chat end it. The header and the menu act on it: copy, forward, export
// and delete, one action at a time.
import { createContext, useCallback, useContext, useEffect, useMemo, useRef, useState, type ReactNode } from 'react';
import type { AnyRecord } from '../../api/records';
import { asRecord } from '../../lib/object';
import { useAppSelector } from '../../store/hooks';
import { useConfirmDialog } from '../../tolvane/ui/confirm';
import { composerReplyRequest } from '../ChatInput/state/requestChannels';
import { TARGET_EVENTS } from '../TargetSelection/targetTexts';
import { copySelection, deleteSelection, exportSelection, type RemoveMessageHandler } from './selectionActions';
import {
  availableMessagesOf,
  forwardRequestOf,
  isSelectableMessage,
  orderedSelectionOf,
  selectionAbilitiesOf,
  selectionIdOf,
  type SelectionAbilities,
  type SelectionIntent,
  type SubmittingAction,
} from './selectionModel';
import { SELECTION_TEXTS as T } from './texts';

export const SELECTION_START_EVENT = 'dezavu:message-selection:start';

export interface MessageSelectionState extends SelectionAbilities {
  active: boolean;
  intent: SelectionIntent;
  /** In the order they were selected. */
  selectedMessageIds: number[];
  submittingAction: SubmittingAction;
  menuPosition: { x: number; y: number } | null;
}

export interface MessageSelectionActions {
  setAvailableMessages: (messages: readonly AnyRecord[], stream?: AnyRecord | null) => void;
  setRemoveMessageHandler: (handler: RemoveMessageHandler | null) => void;
  startSelection: (message: AnyRecord, intent?: SelectionIntent) => void;
  toggleMessageSelection: (message: AnyRecord) => void;
  cancelSelection: () => void;
  openSelectionMenu: (x: number, y: number) => void;
  closeSelectionMenu: () => void;
  /** The selection in timeline order. */
  orderedSelection: () => number[];
  /** The available records of the selection, in timeline order. */
  selectedMessages: () => AnyRecord[];
  replySelected: () => void;
  copySelectedAsText: () => Promise<void>;
  /** Hands the selection to the chat list's forward picker and ends selection mode. */
  forwardSelected: () => void;
  exportSelected: () => Promise<void>;
  deleteSelected: () => Promise<void>;
}

export type MessageSelectionValue = MessageSelectionState &
  MessageSelectionActions & { selectedCount: number; selectedMessageIdsOrdered: number[] };

interface CoreState {
  active: boolean;
  intent: SelectionIntent;
  selectedMessageIds: number[];
  submittingAction: SubmittingAction;
  menuPosition: { x: number; y: number } | null;
}

const StateContext = createContext<MessageSelectionState | null>(null);
const ActionsContext = createContext<MessageSelectionActions | null>(null);

const IDLE: CoreState = {
  active: false,
  intent: 'general',
  selectedMessageIds: [],
  submittingAction: null,
  menuPosition: null,
};

function useSelectionAccess() {
  const aclStatus = useAppSelector((state) => String(state.chatAcl.status ?? ''));
  const canWrite = useAppSelector((state) => state.chatAcl.capabilities.write !== false);
  const features = useAppSelector((state) => asRecord(state.chatAcl.features));
  return useMemo(() => ({ aclStatus, canWrite, features }), [aclStatus, canWrite, features]);
}

function useSelectionEvents(
  active: boolean,
  startSelection: (message: AnyRecord, intent: SelectionIntent) => void,
  cancelSelection: () => void,
) {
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
    if (!active) return undefined;
    const onKey = (event: KeyboardEvent) => {
      if (event.key === 'Escape' && !event.defaultPrevented) cancelSelection();
    };
    window.addEventListener('keydown', onKey);
    return () => window.removeEventListener('keydown', onKey);
  }, [active, cancelSelection]);
}

export function MessageSelectionProvider({ sessionId, children }: { sessionId: string; children: ReactNode }) {
  const [state, setState] = useState<CoreState>(IDLE);
  // The timeline's messages: kept in state too, so that the abilities follow what is loaded.
  const [available, setAvailable] = useState<AnyRecord[]>([]);
  const availableRef = useRef<AnyRecord[]>([]);
  const removeRef = useRef<RemoveMessageHandler | null>(null);
  const stateRef = useRef(state);
  stateRef.current = state;
  const access = useSelectionAccess();
  const abilities = useMemo(
    () => selectionAbilitiesOf(state.active, state.selectedMessageIds, available, sessionId, access),
    [state.active, state.selectedMessageIds, available, sessionId, access],
  );
  const abilitiesRef = useRef(abilities);
  abilitiesRef.current = abilities;
  const { confirm, dialog } = useConfirmDialog();

  const cancelSelection = useCallback(() => setState(IDLE), []);
  const startSelection = useCallback((message: AnyRecord, intent: SelectionIntent = 'general') => {
    if (!isSelectableMessage(message)) return;
    setState({ ...IDLE, active: true, intent, selectedMessageIds: [selectionIdOf(message)] });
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
    availableRef.current = availableMessagesOf(messages, stream);
    setAvailable(availableRef.current);
  }, []);
  const setRemoveMessageHandler = useCallback((handler: RemoveMessageHandler | null) => {
    removeRef.current = handler;
  }, []);
  const openSelectionMenu = useCallback((x: number, y: number) => {
    setState((current) => (current.active ? { ...current, menuPosition: { x, y } } : current));
  }, []);
  const closeSelectionMenu = useCallback(() => setState((current) => ({ ...current, menuPosition: null })), []);
  const orderedSelection = useCallback(
    () => orderedSelectionOf(stateRef.current.selectedMessageIds, availableRef.current),
    [],
  );
  const selectedMessages = useCallback(() => {
    const byId = new Map<number, AnyRecord>(availableRef.current.map((message) => [selectionIdOf(message), message]));
    return orderedSelection().flatMap((id): AnyRecord[] => {
      const message = byId.get(id);
      return message ? [message] : [];
    });
  }, [orderedSelection]);
  const setSubmitting = (action: SubmittingAction) => setState((current) => ({ ...current, submittingAction: action }));

  const replySelected = useCallback(() => {
    const first = selectedMessages()[0];
    if (!abilitiesRef.current.canReplySelected || !first) return;
    composerReplyRequest.setValue({ data: first, onClose: () => composerReplyRequest.setValue(null) });
    setState(IDLE);
  }, [selectedMessages]);
  const copySelectedAsText = useCallback(async () => {
    if (!abilitiesRef.current.canCopySelected) return;
    if (await copySelection(selectedMessages())) setState(IDLE);
  }, [selectedMessages]);
  const forwardSelected = useCallback(() => {
    const ordered = orderedSelection();
    if (!stateRef.current.active || !ordered.length || !sessionId) return;
    window.dispatchEvent(
      new CustomEvent(TARGET_EVENTS.forwardStart, {
        detail: forwardRequestOf(sessionId, ordered, availableRef.current),
      }),
    );
    setState(IDLE);
  }, [sessionId, orderedSelection]);
  const exportSelected = useCallback(async () => {
    if (!abilitiesRef.current.canExportSelected || stateRef.current.submittingAction) return;
    setSubmitting('export');
    const saved = await exportSelection(sessionId, orderedSelection());
    if (saved) setState(IDLE);
    else setSubmitting(null);
  }, [sessionId, orderedSelection]);
  const deleteSelected = useCallback(async () => {
    const remove = removeRef.current;
    if (!abilitiesRef.current.canDeleteSelected || stateRef.current.submittingAction || !remove) return;
    const ids = orderedSelection();
    const confirmed = await confirm({
      title: ids.length > 1 ? T.deleteManyTitle : T.deleteOneTitle,
      confirmLabel: T.deleteConfirm,
      cancelLabel: T.deleteCancel,
      tone: 'danger',
    });
    if (!confirmed || stateRef.current.submittingAction) return;
    setSubmitting('delete');
    const failed = await deleteSelection(ids, remove);
    if (!failed.length) return setState(IDLE);
    setState((current) => ({ ...current, active: true, selectedMessageIds: failed, submittingAction: null }));
  }, [confirm, orderedSelection]);

  // Another chat ends the selection.
  useEffect(() => setState(IDLE), [sessionId]);
  useSelectionEvents(state.active, startSelection, cancelSelection);

  const actions = useMemo<MessageSelectionActions>(
    () => ({
      setAvailableMessages,
      setRemoveMessageHandler,
      startSelection,
      toggleMessageSelection,
      cancelSelection,
      openSelectionMenu,
      closeSelectionMenu,
      orderedSelection,
      selectedMessages,
      replySelected,
      copySelectedAsText,
      forwardSelected,
      exportSelected,
      deleteSelected,
    }),
    [
      setAvailableMessages,
      setRemoveMessageHandler,
      startSelection,
      toggleMessageSelection,
      cancelSelection,
      openSelectionMenu,
      closeSelectionMenu,
      orderedSelection,
      selectedMessages,
      replySelected,
      copySelectedAsText,
      forwardSelected,
      exportSelected,
      deleteSelected,
    ],
  );
  const value = useMemo(() => ({ ...state, ...abilities }), [state, abilities]);
  return (
    <ActionsContext.Provider value={actions}>
      <StateContext.Provider value={value}>
        {children}
        {dialog}
      </StateContext.Provider>
    </ActionsContext.Provider>
  );
}

/** The selection's state and actions; only inside `MessageSelectionProvider`. */
export function useMessageSelection(): MessageSelectionValue {
  const state = useContext(StateContext);
  const actions = useContext(ActionsContext);
  if (!state || !actions) throw new Error('useMessageSelection must be used within MessageSelectionProvider');
  return {
    ...state,
    ...actions,
    selectedCount: state.selectedMessageIds.length,
    selectedMessageIdsOrdered: actions.orderedSelection(),
  };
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
