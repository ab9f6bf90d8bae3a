// Message tags of the open chat: the shape `MessageTagsProvider` offers and the hooks that read it. The state and
// its rules live in the store's message-tags provider; the conversation screens read them through this module.
import type { TagRecord, TagScope } from '../../api/messageTags';

export {
  MessageTagsContext,
  useMessageTags,
  useOptionalMessageTags,
  type MessageTagsValue,
} from '../../store/messageTags/MessageTagsProvider';

export type MessageTag = TagRecord;
export type MessageTagScope = TagScope;
