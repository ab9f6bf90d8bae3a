// What the bubble asks of a rich body: whether it shows one, and whether it stands in for the message text.
import { isRenderableRich, REQUEST_CARD_KIND } from '../../../api/decoders/richMessage';
import type { AnyRecord } from '../../../api/records';
import { asRecord } from '../../../lib/object';

function isRequestCardKind(rich: unknown): boolean {
  const kind = asRecord(rich)?.kind;
  return typeof kind === 'string' && kind.trim().toLowerCase() === REQUEST_CARD_KIND;
}

export function showsRichBody(message: AnyRecord): boolean {
  return isRenderableRich(message.rich) || isRequestCardKind(message.rich);
}

/** A help-desk request card says it all: the message text is not shown. */
export function richReplacesText(message: AnyRecord): boolean {
  return isRequestCardKind(message.rich);
}
