// The open chat's message tags as plain state and a reducer, so every rule is tested without rendering.
import { copyDict, dictWith, dictWithout, emptyDict, wireKey, type Dict } from '../../lib/dict';
import { Emitter } from '../../lib/emitter';
import { isTagActive, mergeTag, sortTagsByDisplayName, type TagFacetLike, type TagRecord } from '../../api/messageTags';

export interface MessageTagsState {
  sessionId: string;
  tags: Record<number, TagRecord>;
  usage: Record<number, number>;
  byMessage: Record<string, TagRecord[]>;
  activeTagId: number | null;
  loadingList: boolean;
  loadingMessages: Record<string, true>;
}

export type TagsAction =
  | { type: 'reset'; sessionId: string }
  | { type: 'listLoading'; loading: boolean }
  | { type: 'listLoaded'; tags: TagRecord[]; facets: TagFacetLike[] }
  | { type: 'messageLoading'; messageId: string; loading: boolean }
  | { type: 'messageLoaded'; messageId: string; tags: TagRecord[] }
  | { type: 'messageTagsSet'; messageId: string; tags: TagRecord[] }
  | { type: 'ingested'; entries: { messageId: string; tags: TagRecord[] }[] }
  | { type: 'tagSaved'; tag: TagRecord }
  | { type: 'tagDeleted'; tagId: number }
  | { type: 'activeTag'; tagId: number | null };

// Every map is keyed by ids from the wire: prototype-less.
export function initialTagsState(sessionId = ''): MessageTagsState {
  return {
    sessionId,
    tags: emptyDict(),
    usage: emptyDict(),
    byMessage: emptyDict(),
    activeTagId: null,
    loadingList: false,
    loadingMessages: emptyDict(),
  };
}

/** Active tags join (or update) the tag list; inactive ones are never added. */
function withActive(tags: Record<number, TagRecord>, list: TagRecord[]): Record<number, TagRecord> {
  const active = list.filter(isTagActive);
  if (!active.length) return tags;
  let next = tags;
  for (const tag of active) next = dictWith(next, tag.id, mergeTag(next[tag.id], tag));
  return next;
}

export function tagsReducer(state: MessageTagsState, action: TagsAction): MessageTagsState {
  switch (action.type) {
    case 'reset':
      return initialTagsState(action.sessionId);
    case 'listLoading':
      return { ...state, loadingList: action.loading };
    case 'listLoaded': {
      let usage: Dict<number> = emptyDict();
      for (const facet of action.facets) usage = dictWith(usage, facet.tag_id, facet.messages_count ?? 0);
      return { ...state, tags: withActive(state.tags, action.tags), usage };
    }
    case 'messageLoading':
      return {
        ...state,
        loadingMessages: action.loading
          ? dictWith(state.loadingMessages, action.messageId, true as const)
          : dictWithout(state.loadingMessages, action.messageId),
      };
    case 'messageLoaded':
      return {
        ...state,
        tags: withActive(state.tags, action.tags),
        byMessage: dictWith(state.byMessage, action.messageId, action.tags),
      };
    case 'messageTagsSet': {
      const before = new Set((state.byMessage[action.messageId] ?? []).map((tag) => tag.id));
      const after = new Set(action.tags.map((tag) => tag.id));
      let usage = state.usage;
      for (const id of after) if (!before.has(id)) usage = dictWith(usage, id, (usage[id] ?? 0) + 1);
      for (const id of before) if (!after.has(id)) usage = dictWith(usage, id, Math.max(0, (usage[id] ?? 0) - 1));
      return {
        ...state,
        usage,
        tags: withActive(state.tags, action.tags),
        byMessage: dictWith(state.byMessage, action.messageId, action.tags),
      };
    }
    case 'ingested': {
      if (!action.entries.length) return state;
      let tags = state.tags;
      const byMessage = copyDict(state.byMessage);
      for (const entry of action.entries) {
        if (wireKey(entry.messageId)) byMessage[entry.messageId] = entry.tags;
        tags = withActive(tags, entry.tags);
      }
      return { ...state, tags, byMessage };
    }
    case 'tagSaved': {
      const { tag } = action;
      const tags = isTagActive(tag) ? dictWith(state.tags, tag.id, mergeTag(state.tags[tag.id], tag)) : state.tags;
      const byMessage: Record<string, TagRecord[]> = emptyDict();
      for (const [messageId, list] of Object.entries(state.byMessage)) {
        byMessage[messageId] = list.map((kept) => (kept.id === tag.id ? mergeTag(kept, tag) : kept));
      }
      return { ...state, tags, byMessage };
    }
    case 'tagDeleted': {
      const { tagId } = action;
      const kept = state.tags[tagId];
      const tags = kept ? dictWith<TagRecord>(state.tags, tagId, { ...kept, is_active: 0 }) : state.tags;
      const byMessage: Record<string, TagRecord[]> = emptyDict();
      for (const [messageId, list] of Object.entries(state.byMessage)) {
        byMessage[messageId] = list.filter((tag) => tag.id !== tagId);
      }
      const usage = dictWithout(state.usage, tagId);
      return {
        ...state,
        tags,
        byMessage,
        usage,
        activeTagId: state.activeTagId === tagId ? null : state.activeTagId,
      };
    }
    case 'activeTag':
      return { ...state, activeTagId: action.tagId };
  }
}

/** The active tags, sorted by display name in Russian collation. */
export function selectAllTags(state: MessageTagsState): TagRecord[] {
  return sortTagsByDisplayName(Object.values(state.tags).filter(isTagActive));
}

/** A tiny store over the reducer: async work always reads the current state. */
export function createTagsStore(initial: MessageTagsState = initialTagsState()) {
  let state = initial;
  const changes = new Emitter<{ change: [] }>();
  return {
    getState: () => state,
    dispatch: (action: TagsAction) => {
      const next = tagsReducer(state, action);
      if (next === state) return;
      state = next;
      changes.emit('change');
    },
    subscribe: (listener: () => void) => changes.on('change', listener),
  };
}

export type TagsStore = ReturnType<typeof createTagsStore>;
