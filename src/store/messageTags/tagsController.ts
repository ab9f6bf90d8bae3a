// What the tags provider does for the open chat: loading, attaching, creating, renaming and deleting tags.
// Every answer that arrives after the chat changed is dropped.
import {
  isCancelled,
  isSameTag,
  normalizeTagName,
  toTagRecords,
  type MessageTagsApi,
  type TagRecord,
  type TagScope,
} from '../../api/messageTags';
import { selectAllTags, type TagsStore } from './tagsState';

// "@" and a bot name, then ":": a bot's address, whose chat has no tags.
const BOT_ADDRESS = /^@[A-Za-z0-9_-]+:/;

function isChatNotFound(error: unknown): boolean {
  const text = (error instanceof Error ? error.message : String(error ?? '')).toLowerCase();
  return text.includes('chat not found') || text.includes('чат не найден');
}

export interface UpsertTagInput {
  messageId: string | number;
  name: string;
  scope: TagScope;
  title?: string | null;
  color?: string | null;
}

/** Loading: the chat's tag list, each message's tags once, and tags that arrive with messages. */
function createTagLoading(api: MessageTagsApi, store: TagsStore) {
  let listAbort: AbortController | null = null;
  const pending = new Map<string, Promise<void>>();
  const session = () => store.getState().sessionId;

  function openChat(sessionId: string): void {
    listAbort?.abort();
    listAbort = null;
    // Reopening the same chat (a remount) keeps what messages already brought; another chat starts empty.
    if (store.getState().sessionId !== sessionId) {
      pending.clear();
      store.dispatch({ type: 'reset', sessionId });
    }
    if (!sessionId || BOT_ADDRESS.test(sessionId)) return;
    const abort = new AbortController();
    listAbort = abort;
    store.dispatch({ type: 'listLoading', loading: true });
    api
      .listSessionTags(sessionId, abort.signal)
      .then(({ tags, facets }) => {
        if (listAbort === abort) store.dispatch({ type: 'listLoaded', tags, facets });
      })
      .catch((error: unknown) => {
        if (listAbort !== abort || isCancelled(error) || isChatNotFound(error)) return;
        console.warn('DE Zavu: метки чата не загружены', error instanceof Error ? error.message : error);
      })
      .finally(() => {
        if (listAbort === abort) {
          listAbort = null;
          store.dispatch({ type: 'listLoading', loading: false });
        }
      });
  }

  function close(): void {
    listAbort?.abort();
    listAbort = null;
  }

  /** Loads a message's tags once; a load already running is shared. */
  function ensureMessageTagsLoaded(messageId: string | number): Promise<void> {
    const sessionId = session();
    const key = String(messageId);
    if (!sessionId || store.getState().byMessage[key]) return Promise.resolve();
    const running = pending.get(key);
    if (running) return running;
    store.dispatch({ type: 'messageLoading', messageId: key, loading: true });
    const load = api
      .getMessageTags(sessionId, messageId)
      .then(
        (tags) => {
          if (session() === sessionId) store.dispatch({ type: 'messageLoaded', messageId: key, tags });
        },
        (error: unknown) => {
          if (session() !== sessionId) return;
          if (isChatNotFound(error)) store.dispatch({ type: 'messageLoaded', messageId: key, tags: [] });
          else throw error;
        },
      )
      .finally(() => {
        if (pending.get(key) === load) pending.delete(key);
        if (session() === sessionId) store.dispatch({ type: 'messageLoading', messageId: key, loading: false });
      });
    pending.set(key, load);
    return load;
  }

  function ingestMessageTagsFromMessages(messages: unknown): void {
    if (!Array.isArray(messages)) return;
    const entries: { messageId: string; tags: TagRecord[] }[] = [];
    for (const message of messages) {
      const source = message as { id?: unknown; tags?: unknown } | null;
      if (!source || typeof source.id !== 'number' || !Number.isFinite(source.id) || !Array.isArray(source.tags))
        continue;
      entries.push({ messageId: String(source.id), tags: toTagRecords(source.tags) });
    }
    store.dispatch({ type: 'ingested', entries });
  }

  return { openChat, close, ensureMessageTagsLoaded, ingestMessageTagsFromMessages };
}

