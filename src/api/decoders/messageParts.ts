// The parts of a message record: object cards and rich content, entities, the sender actor, ownership,
// delivery, the reply preview, the thread and channel entries.
import { asRecord, isNonEmptyRecord, objectOrEmpty, type AnyRecord } from '../../lib/object';
import { isPresent, nonBlankText, parseFlag } from '../../lib/values';
import { defaultUserAvatarUrl, firstChatParticipant, getMyPersonId } from '../person';
import { participantIdentityOf, rawParticipantNameOf } from './chat';
import { isoLike, isoOrNull } from './messageTimeline';

export const MESSAGE_TEXTS = {
  objectTitle: 'Объект',
  botLabel: 'Бот',
} as const;

const RICH_SCHEMA = 'qz.rich_message.v1';
const OBJECT_SCHEMAS = new Set(['qz.object_message.v1', 'qz.object_ref.v1']);

// ---- objects and rich messages -------------------------------------------------------------------------------

export function isObjectCandidate(value: unknown): value is AnyRecord {
  const record = asRecord(value);
  if (!record) return false;
  return (
    nonBlankText(record.object_ref) !== undefined ||
    (typeof record.uuid === 'string' && record.uuid.trim() !== '') ||
    !!asRecord(record.snapshot) ||
    (typeof record.schema === 'string' && OBJECT_SCHEMAS.has(record.schema))
  );
}

export function richFromObjectMessage(message: unknown): AnyRecord {
  const m = objectOrEmpty(message);
  const snapshot = objectOrEmpty(m.snapshot);
  const fallback = objectOrEmpty(m.fallback);
  const title = nonBlankText(snapshot.title) ?? nonBlankText(m.object_ref) ?? MESSAGE_TEXTS.objectTitle;
  const statusLabel = snapshot.status_label ?? snapshot.status;
  const props: AnyRecord = {
    title,
    subtitle: nonBlankText(snapshot.subtitle) ?? '',
    object_ref: m.object_ref,
    object_type: m.object_type,
    type_code: m.object_type,
  };
  if (isPresent(statusLabel)) props.status = { label: statusLabel };
  return {
    schema: RICH_SCHEMA,
    kind: 'object_card',
    fallback: { text: nonBlankText(fallback.text) ?? title },
    blocks: [{ id: 'object_card_fallback', type: 'card', props }],
    meta: {
      object_ref: m.object_ref,
      object_type: m.object_type,
      generated_by: 'messageAdapter.richFromObjectMessage',
    },
  };
}

export function isRich(value: unknown): boolean {
  const record = asRecord(value);
  return !!record && (record.schema === RICH_SCHEMA || (Array.isArray(record.blocks) && record.blocks.length > 0));
}

// ---- parts of a message --------------------------------------------------------------------------------------

function entityKind(entity: AnyRecord): string {
  return (
    nonBlankText(entity.kind) ??
    nonBlankText(entity.type) ??
    nonBlankText(objectOrEmpty(entity.payload).kind) ??
    ''
  ).toLowerCase();
}

export function entitiesOf(places: AnyRecord[]): AnyRecord[] {
  const gathered: AnyRecord[] = [];
  for (const place of places) {
    if (Array.isArray(place.entities)) {
      for (const entry of place.entities) {
        const entity = asRecord(entry);
        if (entity) gathered.push(entity);
      }
    }
  }
  for (const kind of ['contact', 'location']) {
    const found = places.map((place) => place[kind]).find(isNonEmptyRecord);
    if (found && !gathered.some((entity) => entityKind(entity) === kind)) gathered.push({ kind, payload: found });
  }
  const seen = new Set<string>();
  const out: AnyRecord[] = [];
  for (const entity of gathered) {
    const kind = entityKind(entity);
    const payload = asRecord(entity.payload);
    if (!kind || !isNonEmptyRecord(payload)) continue;
    const normalizedKey = nonBlankText(entity.normalized_key) ?? null;
    const dedupe = `${kind}|${normalizedKey ?? JSON.stringify(payload)}`;
    if (seen.has(dedupe)) continue;
    seen.add(dedupe);
    const linked = Number(entity.linked_person_id);
    out.push({
      kind,
      payload: { ...payload },
      normalized_key: normalizedKey,
      linked_person_id: isPresent(entity.linked_person_id) && Number.isFinite(linked) ? linked : null,
    });
  }
  return out;
}

export function senderActorOf(raw: AnyRecord): AnyRecord | undefined {
  const actor = asRecord(raw.sender_actor);
  if (actor) {
    const kind = typeof actor.kind === 'string' ? actor.kind : '';
    if (!kind) return undefined;
    const out: AnyRecord = { kind };
    for (const key of ['label', 'mode', 'name', 'avatar', 'bot_service_code']) {
      if (typeof actor[key] === 'string') out[key] = actor[key];
    }
    if (isPresent(actor.person_id) && Number.isFinite(Number(actor.person_id)) && actor.person_id !== '') {
      out.person_id = Number(actor.person_id);
    }
    const operator = asRecord(actor.operator);
    if (operator) {
      out.operator = {
        person_id: Number(operator.person_id) || 0,
        name: typeof operator.name === 'string' ? operator.name : '',
        avatar: operator.avatar,
      };
    }
    return out;
  }
  const meta = objectOrEmpty(raw.meta);
  const sendAs = typeof meta.send_as === 'string' ? meta.send_as.trim().toLowerCase() : '';
  const mode = typeof meta.operator_actor_mode === 'string' ? meta.operator_actor_mode.trim().toLowerCase() : '';
  if (sendAs !== 'bot' && mode !== 'reply_as_bot' && mode !== 'reply_as_group_bot') return undefined;
  const from = objectOrEmpty(raw.from);
  const out: AnyRecord = {
    kind: 'bot',
    label: MESSAGE_TEXTS.botLabel,
    mode: mode || 'bot',
    person_id: from.person_id,
    name: from.name,
    avatar: from.avatar,
  };
  const code = String(meta.send_as_bot_service_code ?? '')
    .trim()
    .replace(/^@+/, '')
    .toUpperCase();
  if (code) out.bot_service_code = code;
  const operatorId = Number(meta.operator_actor_person_id);
  if (operatorId > 0) out.operator = { person_id: operatorId, name: '' };
  return out;
}

