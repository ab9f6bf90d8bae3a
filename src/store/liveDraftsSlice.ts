// Live drafts (the store's `messageDrafts` key): text a bot or colleague is writing, keyed by chat, thread and
// draft id, listed under every alias of their chat. A newer version replaces an older one; a terminal state, the
// finalising message or a closed socket removes them.
import { createSlice, type PayloadAction } from '@reduxjs/toolkit';
import { asRecord, type AnyRecord } from '../api/records';
import { sessionDbIdOf, toSessionKey } from '../api/sessionKeys';
import { emptyDict, wireKey } from '../lib/dict';
import { firstPresent, positiveNumeric, scalarText } from '../lib/values';
import { frameMessage, hasAnyKey, onlyFrames } from './realtimeFrames';
import { wsEventReceived } from './wsActions';

export type DraftState = 'active' | 'finalized' | 'expired' | 'cancelled' | 'failed';

export interface LiveDraft {
  key: string;
  chatId: string;
  sessionId: string;
  chatSessionId: number | null;
  messageThreadId: unknown;
  draftId: string;
  version: number;
  state: DraftState;
  text: string;
  parseMode: string;
  entities: unknown[];
  ttlSeconds: number;
  expiresAt: unknown;
  actorType: unknown;
  actorId: unknown;
  actorName: unknown;
  finalMessageId: unknown;
  finalChatMessageId: unknown;
  meta: AnyRecord;
  updatedAt: number;
}

export interface MessageDraftsState {
  byKey: Record<string, LiveDraft>;
  keysByChatId: Record<string, string[]>;
}

// Keyed by texts from the wire: prototype-less, and no reserved name is ever a key.
const initialState: MessageDraftsState = { byKey: emptyDict(), keysByChatId: emptyDict() };
const TERMINAL = new Set(['finalized', 'expired', 'cancelled', 'failed']);

// The field names are a fixed few; every frame of a burst asks for them again.
const camelNames = new Map<string, string>();

function camel(name: string): string {
  let camelName = camelNames.get(name);
  if (camelName === undefined) {
    camelName = name.replace(/_([a-z])/g, (_m, letter: string) => letter.toUpperCase());
    camelNames.set(name, camelName);
  }
  return camelName;
}

/** A field under its snake_case name, else its camelCase one. */
function field(record: AnyRecord, name: string): unknown {
  return firstPresent(record[name], record[camel(name)]);
}

function stateOf(record: AnyRecord): DraftState {
  let text = scalarText(field(record, 'state'));
  if (!text) {
    const event = scalarText(record.event);
    text = event.includes('.') ? event.slice(event.lastIndexOf('.') + 1) : event;
  }
  const lower = text.toLowerCase();
  return TERMINAL.has(lower) ? (lower as DraftState) : 'active';
}

function ttlOf(value: unknown): number {
  const number = Number(value);
  if (value === undefined || value === null || !Number.isFinite(number) || number === 0) return 30;
  return Math.min(30, Math.max(1, number));
}

