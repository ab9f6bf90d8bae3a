// Selection mode of the open chat's timeline.
export {
  MessageSelectionProvider,
  SELECTION_START_EVENT,
  useMessageSelection,
  useOptionalMessageSelection,
  type MessageSelectionActions,
  type MessageSelectionState,
  type MessageSelectionValue,
} from './MessageSelectionProvider';
export { isSelectableMessage, orderedSelectionOf, selectionIdOf, type SelectionIntent } from './selectionModel';
export { SelectionHeader } from './SelectionHeader';
export { SelectionMenu } from './SelectionMenu';
export { SELECTION_TEXTS } from './texts';
