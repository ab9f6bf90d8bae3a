import { openMetaOf, setRowPinned } from './rowActions';

it('unpinning asks first: a cancelled question leaves the row pinned; pinning asks nothing', async () => {
  const patch = vi.fn(() => Promise.resolve());
  const cancel = vi.fn(() => Promise.resolve(false));
  expect(await setRowPinned('SESSION-1', false, 'Анна', patch, cancel)).toBe(false);
  expect(cancel).toHaveBeenCalledWith('Анна');
  expect(patch).not.toHaveBeenCalled();

  const agree = vi.fn(() => Promise.resolve(true));
  expect(await setRowPinned('SESSION-1', false, 'Анна', patch, agree)).toBe(true);
  expect(patch).toHaveBeenCalledWith('SESSION-1', { is_pinned: false });

  const never = vi.fn(() => Promise.resolve(false));
  await setRowPinned('SESSION-2', true, 'Борис', patch, never);
  expect(never).not.toHaveBeenCalled();
  expect(patch).toHaveBeenLastCalledWith('SESSION-2', { is_pinned: true });
});

it('the open meta of the self chat carries its record and no users; others the last message id', () => {
  const self = openMetaOf({ is_self_chat: true, users: [{ id: 1 }], person_aggregate: { person_id: 3 } }, 'Избранное');
  expect(self).toMatchObject({
    is_self_chat: true,
    chat_kind: 'favorites',
    conversation_kind: 'favorites',
    users: [],
    person_aggregate: null,
    chatName: 'Избранное',
  });
  const other = openMetaOf(
    {
      type: 'private',
      unread: { last_chat_message_id: 0 },
      lastMessage: { chat_message_id: 44 },
      bot_service_code: 'x',
    },
    'Анна',
  );
  expect(other).toMatchObject({ last_chat_message_id: 44, bot_service_code: 'x', chatName: 'Анна' });
  expect(other).not.toHaveProperty('bot_runtime');
});
