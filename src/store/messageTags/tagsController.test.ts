import { toTagRecord, type MessageTagsApi, type TagRecord } from '../../api/messageTags';
import { createTagsController } from './tagsController';
import { createTagsStore, selectAllTags } from './tagsState';

const tag = (id: number, name: string, scope = 'private', extra: Record<string, unknown> = {}): TagRecord =>
  toTagRecord({ id, name, scope, owner_person_id: 7, title: null, color: null, ...extra })!;

/** A recording fake of the tag methods, over a small server-side model. */
function fakeApi(initial: TagRecord[] = [], messageTags: Record<string, number[]> = {}) {
  const calls: string[] = [];
  const tags = new Map(initial.map((t) => [t.id, t]));
  const onMessage = new Map(Object.entries(messageTags));
  let nextId = 100;
  const api: MessageTagsApi & { failDelete?: boolean; failSave?: boolean; failList?: string } = {
    async listSessionTags(sessionId) {
      calls.push(`list ${sessionId}`);
      if (api.failList) throw new Error(api.failList);
      return { tags: [...tags.values()], facets: [...tags.keys()].map((id) => ({ tag_id: id, messages_count: 2 })) };
    },
    async getMessageTags(_sessionId, messageId) {
      calls.push(`get ${messageId}`);
      return (onMessage.get(String(messageId)) ?? []).map((id) => tags.get(id)!);
    },
    async patchMessageTags(_sessionId, messageId, add, remove) {
      calls.push(`patch ${messageId} +${add.join(',')} -${remove.join(',')}`);
      const ids = (onMessage.get(String(messageId)) ?? []).filter((id) => !remove.includes(id));
      onMessage.set(String(messageId), [...ids, ...add]);
      return onMessage.get(String(messageId))!.map((id) => tags.get(id)!);
    },
    async saveTag(body) {
      calls.push(`save ${JSON.stringify(body)}`);
      if (api.failSave) throw new Error('save failed');
      const id = body.id ?? nextId++;
      const saved = tag(id, String(body.name ?? tags.get(id)?.name), String(body.scope ?? tags.get(id)?.scope), {
        title: body.title ?? null,
        color: body.color ?? null,
        is_active: body.is_active,
      });
      tags.set(id, saved);
      return saved;
    },
    async deleteTag(id) {
      calls.push(`delete ${id}`);
      if (api.failDelete) throw new Error('HTTP 500 Internal Server Error');
    },
  };
  return { api, calls };
}

async function opened(api: MessageTagsApi, sessionId = 'S1') {
  const store = createTagsStore();
  const controller = createTagsController(api, store);
  controller.openChat(sessionId);
  await vi.waitFor(() => expect(store.getState().loadingList).toBe(false));
  return { store, controller };
}

