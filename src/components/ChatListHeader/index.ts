export { ChatListHeader, type ChatListHeaderProps } from './ChatListHeader';
export { ChatListIconButton, ChatListSearchField } from './SearchField';
export { useChannelFilter, useChannelFilterSettle, useCompletedFacets } from './useChannelFilter';
export type { HeaderView } from './ViewTabs';
export { unreadBadgeOf } from './headerModel';