export function isOwnMessage(raw: AnyRecord): boolean {
  if (Object.hasOwn(raw, 'is_own') && isPresent(raw.is_own)) return parseFlag(raw.is_own);
  if (!isPresent(raw.incoming) && Array.isArray(raw.sends) && raw.sends.length > 0) return true;
  const me = getMyPersonId();
  const fromId = Number(objectOrEmpty(raw.from).person_id);
  if (me !== null && Number.isFinite(fromId) && fromId === me) return true;
  const actor = objectOrEmpty(raw.sender_actor);
  const operatorId = Number(
    objectOrEmpty(actor.operator).person_id ?? objectOrEmpty(raw.meta).operator_actor_person_id,
  );
  return me !== null && operatorId > 0 && operatorId === me;
}

// A send that names its recipient (`user` with a name) is shown with that name; otherwise the chat's first
// participant stands for every recipient.
function sendRecipientOf(send: AnyRecord): AnyRecord | null {
  const user = asRecord(send.user);
  const name = nonBlankText(user?.name) ?? nonBlankText(user?.userName) ?? nonBlankText(user?.user_name);
  if (!user || !name) return null;
  return { userName: name, avatar: user.avatar || defaultUserAvatarUrl(), person_id: user.person_id };
}

/**
 * The delivery list: one entry per raw `sends` entry; a record without sends keeps a `delivery` list of its own
 * (records only).
 */
export function deliveryOf(raw: AnyRecord): AnyRecord[] {
  const sends = Array.isArray(raw.sends) ? raw.sends : [];
  if (sends.length === 0 && Array.isArray(raw.delivery)) {
    return raw.delivery.map((entry: unknown) => asRecord(entry)).filter((entry): entry is AnyRecord => !!entry);
  }
  const participant = firstChatParticipant();
  return sends.map((entry, index) => {
    const send = objectOrEmpty(entry);
    const stamps = objectOrEmpty(send.timestamps);
    const out: AnyRecord = {
      outbox_id: Number(`${String(raw.id ?? '')}${index}`),
      channel: send.channel,
      provider: send.provider,
      channel_account_uuid: typeof send.channel_account_uuid === 'string' ? send.channel_account_uuid : '',
    };
    const recipient = sendRecipientOf(send);
    if (recipient) out.to = recipient;
    else if (participant) {
      out.to = {
        identityId: participantIdentityOf(participant),
        userName: rawParticipantNameOf(participant),
        avatar: participant.avatar || defaultUserAvatarUrl(),
        person_id: participant.person_id,
      };
    }
    out.status_raw = send.status;
    out.error = typeof send.error === 'string' ? send.error : null;
    out.queued_at = stamps.created_at ?? null;
    out.sent_at = stamps.sent_at ?? null;
    out.delivered_at = stamps.delivered_at ?? null;
    out.read_at = stamps.read_at ?? null;
    out.failed_at = stamps.deleted_at ?? null;
    return out;
  });
}

export function replyPreviewOf(value: unknown): AnyRecord | undefined {
  const reply = asRecord(value);
  if (!reply) return undefined;
  const from = objectOrEmpty(reply.from);
  const avatar = from.avatar || defaultUserAvatarUrl();
  return {
    id: reply.id,
    date: isoLike(reply.date),
    userName: typeof from.name === 'string' ? from.name : '',
    userPhoto: avatar,
    avatar,
    isDeleted: 0,
    files: Array.isArray(reply.files) ? reply.files : [],
    text: typeof reply.text === 'string' ? reply.text : '',
  };
}

export function binaryFlag(value: unknown): 0 | 1 {
  const numeric = typeof value === 'number' || (typeof value === 'string' && value.trim() !== '' && !isNaN(+value));
  if (numeric) return Number(value) === 1 ? 1 : 0;
  return value ? 1 : 0;
}

export function threadOf(value: unknown): AnyRecord | undefined {
  const thread = asRecord(value);
  if (!thread) return undefined;
  const number = (entry: unknown) => (isPresent(entry) && Number.isFinite(Number(entry)) ? Number(entry) : undefined);
  const rootId = number(thread.root_id);
  const replies = number(thread.replies_count);
  const comments = number(thread.comments_count) ?? null;
  const lastReply = isoOrNull(thread.last_reply_at);
  const lastComment = isoOrNull(thread.last_comment_at);
  if (rootId === undefined && replies === undefined && comments === null && !lastReply && !lastComment) {
    return undefined;
  }
  const out: AnyRecord = {};
  if (rootId !== undefined) out.root_id = rootId;
  if (replies !== undefined) out.replies_count = replies;
  out.comments_count = comments;
  out.last_reply_at = lastReply;
  out.last_comment_at = lastComment;
  return out;
}

export function channelEntry(value: unknown, extra: string[]): AnyRecord | null {
  const entry = asRecord(value);
  if (!entry || !nonBlankText(entry.channel) || !nonBlankText(entry.provider)) return null;
  const out: AnyRecord = { channel: entry.channel, provider: entry.provider };
  for (const key of ['channel_account_uuid', 'channel_icon', 'provider_icon', ...extra]) {
    if (Object.hasOwn(entry, key)) out[key] = entry[key];
  }
  return out;
}
