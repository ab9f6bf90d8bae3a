// Local composer drafts: one record per chat and an index of all of them, in the active profile's storage and
// per signed-in person. Nothing here throws; without browser storage every function does nothing.
import { isStructurallyValid } from '../../../api/decoders/article';
import { EVENTS } from '../../../platform/texts';
import { asRecord, type AnyRecord } from '../../../api/records';
import { getChatRuntime } from '../../../platform/runtime/chatRuntime';
import { isProfileStorageKey, profileStorageKey, readProfileStorage } from '../../../platform/storage/profileStorage';
import { emptyDict, isReservedKey } from '../../../lib/dict';
import { localStore } from '../../../lib/storage';
import { keyboardHasButtons } from '../../BotKeyboards';

export const DRAFT_KEY_PREFIX = 'dezavu.composerDraft.v1';
export const DRAFT_INDEX_PREFIX = 'dezavu.composerDraftIndex.v1';
export const DRAFTS_CHANGED_EVENT = EVENTS.composerDraftsChanged;
export const DRAFT_FLUSH_EVENT = EVENTS.composerDraftFlush;
export const DRAFT_RESTORE_EVENT = EVENTS.composerDraftRestore;

export const DRAFT_TEXTS = {
  draft: 'Черновик',
  article: 'Статья',
  attachment: 'Вложение',
  attachments: (count: number) => `${count} вложений`,
  reply: 'Ответ на сообщение',
  keyboard: 'Кнопки',
  replyAuthor: 'Сообщение',
  quota: 'Черновик не сохранён: в хранилище браузера нет места',
} as const;

const PREVIEW_LIMIT = 120;

export interface DraftReply {
  id: number;
  chat_message_id?: number;
  userName?: string;
  userPhoto?: string;
  avatar?: string;
  text: string;
  date: string;
  files: unknown[];
}

export interface DraftRecord {
  version: 1;
  sessionId: string;
  text: string;
  article: AnyRecord | null;
  articleSendId?: string;
  gid: number;
  files: unknown[];
  replyTo: DraftReply | null;
  keyboard: AnyRecord | null;
  selectedSendAsId: string | null;
  visibleOperatorSignature: boolean;
  updatedAt: number;
}

// A type rather than an interface: the store's summaries are open records.
export type DraftIndexEntry = {
  sessionId: string;
  preview: string;
  hasText: boolean;
  hasFiles: boolean;
  hasReply: boolean;
  hasKeyboard: boolean;
  updatedAt: number;
};

export type DraftIndex = Record<string, DraftIndexEntry>;

/** What the composer hands over to be saved. */
export interface DraftState {
  sessionId: string;
  text?: string;
  article?: unknown;
  articleSendId?: string | null;
  gid?: number;
  files?: unknown[];
  replyMessage?: unknown;
  keyboard?: unknown;
  selectedSendAsId?: string | null;
  visibleOperatorSignature?: boolean;
}

// ---- keys ------------------------------------------------------------------------------------------------------

export function encodeKeyPart(value: string): string {
  try {
    return encodeURIComponent(value);
  } catch {
    return value.replace(/[^A-Za-z0-9_.:-]+/g, '_');
  }
}

function hashToken(token: string): string {
  let hash = 5381;
  for (let index = 0; index < token.length; index += 1) hash = (Math.imul(hash, 33) + token.charCodeAt(index)) >>> 0;
  return hash.toString(36);
}

function runtimeField(name: 'sessionToken' | 'storageNamespace'): string {
  try {
    const value = getChatRuntime()[name];
    return typeof value === 'string' ? value.trim() : '';
  } catch {
    return '';
  }
}

function namespace(): string | null {
  return runtimeField('storageNamespace') || null;
}

const PERSON_KEYS = ['qz_me_person_id', 'qz_person_id', 'qz_user_id', 'person_id', 'user_id'];

/** Who the drafts belong to: the signed-in person, else a hash of the session, else the profile. */
export function draftUserKey(): string {
  const ns = namespace();
  for (const key of PERSON_KEYS) {
    const value = readProfileStorage(ns, key)?.trim();
    if (value) return `person:${value}`;
  }
  const token = runtimeField('sessionToken');
  if (token) return `session:${hashToken(token)}`;
  const storage = runtimeField('storageNamespace');
  return storage ? `anonymous:${storage}` : 'anonymous';
}

