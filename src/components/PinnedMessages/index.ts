// The pinned-messages bar of the open chat, and the pins it publishes for the message menu.
export { PinnedMessagesBar, type PinnedMessagesBarProps } from './PinnedMessagesBar';
export { publishedPinsOf, subscribePublishedPins, type PublishedPins } from './pinsRegistry';
export { canPinMessagesOf } from './pinRights';
export { PINS_EVENTS } from './pinsTexts';
