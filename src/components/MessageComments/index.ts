// Comment threads of group messages: the provider and hooks, the chat window's layer that holds the drawer.
export {
  MessageCommentsProvider,
  useCommentsEnabled,
  useMessageComments,
  useOptionalMessageComments,
  type MessageCommentsValue,
} from './MessageCommentsProvider';
export { MessageCommentsLayer } from './MessageCommentsLayer';
