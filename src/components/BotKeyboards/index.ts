export { CallbackFeedbackLayer, CALLBACK_TOAST_MS } from './CallbackFeedbackLayer';
export { ChatReplyKeyboard, type ChatReplyKeyboardProps } from './ChatReplyKeyboard';
export { InlineKeyboardDraftPreview, type InlineKeyboardDraftPreviewProps } from './InlineKeyboardDraftPreview';
export { MessageInlineKeyboard, type MessageInlineKeyboardProps } from './MessageInlineKeyboard';
export { ReplyKeyboardToggle } from './ReplyKeyboardToggle';
export { useComposerKeyboards, type ComposerKeyboardsArgs } from './useComposerKeyboards';
export { useReplyKeyboard } from './useReplyKeyboard';
export {
  asObject,
  buttonLabel,
  buttonMiniAppInfo,
  buttonUrl,
  distributeInlineButtonWidths,
  firstString,
} from './buttons';
export { keyboardDeliveryModeOf, type DeliveryMode } from './replyKeyboard';
export { keyboardHasButtons } from './draftKeyboard';
