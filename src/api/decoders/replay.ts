// The replay ledger's decoder: a page of the chat's stored realtime events (whether the ledger could answer, its
// items, whether more follow, the last id), and each item as the frame it replays: its type, its realtime event id
// and its chat, each the first the body, then the item, then (for the chat) the requested chat gives.
import { asRecord, type AnyRecord } from '../../lib/object';
import { firstText, isTruthyFlag, positiveNumeric } from '../../lib/values';
import { payloadOf } from './envelope';

export interface ReplayPage {
  usable: boolean;
  items: unknown[];
  hasMore: boolean;
  lastId: number;
}

export function replayPageOf(answer: unknown, afterId: number): ReplayPage {
  const payload = payloadOf(answer);
  const error = typeof payload.error === 'string' && payload.error.trim() !== '';
  const lastId = [payload.last_id, payload.lastId].map(positiveNumeric).find((value) => value !== undefined);
  return {
    usable: !isTruthyFlag(payload.ledger_missing) && !error,
    items: Array.isArray(payload.items) ? payload.items : [],
    hasMore: isTruthyFlag(payload.has_more),
    lastId: lastId ?? afterId,
  };
}

export function replayEventFromItem(itemInput: unknown, requestedSessionId: unknown): AnyRecord | null {
  const item = asRecord(itemInput);
  if (!item) return null;
  const body = asRecord(item.payload) ?? asRecord(item.event);
  if (!body) return null;
  const type = firstText(body.type, body.event, body.event_type);
  if (!type) return null;
  const event: AnyRecord = { ...body, type };
  const id = [
    body.realtime_event_id,
    body.realtime_event_seq,
    item.realtime_event_id,
    item.realtime_event_seq,
    item.id,
    item.seq,
  ]
    .map(positiveNumeric)
    .find((value) => value !== undefined);
  if (id !== undefined) event.realtime_event_id = id;
  const session = [
    body.session_id,
    body.sessionId,
    item.session_id,
    item.sessionId,
    item.chat_session_key,
    item.chatSessionKey,
    requestedSessionId,
  ].find((value) => (typeof value === 'string' ? value.trim() !== '' : typeof value === 'number'));
  if (session !== undefined) event.session_id = typeof session === 'string' ? session.trim() : session;
  event.replayed = true;
  event.replay_source = 'chat_realtime_events';
  return event;
}
