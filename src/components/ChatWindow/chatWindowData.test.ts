import { chatWindowDataOf, isSelfChatWindow } from './chatWindowData';

const slice = (patch: Record<string, unknown>) =>
  ({ chatId: '', chatModules: [], status: 'idle', ...patch }) as Parameters<typeof chatWindowDataOf>[0];

it('status: empty, loading with a provisional record, success, error with the store text', () => {
  expect(chatWindowDataOf(slice({})).chatStatus).toBe('empty');
  const loading = chatWindowDataOf(
    slice({
      chatId: '@helper:42',
      status: 'loading',
      activeChatMeta: { session_id: '@helper:42', chatName: 'Помощник', type: 'private', users: [{ id: 1 }] },
    }),
  );
  expect(loading.chatStatus).toBe('loading');
  expect(loading.chatData).toMatchObject({
    __provisional: true,
    session_id: '@helper:42',
    session_meta: { chat_name: 'Помощник', bot_service_code: 'helper' },
    participants: [{ id: 1 }],
  });
  expect(loading.modeData).toMatchObject({ bot_service_code: 'helper', mode: '' });
  expect(loading.showSidebarSkeleton).toBe(true);

  const success = chatWindowDataOf(slice({ chatId: 'SESSION-1', chatWindow: { session_id: 'SESSION-1' } }));
  expect(success.chatStatus).toBe('success');
  expect(success.sessionId).toBe('SESSION-1');

  const failed = chatWindowDataOf(slice({ chatId: 'SESSION-1', status: 'failed', error: 'Чат не найден' }));
  expect(failed.chatStatus).toBe('error');
  expect(failed.error).toEqual({ message: 'Чат не найден' });
});

it('a meta of another chat gives no provisional record; a stale record previews the side panel', () => {
  const data = chatWindowDataOf(
    slice({
      chatId: 'SESSION-2',
      status: 'loading',
      activeChatMeta: { session_id: 'SESSION-1' },
      staleChatWindow: { session_id: 'SESSION-1' },
      staleActiveChatMeta: { session_id: 'SESSION-1', type: 'group' },
    }),
  );
  expect(data.chatData).toBeNull();
  expect(data.isSidebarStale).toBe(true);
  expect(data.sidebarMeta).toMatchObject({ type: 'group' });
});

it.each([
  [{ is_self_chat: 'yes' }, null, true],
  [{ session_meta: { chat_kind: ' Favorites ' } }, null, true],
  [{}, { chatKind: 'self_chat' }, true],
  [{ self_chat: { root_context_key: 'self_chat:7' } }, null, true],
  [{ source: 'widget' }, null, false],
  [{ chat_kind: 'private_user' }, { is_self_chat: 0 }, false],
])('self chat %#', (record, meta, expected) => expect(isSelfChatWindow(record, meta)).toBe(expected));
