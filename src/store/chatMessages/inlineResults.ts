// Inline results: choosing a bot's inline result, recovering a chat's inline targets, and the local card shown
// until the server's inline message arrives.
import { createAsyncThunk, type ActionReducerMapBuilder } from '@reduxjs/toolkit';
import { inlineResultChosen, inlineTargetsState } from '../../api/chatApi';
import {
  inlineBotCodeOf,
  inlineItemsOf,
  inlineMessageIdOf,
  inlineMessagesOf,
  inlineResultCardOf,
} from '../../api/decoders/inline';
import { normalizeKeyboard } from '../../api/messageAdapter';
import { defaultUserAvatarUrl, getMyPersonId } from '../../api/person';
import { asRecord, type AnyRecord } from '../../api/records';
import { toSessionKey } from '../../api/sessionKeys';
import { isBlank } from '../../lib/values';
import { matchEcho, textHash } from './echo';
import { failureOf, TIMELINE_TEXTS, type ChatMessagesState, type Message, type TimelineRoot } from './model';
import {
  isRemoved,
  loadedMessages,
  mergeIds,
  prepareIncoming,
  removeEverywhere,
  setViewIds,
  upsert,
  viewsOfChat,
} from './timeline';
import { isEmptyFilter } from './viewKeys';

export { inlineItemsOf };

function isLocalInlineCard(message: AnyRecord): boolean {
  const meta = asRecord(message.meta) ?? {};
  return Number(message.id) < 0 || Number(meta.inline_local_pending) === 1 || Number(meta.inline_local_fallback) === 1;
}

function localInlineCardId(inlineMessageId: string, resultId: string): number {
  const seed = inlineMessageId || resultId ? `${inlineMessageId}:${resultId}` : `inline:${Date.now()}`;
  return -Math.min(2_147_480_000, Math.max(1, Math.abs(textHash(seed))));
}

function localInlineCard(arg: ChooseArg): Message | null {
  const result = inlineResultCardOf(arg.result);
  const text = result.text;
  const keyboardSource = result.keyboard;
  if (!text && !keyboardSource) return null;
  const inlineMessageId = String(arg.inlineMessageId ?? '').trim();
  const resultId = String(arg.resultId ?? '').trim();
  const metaFields: AnyRecord = {
    inline_result_meta: result.meta,
    target_kind: 'inline_message',
    is_inline_message: 1,
    inline_message_id: inlineMessageId,
    inline_query_id: arg.inlineQueryId,
    inline_query: arg.query,
    chosen_inline_result_id: resultId,
    inline_target_status: 'local_pending',
    inline_local_pending: 1,
    inline_local_fallback: 1,
    inline_target_kind: 'dezavu_inline_card',
    inline_target_surface: 'widget',
    transport_kind: 'inline_result_chosen',
  };
  const meta: AnyRecord = { ...(asRecord(arg.meta) ?? {}) };
  for (const [key, value] of Object.entries(metaFields)) if (!isBlank(value)) meta[key] = value;
  const avatar = defaultUserAvatarUrl();
  const card: Message = {
    id: localInlineCardId(inlineMessageId, resultId),
    text: text ?? '',
    parse_mode: result.parseMode,
    date: new Date().toISOString(),
    files: [],
    linkPreview: false,
    isOwn: true,
    userId: getMyPersonId() ?? 0,
    userName: '',
    userPhoto: avatar,
    avatar,
    sends: [],
    message_kind: text ? 'text' : 'keyboard',
    has_text: Boolean(text),
    has_attachments: false,
    can_edit: false,
    can_delete: false,
    meta,
  };
  const keyboard = normalizeKeyboard(keyboardSource);
  if (keyboard) card.keyboard = keyboard;
  return card;
}

export interface InlinePayload {
  chatId: string;
  items: AnyRecord[];
  messages: Message[];
  resultId?: string;
  inlineQueryId?: string;
  inlineMessageId?: string;
  raw?: unknown;
}

/** Chats with an inline recovery running; cleared when each recovery ends. */
const recoveringChats = new Set<string>();

export const recoverInlineTargets = createAsyncThunk<
  InlinePayload,
  { chatId: unknown; inlineMessageId: unknown; includeJobs?: boolean },
  { state: TimelineRoot; rejectValue: string }
