// How the column renders one display row: the row with its draft, typing, active, blocked and owner marks.
import { useCallback } from 'react';
import { useAppSelector } from '../../../store/hooks';
import type { TypingEntry } from '../state/typing';
import { ChatListItem } from './ChatListItem';
import type { DisplayRow } from './displayRows';
import { isActiveRow, listRowKey, ownerLabelOf, typingTextOf } from './rowFormat';
import type { RowActions } from './rowTypes';

export interface RowRendererArgs {
  typingBySession: Readonly<Record<string, TypingEntry>>;
  compact: boolean;
  searching: boolean;
  staff: boolean;
  selectionMode: boolean;
  blocked: ReadonlySet<string>;
  tagFilter: readonly number[];
  dropKey: string | null;
  actions: RowActions;
  /** While the list picks targets: the chosen row keys and the toggle. */
  targets?: { selected: ReadonlySet<string>; toggle: (key: string) => void } | null;
}

export function useRowRenderer(args: RowRendererArgs) {
  const { typingBySession, compact, searching, staff, selectionMode, blocked, tagFilter, dropKey, actions } = args;
  const targets = args.targets ?? null;
  const activeChatId = useAppSelector((state) => state.chat.chatId);
  const drafts = useAppSelector((state) => state.chatDrafts.summaries);
  const queue = useAppSelector((state) => state.conversationQueue.bySessionKey);
  return useCallback(
    (entry: DisplayRow, tabStop = true) => {
      const key = listRowKey(entry.row);
      const draftEntry = drafts[key];
      const draft = draftEntry?.sessionId ? String(draftEntry.preview ?? '') : null;
      return (
        <ChatListItem
          row={entry.row}
          rowKey={key}
          tabStop={tabStop}
          noMenu={entry.noMenu}
          groupKey={entry.groupKey}
          active={isActiveRow(entry.row, activeChatId, selectionMode)}
          compact={compact}
          searching={searching}
          staff={staff}
          selectionMode={selectionMode}
          draft={draft}
          typing={typingTextOf(entry.row, typingBySession)}
          blocked={staff && blocked.has(key)}
          owner={staff ? ownerLabelOf(queue[key]) : ''}
          tagFilter={tagFilter}
          rail={entry.rail}
          related={entry.related}
          dropTarget={dropKey === key}
          actions={actions}
          targetSelected={targets ? targets.selected.has(key) : undefined}
          onToggleTarget={targets?.toggle}
        />
      );
    },
    [
      drafts,
      typingBySession,
      activeChatId,
      compact,
      searching,
      staff,
      selectionMode,
      blocked,
      queue,
      tagFilter,
      dropKey,
      actions,
      targets,
    ],
  );
}
