export { ChatListHeader, type ChatListHeaderProps } from './ChatListHeader';
export { registerBatchPlanner, BatchPlannerSlot, type BatchPlannerSlotProps } from './plannerSlot';
export { ChatListIconButton, ChatListSearchField } from './SearchField';
export { useChannelFilter, useChannelFilterSettle, useCompletedFacets } from './useChannelFilter';
export type { HeaderView } from './ViewTabs';
export { unreadBadgeOf } from './headerModel';