/** Builds a live draft from a frame's record; null without a chat or a usable draft id. */
export function liveDraftOf(record: AnyRecord, frame: AnyRecord = record): LiveDraft | null {
  const sessionKey = toSessionKey(record, frame);
  const sessionId =
    sessionKey || wireKey(scalarText(field(record, 'chat_id'))) || wireKey(scalarText(field(record, 'session_id')));
  const draftId = scalarText(field(record, 'draft_id'));
  if (!sessionId || !draftId || draftId === '0') return null;
  const chatSessionNumber = Number(field(record, 'chat_session_id'));
  const rawThread = field(record, 'message_thread_id');
  const messageThreadId = rawThread === undefined ? null : rawThread;
  const threadText = scalarText(messageThreadId) || 'main';
  const chatIdText = wireKey(scalarText(field(record, 'chat_id')));
  const entities = field(record, 'entities');
  const meta = asRecord(record.meta);
  const orNull = (name: string) => {
    const value = field(record, name);
    return value === undefined ? null : value;
  };
  return {
    key: `${sessionId}:${threadText}:${draftId}`,
    chatId: chatIdText || sessionKey,
    sessionId,
    chatSessionId:
      field(record, 'chat_session_id') === undefined ||
      field(record, 'chat_session_id') === null ||
      !Number.isFinite(chatSessionNumber)
        ? null
        : chatSessionNumber,
    messageThreadId,
    draftId,
    version: positiveNumeric(firstPresent(record.version, record.seq, field(record, 'updated_at_ms'))) ?? Date.now(),
    state: stateOf(record),
    text: typeof record.text === 'string' ? record.text : scalarText(record.text),
    parseMode: scalarText(field(record, 'parse_mode')) || 'plain',
    entities: Array.isArray(entities) ? entities : [],
    ttlSeconds: ttlOf(field(record, 'ttl_seconds')),
    expiresAt: orNull('expires_at'),
    actorType: orNull('actor_type'),
    actorId: orNull('actor_id'),
    actorName: orNull('actor_name'),
    finalMessageId: orNull('final_message_id'),
    finalChatMessageId: orNull('final_chat_message_id'),
    meta: meta ? { ...meta } : {},
    updatedAt: Date.now(),
  };
}

function aliasList(...values: unknown[]): string[] {
  const texts = values.map((value) => wireKey(scalarText(value))).filter(Boolean);
  const out: string[] = [];
  const push = (value: string) => {
    if (value && !out.includes(value)) out.push(value);
  };
  texts.forEach(push);
  const key = texts.length ? toSessionKey(texts[0]) : '';
  push(key);
  const dbId = key ? sessionDbIdOf(key) : null;
  if (dbId) push(String(dbId));
  return out;
}

function draftAliases(draft: LiveDraft): string[] {
  return aliasList(draft.sessionId, draft.chatId, draft.chatSessionId);
}

function removeDraft(state: MessageDraftsState, key: string): void {
  if (!state.byKey[key]) return;
  delete state.byKey[key];
  for (const [alias, keys] of Object.entries(state.keysByChatId)) {
    if (!keys.includes(key)) continue;
    const rest = keys.filter((entry) => entry !== key);
    if (rest.length) state.keysByChatId[alias] = rest;
    else delete state.keysByChatId[alias];
  }
}

function applyDraft(state: MessageDraftsState, draft: LiveDraft): void {
  const stored = state.byKey[draft.key];
  if (stored && draft.version < stored.version) return;
  if (TERMINAL.has(draft.state)) {
    removeDraft(state, draft.key);
    return;
  }
  state.byKey[draft.key] = draft;
  for (const alias of draftAliases(draft)) {
    const keys = (state.keysByChatId[alias] ??= []);
    if (!keys.includes(draft.key)) keys.push(draft.key);
  }
}

function keysUnder(state: MessageDraftsState, aliases: string[]): Set<string> {
  const keys = new Set<string>();
  for (const alias of aliases) for (const key of state.keysByChatId[alias] ?? []) keys.add(key);
  return keys;
}

/** The draft id a message says it finalises, if any. */
function finalisedDraftIdOf(message: AnyRecord): string {
  const meta = asRecord(message.meta) ?? {};
  const payload = asRecord(message.payload) ?? {};
  const payloadMeta = asRecord(payload.meta) ?? {};
  const payloadDraft = asRecord(field(payload, 'message_draft')) ?? {};
  const ownDraft = asRecord(field(message, 'message_draft')) ?? {};
  for (const value of [
    field(meta, 'finalizes_draft_id'),
    field(payloadMeta, 'finalizes_draft_id'),
    field(payloadDraft, 'draft_id'),
    field(ownDraft, 'draft_id'),
    field(message, 'finalizes_draft_id'),
  ]) {
    const text = scalarText(value);
    if (text) return text;
  }
  return '';
}

