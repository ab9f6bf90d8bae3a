// The delivery status of an outgoing message: the status of each entry and of the message, their texts, and what
// the status popover lists.
import {
  deliveryEntriesOf,
  deliverySummaryOf,
  incomingDeliveryOf,
  type DeliveryEntry,
} from '../../../api/decoders/delivery';
import type { AnyRecord } from '../../../api/records';
import { lowerString } from '../../../lib/values';
import { DELIVERY_TEXTS } from './texts';

export type DeliveryStatus = 'failed' | 'read' | 'delivered' | 'sent' | 'queued';

const ORDER: readonly Exclude<DeliveryStatus, 'queued'>[] = ['failed', 'read', 'delivered', 'sent'];

export function entryStatus(entry: DeliveryEntry): DeliveryStatus {
  if (entry.failed) return 'failed';
  if (entry.read) return 'read';
  if (entry.delivered) return 'delivered';
  if (entry.sent) return 'sent';
  return 'queued';
}

/** A queued delivery through MAX's user API: the message waits for MAX to confirm it. */
export function isMaxUserApiQueued(entry: DeliveryEntry): boolean {
  return (
    lowerString(entry.channel) === 'max' && lowerString(entry.provider) === 'userapi' && entryStatus(entry) === 'queued'
  );
}

function incomingStatus(status: string): DeliveryStatus {
  return status === 'read' || status === 'delivered' || status === 'failed' ? status : 'sent';
}

export interface DeliveryCard {
  key: string;
  name: string;
  avatar: string;
  channel: string;
  status: DeliveryStatus;
  label: string;
  error: string;
}

export interface DeliveryView {
  status: DeliveryStatus;
  label: string;
  /** The popover's header: the message's status when it lists several entries. */
  header: string;
  cards: DeliveryCard[];
}

function baseStatus(message: AnyRecord, entries: DeliveryEntry[]): DeliveryStatus {
  if (entries.length > 0) {
    const statuses = new Set(entries.map(entryStatus));
    return ORDER.find((status) => statuses.has(status)) ?? 'queued';
  }
  const summary = deliverySummaryOf(message);
  if (summary) {
    if (summary.failed > 0 || summary.hasErrors) return 'failed';
    if (summary.read > 0) return 'read';
    if (summary.delivered > 0) return 'delivered';
    if (summary.sent > 0) return 'sent';
    return 'queued';
  }
  const incoming = incomingDeliveryOf(message);
  return incoming ? incomingStatus(incoming.status) : 'queued';
}

export function statusLabel(status: DeliveryStatus, maxQueued = false): string {
  return status === 'queued' && maxQueued ? DELIVERY_TEXTS.maxQueued : DELIVERY_TEXTS[status];
}

/** Whether the message carries anything to tell its delivery from: entries, a summary or an incoming record. */
export function hasDeliveryInfo(message: AnyRecord): boolean {
  return (
    deliveryEntriesOf(message).length > 0 || deliverySummaryOf(message) !== null || incomingDeliveryOf(message) !== null
  );
}

/** The message's status and its text: a queued MAX user-API delivery keeps it queued; otherwise a saved message is sent. */
export function messageDeliveryStatus(message: AnyRecord): { status: DeliveryStatus; label: string } {
  const entries = deliveryEntriesOf(message);
  let status = baseStatus(message, entries);
  const maxQueued = status !== 'failed' && entries.some(isMaxUserApiQueued);
  if (maxQueued) status = 'queued';
  else if (status === 'queued' && Number(message.id) > 0) status = 'sent';
  return { status, label: statusLabel(status, maxQueued) };
}

/** What the status button and its popover show; null when the message has no delivery information. */
export function deliveryViewOf(message: AnyRecord): DeliveryView | null {
  if (!hasDeliveryInfo(message)) return null;
  const { status, label } = messageDeliveryStatus(message);
  const entries = deliveryEntriesOf(message);
  if (entries.length === 0) {
    const channel = incomingDeliveryOf(message)?.channel ?? '';
    return {
      status,
      label,
      header: '',
      cards: [{ key: 'message', name: '', avatar: '', channel, status, label, error: '' }],
    };
  }
  const cards = entries.map((entry): DeliveryCard => {
    const own = entryStatus(entry);
    return {
      key: entry.key,
      name: entry.recipientName || DELIVERY_TEXTS.noName,
      avatar: entry.recipientAvatar,
      channel: entry.channel,
      status: own,
      label: statusLabel(own, isMaxUserApiQueued(entry)),
      error: entry.error,
    };
  });
  return { status, label, header: cards.length > 1 ? label : '', cards };
}
