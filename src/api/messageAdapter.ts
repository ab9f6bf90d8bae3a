// The message decoder under its first name: the modules are in decoders/ (message, messageParts, keyboard,
// messageTimeline, messagePage).
export * from './decoders/keyboard';
export * from './decoders/message';
export * from './decoders/messagePage';
export { MESSAGE_TEXTS, richFromObjectMessage } from './decoders/messageParts';
export * from './decoders/messageTimeline';
