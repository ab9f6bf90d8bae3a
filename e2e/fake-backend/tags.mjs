// The Chat API's message tag methods: the tags a person sees (private ones only their owner), the tags of each
// message per chat with the usage counts, saving and deleting tags. State lives in `state.messageTags` (made on
// first use; tests may seed it through the control API as {tags, links: {chat: {message id: [tag ids]}}, nextId}).
import { chatApiUser, envelope, failure } from './http.mjs';

const PREFIX = '/api/Chat/';

function store(state) {
  state.messageTags ??= { tags: [], links: {}, nextId: 1 };
  state.messageTags.tags ??= [];
  state.messageTags.links ??= {};
  state.messageTags.nextId ??= 1;
  return state.messageTags;
}

const chatOf = (state, key) =>
  state.chats.find((chat) => chat.session_id === String(key ?? '') || String(chat.session_pk) === String(key ?? ''));

/** Private tags of other people are not seen. */
const visible = (tag, user) => tag.scope !== 'private' || tag.owner_person_id === user.person_id;
const record = (tag) => ({ ...tag });

function linksOf(tags, sessionId, messageId) {
  const bySession = (tags.links[sessionId] ??= {});
  return (bySession[String(messageId)] ??= []);
}

function messageTags(tags, sessionId, messageId, user) {
  return linksOf(tags, sessionId, messageId)
    .map((id) => tags.tags.find((tag) => tag.id === id))
    .filter((tag) => tag && visible(tag, user))
    .map(record);
}

function needChat(ctx, body) {
  const chat = chatOf(ctx.state, body.session_id);
  if (!chat) failure(ctx.res, 'Чат не найден', 'chat_not_found');
  return chat;
}

function needMessage(ctx, chat, body) {
  const id = Number(body.message_id);
  const found = (ctx.state.messages[chat.session_id] ?? []).some((message) => message.id === id);
  if (!found) failure(ctx.res, 'Сообщение не найдено', 'message_not_found');
  return found ? id : null;
}

const METHODS = {
  messageTagsListApi(ctx, body, user) {
    const chat = needChat(ctx, body);
    if (!chat) return;
    const tags = store(ctx.state);
    const list = tags.tags.filter((tag) => tag.is_active === 1 && visible(tag, user));
    const counts = new Map();
    for (const ids of Object.values(tags.links[chat.session_id] ?? {}))
      for (const id of ids) counts.set(id, (counts.get(id) ?? 0) + 1);
    const facets = list
      .filter((tag) => counts.has(tag.id))
      .map((tag) => ({ tag_id: tag.id, messages_count: counts.get(tag.id) }));
    envelope(ctx.res, { tags: list.map(record), facets });
  },
  messageTagsGetApi(ctx, body, user) {
    const chat = needChat(ctx, body);
    const id = chat && needMessage(ctx, chat, body);
    if (!id) return;
    envelope(ctx.res, { tags: messageTags(store(ctx.state), chat.session_id, id, user) });
  },
  messageTagsPatchApi(ctx, body, user) {
    const chat = needChat(ctx, body);
    const id = chat && needMessage(ctx, chat, body);
    if (!id) return;
    const tags = store(ctx.state);
    const add = Array.isArray(body.add_tag_ids) ? body.add_tag_ids.map(Number) : [];
    const remove = Array.isArray(body.remove_tag_ids) ? body.remove_tag_ids.map(Number) : [];
    for (const tagId of add) {
      const tag = tags.tags.find((candidate) => candidate.id === tagId);
      if (!tag || tag.is_active !== 1 || !visible(tag, user)) return failure(ctx.res, 'Тег не найден', 'tag_not_found');
    }
    const links = linksOf(tags, chat.session_id, id);
    const kept = links.filter((tagId) => !remove.includes(tagId));
    for (const tagId of add) if (!kept.includes(tagId)) kept.push(tagId);
    links.splice(0, links.length, ...kept);
    envelope(ctx.res, { tags: messageTags(tags, chat.session_id, id, user) });
  },
  messageTagSaveApi(ctx, body, user) {
    const tags = store(ctx.state);
    const text = (value) => (typeof value === 'string' ? value : null);
    if (body.id !== undefined) {
      const tag = tags.tags.find((candidate) => candidate.id === Number(body.id));
      if (!tag || (tag.scope === 'private' && tag.owner_person_id !== user.person_id))
        return failure(ctx.res, 'Тег не найден', 'tag_not_found');
      if ('title' in body) tag.title = text(body.title);
      if ('color' in body) tag.color = text(body.color);
      if (typeof body.scope === 'string') tag.scope = body.scope;
      if (body.is_active !== undefined) tag.is_active = Number(body.is_active) ? 1 : 0;
      return envelope(ctx.res, { tag: record(tag) });
    }
    const name = typeof body.name === 'string' ? body.name.trim() : '';
    if (!name || typeof body.scope !== 'string') return failure(ctx.res, 'Укажите название тега', 'tag_name_required');
    const tag = {
      id: tags.nextId++,
      scope: body.scope,
      owner_person_id: user.person_id,
      name,
      title: text(body.title),
      color: text(body.color),
      is_active: 1,
    };
    tags.tags.push(tag);
    envelope(ctx.res, { tag: record(tag) });
  },
  messageTagDeleteApi(ctx, body, user) {
    const tags = store(ctx.state);
    const tag = tags.tags.find((candidate) => candidate.id === Number(body.id));
    if (!tag || (tag.scope === 'private' && tag.owner_person_id !== user.person_id))
      return failure(ctx.res, 'Тег не найден', 'tag_not_found');
    tag.is_active = 0;
    for (const bySession of Object.values(tags.links))
      for (const [messageId, ids] of Object.entries(bySession))
        bySession[messageId] = ids.filter((id) => id !== tag.id);
    envelope(ctx.res, null);
  },
};

export function handleTags(ctx) {
  if (!ctx.path.startsWith(PREFIX)) return false;
  const method = METHODS[ctx.path.slice(PREFIX.length)];
  if (!method || ctx.method !== 'POST') return false;
  const user = chatApiUser(ctx);
  if (!user) return true;
  method(ctx, ctx.fields ?? {}, user);
  return true;
}