function finalise(state: MessageDraftsState, frame: AnyRecord): void {
  if (!hasAnyKey(state.byKey)) return;
  const outer = frameMessage(frame);
  const message = asRecord(outer?.message) ?? outer ?? frame;
  const names = ['session_id', 'session_key', 'chat_id', 'chat_session_id'];
  const values = [message, frame].flatMap((record) => names.map((name) => field(record, name)));
  const aliases = aliasList(...values);
  const draftId = finalisedDraftIdOf(message);
  if (draftId) {
    const limit = aliases.length ? keysUnder(state, aliases) : null;
    for (const [key, draft] of Object.entries(state.byKey)) {
      if (draft.draftId === draftId && (!limit || limit.has(key))) removeDraft(state, key);
    }
    return;
  }
  const from = asRecord(message.from) ?? {};
  const sender = scalarText(firstPresent(from.person_id, message.sender_person_id, message.person_id));
  if (!sender || !aliases.length) return;
  const correlation = scalarText(
    firstPresent(asRecord(message.meta)?.correlation_id, asRecord(asRecord(message.payload)?.meta)?.correlation_id),
  );
  for (const key of keysUnder(state, aliases)) {
    const draft = state.byKey[key];
    if (!draft || draft.state !== 'active') continue;
    const bot = scalarText(firstPresent(draft.meta.bot_person_id, draft.meta.actor_person_id));
    const draftCorrelation = scalarText(draft.meta.correlation_id);
    if ((bot && bot === sender) || (correlation && draftCorrelation === correlation)) removeDraft(state, key);
  }
}

const messageDraftsSlice = createSlice({
  name: 'messageDrafts',
  initialState,
  reducers: {
    upsertMessageDraft(state, action: PayloadAction<LiveDraft>) {
      const draft = action.payload;
      if (!draft?.key || !draft.sessionId || !draft.draftId) return;
      applyDraft(state, draft);
    },
    removeMessageDraft(state, action: PayloadAction<{ key?: unknown; chatId?: unknown; draftId?: unknown }>) {
      const key = scalarText(action.payload?.key);
      if (key) {
        removeDraft(state, key);
        return;
      }
      const draftId = scalarText(action.payload?.draftId);
      const chatId = scalarText(action.payload?.chatId);
      for (const [stored, draft] of Object.entries(state.byKey)) {
        if (draft.draftId === draftId && (!chatId || stored.startsWith(`${chatId}:`))) removeDraft(state, stored);
      }
    },
    clearMessageDraftsForChat(state, action: PayloadAction<unknown>) {
      const reference = scalarText(action.payload) || toSessionKey(action.payload);
      const key = toSessionKey(action.payload);
      const dbId = key ? sessionDbIdOf(key) : null;
      const aliases = [wireKey(reference), key, dbId ? String(dbId) : ''].filter(Boolean);
      for (const draftKey of keysUnder(state, aliases)) removeDraft(state, draftKey);
    },
  },
  extraReducers: (builder) => {
    builder.addCase(wsEventReceived, (state, action) => {
      const frame = action.payload as AnyRecord;
      switch (frame?.type) {
        case 'chat_message_draft': {
          const draft = liveDraftOf(frameMessage(frame) ?? frame, frame);
          if (draft) applyDraft(state, draft);
          return;
        }
        case 'chat_new_message':
        case 'chat_new_media_group':
        case 'chat_edit_message':
          finalise(state, frame);
          return;
        case 'ws_close':
        case 'ws_error':
          if (Object.keys(state.byKey).length || Object.keys(state.keysByChatId).length) return initialState;
          return;
        default:
      }
    });
  },
});

export const { upsertMessageDraft, removeMessageDraft, clearMessageDraftsForChat } = messageDraftsSlice.actions;
export const messageDraftsReducer = onlyFrames(
  messageDraftsSlice.reducer,
  new Set([
    'chat_message_draft',
    'chat_new_message',
    'chat_new_media_group',
    'chat_edit_message',
    'ws_close',
    'ws_error',
  ]),
  // Only a draft frame adds drafts; every other frame can only remove existing ones.
  (state, frame) => frame.type === 'chat_message_draft' || hasAnyKey(state.byKey) || hasAnyKey(state.keysByChatId),
);
export default messageDraftsSlice;