export function draftStorageKey(sessionId: string, userKey = draftUserKey()): string {
  return profileStorageKey(
    namespace(),
    `${DRAFT_KEY_PREFIX}.${encodeKeyPart(userKey)}.${encodeKeyPart(sessionId.trim())}`,
  );
}

export function draftIndexKey(userKey = draftUserKey()): string {
  return profileStorageKey(namespace(), `${DRAFT_INDEX_PREFIX}.${encodeKeyPart(userKey)}`);
}

/** Whether a storage event's key belongs to the drafts of the active profile (another window wrote one). */
export function isDraftStorageEventKey(key: string | null): boolean {
  return typeof key === 'string' && isProfileStorageKey(namespace(), key, 'dezavu.composerDraft');
}

// ---- content ---------------------------------------------------------------------------------------------------

function isBlank(value: unknown): boolean {
  return typeof value !== 'string' || !value.trim();
}

const ARTICLE_TEXT_KEYS = ['text', 'source', 'formula', 'latex', 'alt', 'description', 'caption'];
const ARTICLE_MEDIA_TYPES = new Set(['image', 'img', 'video', 'audio', 'media', 'file', 'embed']);

/** Whether an article document holds anything: some text, formula source, image description or a media item. */
export function articleHasContent(article: unknown, depth = 0): boolean {
  if (depth > 40) return false;
  if (Array.isArray(article)) return article.some((item) => articleHasContent(item, depth + 1));
  const node = asRecord(article);
  if (!node) return false;
  if (ARTICLE_TEXT_KEYS.some((key) => typeof node[key] === 'string' && node[key].length > 0)) return true;
  if (typeof node.type === 'string' && ARTICLE_MEDIA_TYPES.has(node.type.toLowerCase())) return true;
  return Object.values(node).some((value) => typeof value === 'object' && articleHasContent(value, depth + 1));
}

/** Plain text of an article document: its text pieces in document order, blocks on lines of their own. */
export function articlePlainText(article: unknown, depth = 0): string {
  if (depth > 40) return '';
  if (Array.isArray(article))
    return article
      .map((item) => articlePlainText(item, depth + 1))
      .filter(Boolean)
      .join('\n');
  const node = asRecord(article);
  if (!node) return '';
  const own = typeof node.text === 'string' ? node.text : '';
  const children = ['blocks', 'content', 'children', 'items']
    .map((key) => articlePlainText(node[key], depth + 1))
    .filter(Boolean)
    .join('\n');
  return [own, children].filter(Boolean).join('\n');
}

export function isMeaningfulDraft(
  record: Pick<DraftRecord, 'text' | 'gid' | 'files' | 'replyTo' | 'keyboard' | 'article'>,
) {
  return (
    !isBlank(record.text) ||
    record.gid > 0 ||
    record.files.length > 0 ||
    record.replyTo !== null ||
    keyboardHasButtons(record.keyboard) ||
    articleHasContent(record.article)
  );
}

function shorten(text: string): string {
  const collapsed = text.replace(/\s+/g, ' ').trim();
  if (collapsed.length <= PREVIEW_LIMIT) return collapsed;
  return `${collapsed.slice(0, PREVIEW_LIMIT - 1).trim()}…`;
}

export function draftPreview(record: DraftRecord): string {
  if (!isBlank(record.text)) return shorten(record.text);
  if (articleHasContent(record.article)) return shorten(articlePlainText(record.article)) || DRAFT_TEXTS.article;
  if (record.files.length > 1) return DRAFT_TEXTS.attachments(record.files.length);
  if (record.files.length === 1 || record.gid > 0) return DRAFT_TEXTS.attachment;
  if (record.replyTo) return DRAFT_TEXTS.reply;
  if (keyboardHasButtons(record.keyboard)) return DRAFT_TEXTS.keyboard;
  return DRAFT_TEXTS.draft;
}