/** Changes: attaching and detaching a message's tags, creating, renaming and deleting tags. */
function createTagEditing(
  api: MessageTagsApi,
  store: TagsStore,
  ensureMessageTagsLoaded: (messageId: string | number) => Promise<void>,
) {
  const session = () => store.getState().sessionId;
  const tagsOf = (key: string) => store.getState().byMessage[key] ?? [];

  // The message shows the change at once; the answer's list then replaces it, and a failure takes back only this
  // one change (another change of the same message may have landed meanwhile).
  async function changeTag(messageId: string | number, tagId: number, attach: boolean): Promise<void> {
    const sessionId = session();
    if (!sessionId) return;
    await ensureMessageTagsLoaded(messageId);
    if (session() !== sessionId) return;
    const key = String(messageId);
    const before = tagsOf(key);
    const at = before.findIndex((tag) => tag.id === tagId);
    if (at >= 0 === attach) return;
    const removed = before[at];
    const known = store.getState().tags[tagId];
    if (!attach) store.dispatch({ type: 'messageTagsSet', messageId: key, tags: before.filter((_, i) => i !== at) });
    else if (known) store.dispatch({ type: 'messageTagsSet', messageId: key, tags: [...before, known] });
    let tags: TagRecord[];
    try {
      tags = await api.patchMessageTags(sessionId, messageId, attach ? [tagId] : [], attach ? [] : [tagId]);
    } catch (error) {
      if (session() === sessionId) {
        const now = tagsOf(key);
        const has = now.some((tag) => tag.id === tagId);
        if (attach && has) {
          store.dispatch({ type: 'messageTagsSet', messageId: key, tags: now.filter((tag) => tag.id !== tagId) });
        } else if (!attach && !has) {
          const back = [...now];
          back.splice(Math.min(at, back.length), 0, removed);
          store.dispatch({ type: 'messageTagsSet', messageId: key, tags: back });
        }
      }
      throw error;
    }
    if (session() === sessionId) store.dispatch({ type: 'messageTagsSet', messageId: key, tags });
  }

  const attachExistingTag = (messageId: string | number, tagId: number) => changeTag(messageId, tagId, true);
  const detachTag = (messageId: string | number, tagId: number) => changeTag(messageId, tagId, false);

  function saved(sessionId: string, tag: TagRecord | null): void {
    if (tag && session() === sessionId) store.dispatch({ type: 'tagSaved', tag });
  }

  async function upsertAndAttachTag(input: UpsertTagInput): Promise<number | null> {
    const sessionId = session();
    const name = normalizeTagName(input.name);
    if (!sessionId || !name) return null;
    const given = (value: string | null | undefined): value is string => typeof value === 'string';
    const existing = selectAllTags(store.getState()).find((tag) => isSameTag(tag, { name, scope: input.scope }));
    if (existing) {
      const colorChanged = given(input.color) && input.color !== existing.color;
      const titleChanged = given(input.title) && input.title !== existing.title;
      if (colorChanged || titleChanged) {
        saved(
          sessionId,
          await api.saveTag({
            id: existing.id,
            scope: existing.scope,
            title: given(input.title) ? input.title : existing.title,
            color: given(input.color) ? input.color : existing.color,
            is_active: 1,
          }),
        );
      }
      await attachExistingTag(input.messageId, existing.id);
      return existing.id;
    }
    const created = await api.saveTag({
      scope: input.scope,
      name,
      title: input.title ?? null,
      color: input.color ?? null,
      is_active: 1,
    });
    if (!created) return null;
    saved(sessionId, created);
    await attachExistingTag(input.messageId, created.id);
    return created.id;
  }

  async function updateTag(input: { tagId: number; title?: string | null; color?: string | null }) {
    const sessionId = session();
    if (!sessionId) throw new Error('No sessionId');
    const kept = store.getState().tags[input.tagId];
    const tag = await api.saveTag({
      id: input.tagId,
      title: input.title ?? kept?.title ?? null,
      color: input.color ?? kept?.color ?? null,
      is_active: 1,
    });
    saved(sessionId, tag);
    return tag;
  }

  async function deleteTag(tagId: number): Promise<boolean> {
    const sessionId = session();
    if (!sessionId) return false;
    try {
      await api.deleteTag(tagId);
    } catch {
      try {
        await api.saveTag({ id: tagId, is_active: 0 });
      } catch {
        return false;
      }
    }
    if (session() === sessionId) store.dispatch({ type: 'tagDeleted', tagId });
    return true;
  }

  return { attachExistingTag, detachTag, upsertAndAttachTag, updateTag, deleteTag };
}

export function createTagsController(api: MessageTagsApi, store: TagsStore) {
  const loading = createTagLoading(api, store);
  return {
    ...loading,
    ...createTagEditing(api, store, loading.ensureMessageTagsLoaded),
    setActiveTagId: (tagId: number | null) => store.dispatch({ type: 'activeTag', tagId }),
  };
}

export type TagsController = ReturnType<typeof createTagsController>;
