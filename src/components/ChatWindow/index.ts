// The chat window.
export { ChatWindow, ChatWindowEmptyState, ChatWindowError, type ChatWindowProps } from './ChatWindow';
export { ChatFileDropOverlay } from './ChatFileDropOverlay';
export { useChatWindowData, isSelfChatWindow } from './chatWindowData';
