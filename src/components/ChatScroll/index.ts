// The chat's scroll context: jumps to a message, viewport reports, search highlight.
export * from './ChatScrollProvider';
