// The composer slot of the chat window and the composer's shared entry points.
export { BotStartComposer, type BotStartComposerProps } from './BotStartComposer';
export { ChatInput, type ChatInputProps } from './ChatInput';
export { useDraftIndexMirror } from './drafts/useComposerDraft';
export { useFailedSendActions } from './state/failedSends';
export {
  composerEditRequest,
  composerFileDrop,
  composerReplyRequest,
  composerTextRequest,
  scheduledEditRequest,
} from './state/requestChannels';
