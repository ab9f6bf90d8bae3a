// What the header reads of the list state (the list hook answers more).
export interface HeaderList {
  q: string;
  setQ: (q: string) => void;
  unreadOnly: boolean;
  setUnreadOnly: (on: boolean) => void;
  unreadSummary: unknown;
  allTags: unknown[];
  selectedTagIds: number[];
  toggleTag: (id: number) => void;
  listViews: unknown[];
  activeListView: string;
  setListView: (code: string) => void;
  appliedChannelType: string;
  appliedChannelAccountUuid: string;
  listLoading: boolean;
  isSearchMode: boolean;
  /** The list answer's `channel_health`. */
  channelHealth: unknown;
}
