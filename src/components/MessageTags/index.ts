export { MessageTagsProvider } from './MessageTagsProvider';
export {
  MessageTagsContext,
  useMessageTags,
  useOptionalMessageTags,
  type MessageTag,
  type MessageTagScope,
  type MessageTagsValue,
} from './MessageTagsContext';
export { MessageTagChip, type MessageTagChipProps } from './MessageTagChip';
export { MessageTagPicker, type MessageTagPickerProps } from './MessageTagPicker';
export { MessageTagRow, type MessageTagRowProps } from './MessageTagRow';
export { MessageTagsButton } from './MessageTagsButton';
export { openMessageTagPicker, tagPickerChannel, type TagPickerTarget } from './tagPickerChannel';
