// The timeline's side of selection mode: the rows' selection props from the chat window's selection, and the
// messages it may hold, and the delete it uses. Without a selection provider (a timeline on its own) rows have none.
import { useEffect, useMemo } from 'react';
import type { AnyRecord } from '../../api/records';
import { useOptionalMessageSelection } from '../MessageSelection/MessageSelectionProvider';
import { selectionIdOf } from '../MessageSelection/selectionModel';

export interface RowSelection {
  propsOf: (message: AnyRecord) => {
    selectionMode: boolean;
    selected: boolean;
    onToggleSelect: (message: AnyRecord) => void;
    onSelectionMenu: (x: number, y: number) => void;
  };
}

export function useRowSelection(
  messages: readonly AnyRecord[],
  stream: AnyRecord | null | undefined,
  removeMessage?: (messageId: number) => unknown,
) {
  const selection = useOptionalMessageSelection();
  const actions = selection?.actions ?? null;
  const state = selection?.state ?? null;
  useEffect(() => actions?.setAvailableMessages(messages, stream), [actions, messages, stream]);
  // The selection deletes through the timeline's own delete.
  useEffect(() => {
    if (!actions || !removeMessage) return undefined;
    actions.setRemoveMessageHandler(removeMessage);
    return () => actions.setRemoveMessageHandler(null);
  }, [actions, removeMessage]);
  return useMemo<RowSelection | null>(() => {
    if (!actions || !state) return null;
    const chosen = new Set(state.selectedMessageIds);
    return {
      propsOf: (message) => ({
        selectionMode: state.active,
        selected: state.active && chosen.has(selectionIdOf(message)),
        onToggleSelect: actions.toggleMessageSelection,
        onSelectionMenu: actions.openSelectionMenu,
      }),
    };
  }, [actions, state]);
}
