// What the bubble asks of its cards: whether a message is a call card (its minimum width) and whether its cards
// stand in for its text.
import { messageCallOf } from '../../../api/decoders/callCard';
import { cardEntitiesOf } from '../../../api/decoders/entity';
import type { AnyRecord } from '../../../api/records';
import { saysOwnAsText } from '../../../api/decoders/message';
import { richReplacesText } from '../rich/richKinds';

export function isCallCardMessage(message: AnyRecord): boolean {
  return messageCallOf(message) !== null;
}

/**
 * A call card, a page snapshot, a page-snapshot request or a help-desk request card says it all: the message's
 * text is not shown.
 */
export function cardsReplaceText(message: AnyRecord): boolean {
  if (isCallCardMessage(message) || richReplacesText(message)) return true;
  return cardEntitiesOf(message).some(
    (entity) => entity.kind === 'page_snapshot' || entity.kind === 'screenshot_request',
  );
}

/** Delivery status belongs to the user's own or outgoing messages. */
export function showsDelivery(message: AnyRecord): boolean {
  return saysOwnAsText(message) || message.direction === 'out';
}
