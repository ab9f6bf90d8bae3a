// The chat list column and the helpers its rows share with the rest of the conversation screens.
export {
  CHAT_LIST_VIEWS,
  ChatList,
  ChatListSkeleton,
  isChatListHiddenByUrl,
  type ChatListProps,
  type ChatListViewMode,
} from './ChatList';
export { useChatRole, chatRoleOf, type ChatRole } from './useChatRole';
export { formatMessageTime } from './rowFormat';
export { HtmlText } from './HtmlText';
