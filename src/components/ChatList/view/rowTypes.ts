// The props of one chat list row and the actions the column hands every row.
import type { AnyRecord } from '../../../api/records';
import type { Rail } from './displayRows';

export interface RowActions {
  open: (key: string, row: AnyRecord, displayName: string) => void;
  toggleRelated: (groupKey: string) => void;
  markRead: (key: string, row: AnyRecord) => void;
  markUnread: (key: string) => void;
  copyLink: (key: string, row: AnyRecord) => void;
  setPinned: (key: string, pinned: boolean, displayName: string) => void;
  setColor: (key: string, token: string | null) => void;
  dismissWaiting: (key: string) => void;
  restoreWaiting: (key: string) => void;
  dragStart: (key: string) => void;
  dragOver: (key: string) => void;
  drop: (key: string) => void;
  dragEnd: () => void;
}

export interface RelatedChats {
  count: number;
  unread: boolean;
  expanded: boolean;
}

export interface ChatListItemProps {
  row: AnyRecord;
  rowKey: string;
  /** The row holds the list's one tab stop (tabindex 0); the others are reached with the arrow keys. */
  tabStop?: boolean;
  /** The row offers no row menu. */
  noMenu?: boolean;
  groupKey: string;
  active: boolean;
  compact: boolean;
  searching: boolean;
  staff: boolean;
  selectionMode: boolean;
  draft: string | null;
  typing: string;
  blocked: boolean;
  owner: string;
  tagFilter: readonly number[];
  rail?: Rail;
  related?: RelatedChats;
  dropTarget: boolean;
  actions: RowActions;
  /** In selection mode: whether the row is chosen as a target (undefined outside selection mode). */
  targetSelected?: boolean;
  onToggleTarget?: (key: string) => void;
}
