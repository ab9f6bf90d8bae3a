// The open chat's message tags for everything inside the chat window (timeline, menu, header filter).
export { MessageTagsProvider } from '../../store/messageTags/MessageTagsProvider';
