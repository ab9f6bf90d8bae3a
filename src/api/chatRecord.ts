// The chat decoder under its first name: the module is decoders/chat.ts.
export * from './decoders/chat';
