// The composer's emoji tool: the popover with the picker, loaded on first opening.
export { EmojiPopover, emojiTextOf, type EmojiPopoverProps } from './EmojiPopover';
export { EMOJI_TEXTS } from './texts';
export { EmojiButton } from './EmojiButton';