>(
  'chatMessages/recoverInlineTargets',
  async (arg, { signal, rejectWithValue }) => {
    const chatId = toSessionKey(arg.chatId);
    const inlineMessageId = String(arg.inlineMessageId ?? '').trim();
    recoveringChats.add(chatId);
    try {
      if (!inlineMessageId) return rejectWithValue(TIMELINE_TEXTS.inlineMessageIdEmpty);
      const answer = await inlineTargetsState(
        { session_id: chatId, inline_message_id: inlineMessageId, include_jobs: arg.includeJobs ? 1 : 0, limit: 200 },
        { suppressErrorAlert: true, signal },
      );
      const items = inlineItemsOf(answer);
      return { chatId, items, messages: inlineMessagesOf(items) };
    } catch (error) {
      return rejectWithValue(failureOf(error, TIMELINE_TEXTS.recoverFailed, signal));
    } finally {
      recoveringChats.delete(chatId);
    }
  },
  {
    condition: (arg, { getState }) => {
      const chatId = toSessionKey(arg.chatId);
      if (!chatId || recoveringChats.has(chatId)) return false;
      return !Object.values(getState().chatMessages.views).some(
        (view) => view.chatId === chatId && view.status === 'loading',
      );
    },
  },
);

export interface ChooseArg {
  chatId: unknown;
  inlineQueryId?: unknown;
  resultId: unknown;
  inlineMessageId: unknown;
  query?: unknown;
  result?: unknown;
  meta?: AnyRecord;
}

export const chooseInlineResult = createAsyncThunk<
  InlinePayload,
  ChooseArg,
  { state: TimelineRoot; rejectValue: string }
>(
  'chatMessages/chooseInlineResult',
  async (arg, { signal, rejectWithValue }) => {
    const chatId = toSessionKey(arg.chatId);
    const resultId = String(arg.resultId ?? '').trim();
    const inlineMessageId = String(arg.inlineMessageId ?? '').trim();
    const inlineQueryId = String(arg.inlineQueryId ?? '').trim();
    const meta = asRecord(arg.meta) ?? {};
    try {
      const raw = await inlineResultChosen(
        {
          session_id: chatId,
          inline_query_id: inlineQueryId,
          result_id: resultId,
          inline_message_id: inlineMessageId,
          query: arg.query,
          result: arg.result,
          bot_code: meta.bot_code,
          inline_bot_code: inlineBotCodeOf(meta),
          meta,
        },
        { suppressErrorAlert: true, signal },
      );
      let items = inlineItemsOf(raw);
      let messages = inlineMessagesOf(items);
      if (!messages.length) {
        const state = await inlineTargetsState(
          { session_id: chatId, inline_message_id: inlineMessageId, include_jobs: 0, limit: 20 },
          { suppressErrorAlert: true, signal },
        );
        items = inlineItemsOf(state);
        messages = inlineMessagesOf(items);
      }
      if (!messages.length) {
        const card = localInlineCard(arg);
        if (card) messages = [card];
      }
      return { chatId, items, messages, resultId, inlineQueryId, inlineMessageId, raw };
    } catch (error) {
      return rejectWithValue(failureOf(error, TIMELINE_TEXTS.chooseFailed, signal));
    }
  },
  {
    condition: (arg) =>
      Boolean(toSessionKey(arg.chatId)) &&
      String(arg.resultId ?? '').trim() !== '' &&
      String(arg.inlineMessageId ?? '').trim() !== '',
  },
);

function takeInlineMessages(state: ChatMessagesState, payload: InlinePayload): void {
  const { chatId } = payload;
  const incoming = payload.messages.filter(
    (m) => Number.isFinite(Number(m.id)) && !isRemoved(state, chatId, Number(m.id)),
  );
  const incomingInlineIds = new Set(incoming.map(inlineMessageIdOf).filter(Boolean));
  for (const loaded of loadedMessages(state)) {
    if (isLocalInlineCard(loaded) && incomingInlineIds.has(inlineMessageIdOf(loaded))) {
      removeEverywhere(state, Number(loaded.id));
    }
  }
  const serverInlineIds = new Set(
    loadedMessages(state)
      .filter((loaded) => !isLocalInlineCard(loaded))
      .map(inlineMessageIdOf)
      .filter(Boolean),
  );
  const ids: number[] = [];
  for (const raw of incoming) {
    if (isLocalInlineCard(raw) && serverInlineIds.has(inlineMessageIdOf(raw))) continue;
    const message = matchEcho(state, chatId, prepareIncoming(state, raw), false);
    upsert(state, message);
    ids.push(Number(message.id));
  }
  for (const view of viewsOfChat(state, chatId)) {
    if (isEmptyFilter(view.query)) setViewIds(view, mergeIds(state, view.ids, ids));
  }
}

export function addInlineCases(builder: ActionReducerMapBuilder<ChatMessagesState>): void {
  builder
    .addCase(recoverInlineTargets.fulfilled, (state, action) => takeInlineMessages(state, action.payload))
    .addCase(chooseInlineResult.fulfilled, (state, action) => takeInlineMessages(state, action.payload));
}