describe('message tags controller', () => {
  test('a bot address loads no tags', async () => {
    const { api, calls } = fakeApi([tag(1, 'a')]);
    const { store } = await opened(api, '@support_bot-2:S9');
    expect(calls).toEqual([]);
    expect(selectAllTags(store.getState())).toEqual([]);
  });

  test('the list fills the tags and counts; a "chat not found" failure leaves it empty quietly', async () => {
    const { api } = fakeApi([tag(2, 'Яблоко'), tag(1, 'арбуз'), tag(3, 'old', 'global', { is_active: 0 })]);
    const { store } = await opened(api);
    expect(selectAllTags(store.getState()).map((t) => t.name)).toEqual(['арбуз', 'Яблоко']);
    expect(store.getState().usage).toEqual({ 1: 2, 2: 2, 3: 2 });

    api.failList = 'Чат не найден';
    const warn = vi.spyOn(console, 'warn').mockImplementation(() => undefined);
    const again = await opened(api);
    expect(selectAllTags(again.store.getState())).toEqual([]);
    expect(warn).not.toHaveBeenCalled();
  });

  test('attaching a tag the message already has sends nothing; detaching counts down', async () => {
    const { api, calls } = fakeApi([tag(1, 'a'), tag(2, 'b')], { '10': [1] });
    const { store, controller } = await opened(api);
    await controller.attachExistingTag(10, 1);
    expect(calls).toEqual(['list S1', 'get 10']);
    await controller.attachExistingTag(10, 2);
    await controller.detachTag(10, 1);
    expect(calls.slice(2)).toEqual(['patch 10 +2 -', 'patch 10 + -1']);
    expect(store.getState().byMessage['10'].map((t) => t.id)).toEqual([2]);
    expect(store.getState().usage).toEqual({ 1: 1, 2: 3 });
  });

  test.each([
    ['attach', true, [1], [1, 2], { 1: 2, 2: 3 }],
    ['detach', false, [1, 2], [2], { 1: 1, 2: 2 }],
  ])(
    '%s shows at once and takes the change back when the backend refuses',
    async (_name, attach, start, shown, counts) => {
      const { api } = fakeApi([tag(1, 'a'), tag(2, 'b')], { '10': start });
      const { store, controller } = await opened(api);
      await controller.ensureMessageTagsLoaded(10);
      let refuse: (error: Error) => void = () => undefined;
      api.patchMessageTags = () => new Promise((_resolve, reject) => (refuse = reject));
      const change = attach ? controller.attachExistingTag(10, 2) : controller.detachTag(10, 1);
      await vi.waitFor(() => expect(store.getState().byMessage['10'].map((t) => t.id)).toEqual(shown));
      expect(store.getState().usage).toEqual(counts);
      refuse(new Error('HTTP 500 Internal Server Error'));
      await expect(change).rejects.toThrow('HTTP 500');
      expect(store.getState().byMessage['10'].map((t) => t.id)).toEqual(start);
      expect(store.getState().usage).toEqual({ 1: 2, 2: 2 });
    },
  );

  test('detaching the last message of a tag stops its count at 0', async () => {
    const { api } = fakeApi([tag(1, 'a')], { '10': [1] });
    const { store, controller } = await opened(api);
    store.dispatch({ type: 'listLoaded', tags: [tag(1, 'a')], facets: [{ tag_id: 1, messages_count: 0 }] });
    await controller.detachTag(10, 1);
    expect(store.getState().usage[1]).toBe(0);
  });

  test('one load per message while it runs', async () => {
    const { api, calls } = fakeApi([tag(1, 'a')], { '10': [1] });
    const { controller } = await opened(api);
    await Promise.all([controller.ensureMessageTagsLoaded(10), controller.ensureMessageTagsLoaded(10)]);
    await controller.ensureMessageTagsLoaded(10);
    expect(calls.filter((call) => call.startsWith('get'))).toEqual(['get 10']);
  });

  test('a name with "#", capitals and two blanks finds the private tag; in another scope it creates one', async () => {
    const { api, calls } = fakeApi([tag(1, 'важный_клиент', 'private')]);
    const { store, controller } = await opened(api);
    expect(await controller.upsertAndAttachTag({ messageId: 10, name: '#Важный  Клиент', scope: 'private' })).toBe(1);
    expect(calls.some((call) => call.startsWith('save'))).toBe(false);
    const created = await controller.upsertAndAttachTag({ messageId: 10, name: '#Важный  Клиент', scope: 'global' });
    expect(created).toBe(100);
    expect(calls).toContain('save {"scope":"global","name":"Важный_Клиент","title":null,"color":null,"is_active":1}');
    expect(store.getState().byMessage['10'].map((t) => t.id)).toEqual([1, 100]);
  });

  test('a changed colour is saved before attaching, and replaces the tag everywhere', async () => {
    const { api, calls } = fakeApi([tag(1, 'a', 'private', { color: 'red', title: 'A' })], { '10': [1] });
    const { store, controller } = await opened(api);
    await controller.ensureMessageTagsLoaded(10);
    await controller.upsertAndAttachTag({ messageId: 11, name: 'a', scope: 'private', color: 'green' });
    expect(calls).toContain('save {"id":1,"scope":"private","title":"A","color":"green","is_active":1}');
    expect(store.getState().byMessage['10'][0].color).toBe('green');
    expect(store.getState().tags[1].color).toBe('green');
  });

  test('a failed delete whose deactivation succeeds still removes the tag everywhere', async () => {
    const { api, calls } = fakeApi([tag(1, 'a'), tag(2, 'b')], { '10': [1, 2] });
    api.failDelete = true;
    const { store, controller } = await opened(api);
    await controller.ensureMessageTagsLoaded(10);
    controller.setActiveTagId(1);
    expect(await controller.deleteTag(1)).toBe(true);
    expect(calls.slice(-2)).toEqual(['delete 1', 'save {"id":1,"is_active":0}']);
    const state = store.getState();
    expect([state.activeTagId, state.usage[1], state.byMessage['10'].map((t) => t.id)]).toEqual([null, undefined, [2]]);
    expect(selectAllTags(state).map((t) => t.id)).toEqual([2]);
    api.failSave = true;
    expect(await controller.deleteTag(2)).toBe(false);
  });

  test('answers for a chat that was left are dropped', async () => {
    const { api } = fakeApi([tag(1, 'a')], { '10': [1] });
    const { store, controller } = await opened(api);
    const loading = controller.ensureMessageTagsLoaded(10);
    controller.openChat('S2');
    await loading;
    expect(store.getState().byMessage).toEqual({});
  });

  test('ingest takes valid tags of messages with numeric ids', async () => {
    const { api } = fakeApi();
    const { store, controller } = await opened(api);
    controller.ingestMessageTagsFromMessages([
      {
        id: 5,
        tags: [
          { id: 1, scope: 'global', name: 'x' },
          { id: 'bad', scope: 'global', name: 'y' },
        ],
      },
      { id: '6', tags: [{ id: 2, scope: 'global', name: 'z' }] },
      { id: 7 },
    ]);
    expect(Object.keys(store.getState().byMessage)).toEqual(['5']);
    expect(selectAllTags(store.getState()).map((t) => t.name)).toEqual(['x']);
    const before = store.getState();
    controller.ingestMessageTagsFromMessages([{ id: 8 }]);
    expect(store.getState()).toBe(before);
  });

  test('updateTag without a chat fails with "No sessionId"', async () => {
    const { api } = fakeApi();
    const { controller } = await opened(api, '');
    await expect(controller.updateTag({ tagId: 1, title: 'x' })).rejects.toThrow('No sessionId');
    expect(await controller.upsertAndAttachTag({ messageId: 1, name: 'x', scope: 'private' })).toBeNull();
  });
});
