import {
  buildDisplayRows,
  channelKeyOf,
  displayUnreadSummary,
  emptyTextOf,
  visibleRows,
  type DisplayOptions,
} from './displayRows';

const base: DisplayOptions = {
  searching: false,
  searchText: '',
  listLoading: false,
  searchFieldOpen: false,
  channelType: '',
  grouping: true,
  expandedGroups: new Set(),
};

const customerChat = (key: string, extra: Record<string, unknown> = {}) => ({
  session_id: key,
  id: key,
  type: 'private',
  users: [
    { person_id: 7, role: 'operator' },
    { person_id: 21, role: 'customer', user_name: 'Анна' },
  ],
  ...extra,
});

it('a customer with three chats is one row with a related toggle of 2; expanded, rails first and last', () => {
  const rows = [
    customerChat('SESSION-1'),
    customerChat('SESSION-2', { unread: { count: 1 } }),
    customerChat('SESSION-3'),
  ];
  const collapsed = buildDisplayRows(rows as never, base);
  expect(collapsed).toHaveLength(1);
  expect(collapsed[0]).toMatchObject({ key: 'regular|person:21|primary', related: { count: 2, unread: true } });

  const expanded = buildDisplayRows(rows as never, { ...base, expandedGroups: new Set(['person:21']) });
  expect(expanded.map((row) => [row.key, row.rail])).toEqual([
    ['regular|person:21|primary', undefined],
    ['regular|person:21|related:1', 'first'],
    ['regular|person:21|related:2', 'last'],
  ]);
});

it('group chats and private chats with a bot are never grouped by customer', () => {
  const rows = [
    customerChat('SESSION-1', { type: 'group' }),
    customerChat('SESSION-2', { type: 'group' }),
    customerChat('SESSION-3', { bot_service_code: 'helper' }),
    customerChat('SESSION-4', {
      users: [
        { person_id: 21, role: 'customer' },
        { person_id: 9, role: 'bot' },
      ],
    }),
  ];
  expect(buildDisplayRows(rows as never, base).map((row) => row.groupKey)).toEqual([
    'session:SESSION-1',
    'session:SESSION-2',
    'session:SESSION-3',
    'session:SESSION-4',
  ]);
});

it('pinned rows form their own section outside search; searching puts all in one and the self chat first', () => {
  const rows = [
    customerChat('SESSION-1'),
    { session_id: 'SESSION-2', list_prefs: { is_pinned: true }, type: 'group' },
    { session_id: 'SESSION-SELF', is_self_chat: true },
  ];
  expect(buildDisplayRows(rows as never, base).map((row) => row.section)).toEqual(['pinned', 'regular', 'regular']);
  const searching = { ...base, searching: true, grouping: false };
  const shown = buildDisplayRows(visibleRows(rows as never, searching), searching);
  expect(shown.map((row) => row.row.session_id)).toEqual(['SESSION-SELF', 'SESSION-1', 'SESSION-2']);
  expect(new Set(shown.map((row) => row.section))).toEqual(new Set(['regular']));
});

it.each([
  [{ providerCode: 'telegram/botapi' }, 'telegram:botapi'],
  [{ providerCode: 'widget' }, 'web'],
  [{}, 'web'],
  [{ providerCode: 'whatsapp', providerProvider: 'WAAPI' }, 'whatsapp:waapi'],
  [{ transport_route: { channel: 'vk' } }, 'vk'],
])('channel key of %j is %s', (row, key) => expect(channelKeyOf(row)).toBe(key));

it('the unread summary counts the shown rows; with none it is the hook summary', () => {
  const rows = [{ unread: { count: 120 } }, { unread: { count: 0, manually_marked: true } }, { unread: {} }];
  expect(displayUnreadSummary(rows, null, '')).toMatchObject({
    chats_count: 2,
    messages_count: 120,
    messages_count_capped: '99+',
  });
  const hook = { chats_count: 4 };
  expect(displayUnreadSummary([], hook, '')).toBe(hook);
  expect(displayUnreadSummary([], hook, 'telegram')).toBeNull();
});

it('empty texts', () => {
  const options = {
    view: 'chats',
    channelType: '',
    isUser: true,
    compact: false,
    selectionMode: false,
    featuredReported: true,
    featuredCount: 0,
  };
  expect(emptyTextOf({ ...options, view: 'groups' })).toBe('Групп не найдено');
  expect(emptyTextOf({ ...options, channelType: 'vk' })).toBe('Диалогов в этом канале нет');
  expect(emptyTextOf(options)).toBe('Диалогов нет');
  expect(emptyTextOf({ ...options, isUser: false, featuredReported: false })).toBe('');
});