export function indexEntryOf(record: DraftRecord): DraftIndexEntry {
  return {
    sessionId: record.sessionId,
    preview: draftPreview(record),
    hasText: !isBlank(record.text) || articleHasContent(record.article),
    hasFiles: record.gid > 0 || record.files.length > 0,
    hasReply: record.replyTo !== null,
    hasKeyboard: keyboardHasButtons(record.keyboard),
    updatedAt: record.updatedAt,
  };
}

function optionalString(value: unknown): string | undefined {
  return typeof value === 'string' ? value : undefined;
}

function replyOf(message: unknown): DraftReply | null {
  const record = asRecord(message);
  const id = Number(record?.id);
  if (!record || !(id > 0)) return null;
  const chatMessageId = Number(record.chat_message_id);
  const reply: DraftReply = {
    id,
    text: typeof record.text === 'string' ? record.text.trim() : '',
    date: typeof record.date === 'string' ? record.date.trim() : '',
    files: Array.isArray(record.files) ? record.files.filter(Boolean) : [],
  };
  if (Number.isFinite(chatMessageId) && chatMessageId > 0) reply.chat_message_id = chatMessageId;
  for (const key of ['userName', 'userPhoto', 'avatar'] as const) {
    const value = optionalString(record[key]);
    if (value !== undefined) reply[key] = value;
  }
  return reply;
}

export function buildDraftRecord(state: DraftState, now = Date.now()): DraftRecord {
  const record: DraftRecord = {
    version: 1,
    sessionId: state.sessionId.trim(),
    text: typeof state.text === 'string' ? state.text : '',
    article: asRecord(state.article),
    gid: Number(state.gid) > 0 ? Number(state.gid) : 0,
    files: Array.isArray(state.files) ? state.files.filter(Boolean) : [],
    replyTo: replyOf(state.replyMessage),
    keyboard: asRecord(state.keyboard),
    selectedSendAsId: typeof state.selectedSendAsId === 'string' ? state.selectedSendAsId : null,
    visibleOperatorSignature: state.visibleOperatorSignature === true,
    updatedAt: now,
  };
  if (typeof state.articleSendId === 'string' && state.articleSendId) record.articleSendId = state.articleSendId;
  return record;
}

/** Whether two records hold the same draft, their save times aside (no record and an empty one are the same). */
export function sameDraftContent(a: DraftRecord | null, b: DraftRecord | null): boolean {
  const content = (record: DraftRecord | null) =>
    record && isMeaningfulDraft(record) ? JSON.stringify({ ...record, updatedAt: 0 }) : '';
  return content(a) === content(b);
}

/** The saveable state of a stored record. */
export function draftStateOf(record: DraftRecord): DraftState {
  return {
    sessionId: record.sessionId,
    text: record.text,
    article: record.article,
    articleSendId: record.articleSendId ?? null,
    gid: record.gid,
    files: record.files,
    replyMessage: record.replyTo,
    keyboard: record.keyboard,
    selectedSendAsId: record.selectedSendAsId,
    visibleOperatorSignature: record.visibleOperatorSignature,
  };
}

/** Rebuilds a stored reply as the message record the composer shows. */
export function replyMessageOf(reply: DraftReply): AnyRecord {
  return {
    ...reply,
    userName: reply.userName || DRAFT_TEXTS.replyAuthor,
    userId: 0,
    isOwn: false,
    linkPreview: false,
    sends: [],
  };
}

// ---- storage ---------------------------------------------------------------------------------------------------

function parseJson(text: string | null): unknown {
  if (text === null) return null;
  try {
    return JSON.parse(text);
  } catch {
    return null;
  }
}

function isQuotaError(error: unknown): boolean {
  const record = asRecord(error);
  const name = typeof record?.name === 'string' ? record.name : '';
  const code = Number(record?.code);
  return name === 'QuotaExceededError' || name === 'NS_ERROR_DOM_QUOTA_REACHED' || code === 22 || code === 1014;
}

let quotaListener: (() => void) | null = null;
let quotaReported = false;

/** Who learns that a draft did not fit in storage; told once per page. */
export function onDraftQuotaExceeded(listener: (() => void) | null): void {
  quotaListener = listener;
}

