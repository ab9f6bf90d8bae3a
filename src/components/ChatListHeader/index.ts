export { ChatListHeader, type ChatListHeaderProps } from './ChatListHeader';
export { ChatListFiltersButton } from './ChatListFiltersButton';
export { ChatListIconButton, ChatListSearchField } from './SearchField';
export { useChannelFilter, useChannelFilterSettle, useCompletedFacets } from './useChannelFilter';
export type { HeaderView } from './ViewTabs';
export { unreadBadgeOf } from './headerModel';
