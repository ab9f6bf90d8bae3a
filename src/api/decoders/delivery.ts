// Delivery of outgoing messages as a message record carries it: one entry per recipient and channel
// (`delivery`), the counts (`delivery_summary`) and, for messages that came in, the `incoming` record's status.
import { asRecord, type AnyRecord } from '../../lib/object';
import { firstString, isFilled, lowerString, scalarText, toNumber, trimmedString } from '../../lib/values';

export interface DeliveryEntry {
  /** Stable key of the entry: its `outbox_id`, else its place in the list. */
  key: string;
  recipientName: string;
  recipientAvatar: string;
  channel: string;
  provider: string;
  statusRaw: string;
  error: string;
  failed: boolean;
  read: boolean;
  delivered: boolean;
  sent: boolean;
}

export interface DeliverySummary {
  total: number;
  queued: number;
  sent: number;
  delivered: number;
  read: number;
  failed: number;
  hasErrors: boolean;
}

export interface IncomingDelivery {
  status: string;
  channel: string;
  provider: string;
}

function entryOf(value: unknown, index: number): DeliveryEntry | null {
  const entry = asRecord(value);
  if (!entry) return null;
  const to = asRecord(entry.to) ?? {};
  const error = typeof entry.error === 'string' ? entry.error.trim() : '';
  const statusRaw = lowerString(entry.status_raw);
  return {
    key: scalarText(entry.outbox_id) || `#${index}`,
    recipientName: trimmedString(to.userName),
    recipientAvatar: trimmedString(to.avatar),
    channel: trimmedString(entry.channel),
    provider: trimmedString(entry.provider),
    statusRaw,
    error,
    failed: error !== '' || isFilled(entry.failed_at) || statusRaw === 'failed',
    read: isFilled(entry.read_at),
    delivered: isFilled(entry.delivered_at),
    sent: isFilled(entry.sent_at),
  };
}

/** The message's delivery entries (records only). */
export function deliveryEntriesOf(message: AnyRecord): DeliveryEntry[] {
  if (!Array.isArray(message.delivery)) return [];
  const out: DeliveryEntry[] = [];
  message.delivery.forEach((value: unknown, index: number) => {
    const entry = entryOf(value, index);
    if (entry) out.push(entry);
  });
  return out;
}

/** The message's `delivery_summary` counts, or null without one. */
export function deliverySummaryOf(message: AnyRecord): DeliverySummary | null {
  const summary = asRecord(message.delivery_summary);
  if (!summary) return null;
  const count = (key: string) => Math.max(0, toNumber(summary[key]));
  return {
    total: count('total'),
    queued: count('queued'),
    sent: count('sent'),
    delivered: count('delivered'),
    read: count('read'),
    failed: count('failed'),
    hasErrors: summary.has_errors === true || summary.has_errors === 1 || summary.has_errors === '1',
  };
}

/** The message's `incoming` record: its status, channel and provider (lower case), or null. */
export function incomingDeliveryOf(message: AnyRecord): IncomingDelivery | null {
  const incoming = asRecord(message.incoming);
  if (!incoming) return null;
  return {
    status: lowerString(incoming.status),
    channel: firstString(incoming.channel) ?? '',
    provider: lowerString(incoming.provider),
  };
}
