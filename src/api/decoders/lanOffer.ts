// The LAN file offer decoder: what the receiver reads of an offer record the backend lists for this device.
import type { AnyRecord } from '../../lib/object';

/** The key the receiver tracks an offer by: its `offer_uuid`, else its `id` (the first truthy), trimmed; '' for none. */
export function lanOfferKeyOf(offer: AnyRecord): string {
  return String(offer.offer_uuid || offer.id || '').trim();
}
