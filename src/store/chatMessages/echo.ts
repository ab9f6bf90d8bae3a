// Send placeholders and their echoes: the server's copy of a send takes the placeholder's place.
import { saysOwnAsFlag } from '../../api/decoders/message';
import { asRecord, type AnyRecord } from '../../api/records';
import { ECHO_WINDOW_MS, type ChatMessagesState, type Message, type OutboxEntry } from './model';
import { loadedMessages, messageOf, removeEverywhere, updateMessage } from './timeline';

export function textHash(text: string): number {
  let hash = 0;
  for (let index = 0; index < text.length; index += 1) hash = (Math.imul(hash, 31) + text.charCodeAt(index)) | 0;
  return hash;
}

export function placeholderIdOf(clientMessageId: string): number {
  return -Math.max(1, Math.abs(textHash(clientMessageId)));
}

export function clientIdOf(message: AnyRecord): string {
  const meta = asRecord(message.meta) ?? {};
  for (const value of [
    message.client_message_id,
    message.clientMessageId,
    meta.client_message_id,
    meta.clientMessageId,
  ]) {
    if ((typeof value === 'string' || typeof value === 'number') && String(value).trim()) return String(value).trim();
  }
  return '';
}

function hasAttachments(message: AnyRecord): boolean {
  return (Array.isArray(message.files) && message.files.length > 0) || message.has_attachments === true;
}

function isWebEcho(message: AnyRecord): boolean {
  for (const incoming of [asRecord(message.incoming), asRecord(asRecord(message.payload)?.incoming)]) {
    if (
      incoming &&
      String(incoming.channel ?? '').toLowerCase() === 'web' &&
      String(incoming.provider ?? '').toLowerCase() === 'dezavu'
    ) {
      return true;
    }
  }
  return false;
}

export function removePlaceholderFor(state: ChatMessagesState, clientId: string): void {
  const entry = state.outboxByClientMessageId[clientId];
  if (entry) {
    if (entry.messageId < 0) removeEverywhere(state, entry.messageId);
    delete state.outboxByClientMessageId[clientId];
    return;
  }
  for (const message of loadedMessages(state)) {
    if (Number(message.id) < 0 && clientIdOf(message) === clientId) removeEverywhere(state, Number(message.id));
  }
}

/** Ties a server copy to the send it answers and removes that send's placeholder. */
export function matchEcho(state: ChatMessagesState, chatId: string, message: Message, realtime: boolean): Message {
  const id = Number(message.id);
  if (!(id >= 0)) return message;
  let clientId = clientIdOf(message);
  if (!clientId) {
    const loaded = messageOf(state, id);
    if (loaded) clientId = clientIdOf(loaded);
  }
  if (!clientId) {
    clientId =
      Object.entries(state.outboxByClientMessageId).find(([, entry]) => entry.serverMessageId === id)?.[0] ?? '';
  }
  // A frame record kept as sent (no sender to normalise) still says `is_own`.
  const own = saysOwnAsFlag(message) || (realtime && isWebEcho(message));
  const text = typeof message.text === 'string' ? message.text.trim() : '';
  if (!clientId && own && text) {
    const now = Date.now();
    for (const [candidate, entry] of Object.entries(state.outboxByClientMessageId)) {
      if (entry.chatId !== chatId || entry.status === 'failed' || now - entry.createdAt > ECHO_WINDOW_MS) continue;
      const placeholder = messageOf(state, entry.messageId);
      if (!placeholder || entry.messageId >= 0) continue;
      if (String(placeholder.text ?? '').trim() !== text) continue;
      if (hasAttachments(placeholder) !== hasAttachments(message)) continue;
      clientId = candidate;
      break;
    }
  }
  if (!clientId) return message;
  const out: Message = {
    ...message,
    meta: { ...(asRecord(message.meta) ?? {}), client_message_id: clientId },
  };
  if (!out.client_message_id) out.client_message_id = clientId;
  removePlaceholderFor(state, clientId);
  return out;
}

export function deliverySummary(status: string) {
  return {
    total: 1,
    queued: status === 'pending' ? 1 : 0,
    sent: status === 'acked' || status === 'sent' ? 1 : 0,
    delivered: 0,
    read: 0,
    failed: status === 'failed' ? 1 : 0,
    has_errors: status === 'failed',
  };
}

export function setOutboxStatus(state: ChatMessagesState, clientId: string, status: OutboxEntry['status']): void {
  const entry = state.outboxByClientMessageId[clientId];
  if (!entry) return;
  entry.status = status;
  updateMessage(state, entry.messageId, (placeholder) => {
    placeholder.client_outbox_status = status;
    placeholder.delivery_summary = deliverySummary(status);
    placeholder.meta = { ...(asRecord(placeholder.meta) ?? {}), client_outbox_status: status };
  });
}

/** Writes why the send was refused on its entry and placeholder (`client_outbox_error`); undefined clears it. */
export function setOutboxError(state: ChatMessagesState, clientId: string, error: string | undefined): void {
  const entry = state.outboxByClientMessageId[clientId];
  if (!entry) return;
  if (error === undefined) delete entry.error;
  else entry.error = error;
  updateMessage(state, entry.messageId, (placeholder) => {
    if (error === undefined) delete placeholder.client_outbox_error;
    else placeholder.client_outbox_error = error;
  });
}
