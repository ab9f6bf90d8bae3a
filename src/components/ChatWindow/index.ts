// The chat window and its jump contract.
export { ChatWindow, ChatWindowEmptyState, ChatWindowError, type ChatWindowProps } from './ChatWindow';
export { ChatScrollProvider, useChatScroll, useChatScrollViewport } from './ChatScrollProvider';
export { ChatFileDropOverlay } from './ChatFileDropOverlay';
export { useChatWindowData, isSelfChatWindow } from './chatWindowData';