export function resetDraftQuotaNoticeForTests(): void {
  quotaReported = false;
}

/** Writes one key; a full storage is reported once, any other refusal is silent like the rest of page storage. */
function write(key: string, value: string): boolean {
  try {
    window.localStorage.setItem(key, value);
    return true;
  } catch (error) {
    if (isQuotaError(error) && !quotaReported) {
      quotaReported = true;
      try {
        quotaListener?.();
      } catch {
        /* the notice is best effort */
      }
    }
    return false;
  }
}

function emitChanged(index: DraftIndex): void {
  try {
    window.dispatchEvent(new CustomEvent(DRAFTS_CHANGED_EVENT, { detail: { index } }));
  } catch {
    /* no window: nobody listens */
  }
}

export function readDraftIndex(): DraftIndex {
  const parsed = asRecord(parseJson(localStore.get(draftIndexKey())));
  // Keys of a stored record: a prototype-less map, the reserved names left out.
  const index: DraftIndex = emptyDict();
  if (!parsed) return index;
  for (const [key, value] of Object.entries(parsed)) {
    if (isReservedKey(key)) continue;
    const entry = asRecord(value);
    const sessionId = typeof entry?.sessionId === 'string' ? entry.sessionId.trim() : '';
    if (!entry || !sessionId) continue;
    const flags = {
      hasText: entry.hasText === true,
      hasFiles: entry.hasFiles === true,
      hasReply: entry.hasReply === true,
      hasKeyboard: entry.hasKeyboard === true,
    };
    if (!Object.values(flags).some(Boolean)) continue;
    index[key] = {
      sessionId,
      preview: typeof entry.preview === 'string' && entry.preview ? entry.preview : DRAFT_TEXTS.draft,
      ...flags,
      updatedAt: Number.isFinite(Number(entry.updatedAt)) ? Number(entry.updatedAt) : 0,
    };
  }
  return index;
}

export function readDraft(sessionId: string): DraftRecord | null {
  const key = sessionId.trim();
  if (!key) return null;
  const parsed = asRecord(parseJson(localStore.get(draftStorageKey(key))));
  if (!parsed || parsed.version !== 1) return null;
  const record = buildDraftRecord(
    {
      sessionId: typeof parsed.sessionId === 'string' && parsed.sessionId.trim() ? parsed.sessionId : key,
      text: typeof parsed.text === 'string' ? parsed.text : '',
      // Only a well-formed article document is restored.
      article: isStructurallyValid(parsed.article) ? parsed.article : null,
      articleSendId: typeof parsed.articleSendId === 'string' ? parsed.articleSendId : null,
      gid: Number(parsed.gid) || 0,
      files: Array.isArray(parsed.files) ? parsed.files : [],
      replyMessage: parsed.replyTo,
      keyboard: parsed.keyboard,
      selectedSendAsId: typeof parsed.selectedSendAsId === 'string' ? parsed.selectedSendAsId : null,
      visibleOperatorSignature: parsed.visibleOperatorSignature === true,
    },
    Number(parsed.updatedAt) || 0,
  );
  return isMeaningfulDraft(record) ? record : null;
}

export function removeDraft(sessionId: string): void {
  const key = sessionId.trim();
  if (!key) return;
  localStore.remove(draftStorageKey(key));
  const index = readDraftIndex();
  if (!(key in index)) return;
  delete index[key];
  write(draftIndexKey(), JSON.stringify(index));
  emitChanged(index);
}

/** Saves the state; answers its index entry, or nothing when the draft was empty (removed) or not written. */
export function saveDraft(state: DraftState): DraftIndexEntry | null {
  const record = buildDraftRecord(state);
  if (!record.sessionId) return null;
  if (!isMeaningfulDraft(record)) {
    removeDraft(record.sessionId);
    return null;
  }
  if (!write(draftStorageKey(record.sessionId), JSON.stringify(record))) return null;
  const entry = indexEntryOf(record);
  const index = readDraftIndex();
  index[record.sessionId] = entry;
  write(draftIndexKey(), JSON.stringify(index));
  emitChanged(index);
  return entry;
}
