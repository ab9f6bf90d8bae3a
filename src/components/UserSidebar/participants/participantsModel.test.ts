import { groupParticipantsOf, outsideMembersOf, userSearchEntriesOf } from '../../../api/decoders/groupMembers';
import {
  asksMixedQuestion,
  badgesOf,
  isMixedGroup,
  memberRightsOf,
  outsideNameOf,
  outsideSubtitleOf,
  parseTtl,
  restrictBody,
  rowMenuOf,
  splitHits,
} from './participantsModel';

const members = (...list: object[]) => groupParticipantsOf({ participants_all: list }, null);
const operator = { identity_id: 1, person_id: 7, user_name: 'Оператор', role: 'operator', acl_role_code: 'owner' };
const customer = (id: number, extra = {}) => ({
  identity_id: id,
  person_id: id,
  user_name: `Клиент ${id}`,
  role: 'customer',
  ...extra,
});

describe('the mixed-group rule', () => {
  it.each([
    ['one operator, one customer: adding a customer asks', [operator, customer(2)], 'customer', true, false],
    ['one operator, one customer: adding an operator does not', [operator, customer(2)], 'operator', false, false],
    ['no operator: no question', [customer(2)], 'customer', false, false],
    ['two customers and an operator are mixed already', [operator, customer(2), customer(3)], 'customer', true, true],
    [
      'a banned and an inactive customer do not count',
      [operator, customer(2), customer(3, { is_banned: 1 }), customer(4, { active: 0 })],
      'customer',
      true,
      false,
    ],
    [
      'an admin counts as an operator',
      [{ ...operator, role: 'admin' }, customer(2), customer(3)],
      'operator',
      false,
      true,
    ],
  ] as const)('%s', (_case, list, role, asks, mixed) => {
    const group = members(...list);
    expect(asksMixedQuestion(group, role, true)).toBe(asks);
    expect(isMixedGroup(group)).toBe(mixed);
  });

  it('asks nothing outside a group', () => {
    expect(asksMixedQuestion(members(operator, customer(2)), 'customer', false)).toBe(false);
  });
});

describe('who may do what', () => {
  const caps = (manageMembers: boolean, manageRoles: boolean) => ({ manageMembers, manageRoles });
  const groupAdmin = memberRightsOf({ me: { acl_role_code: 'admin' }, capabilities: caps(true, true) });
  const globalAdmin = memberRightsOf({
    me: { acl_role_code: 'member' },
    global: { is_admin: 1 },
    capabilities: caps(true, true),
  });
  const owner = memberRightsOf({ me: { acl_role_code: 'OWNER' }, capabilities: caps(true, true) });
  const viewer = memberRightsOf({ me: { acl_role_code: 'member' }, capabilities: caps(false, false) });
  const [ownerRow, customerRow, bannedRow, nameless] = members(
    operator,
    customer(2, { acl_role_code: 'restricted', is_muted: 1 }),
    customer(3, { acl_role_code: 'banned' }),
    { user_name: 'Без id', role: 'customer' },
  );

  it('roles and ownership need the roles capability and the owner or a global administrator', () => {
    expect([groupAdmin, globalAdmin, owner, viewer].map((rights) => rights.ownerActions)).toEqual([
      false,
      true,
      true,
      false,
    ]);
    expect([groupAdmin, viewer].map((rights) => rights.seesEveryone)).toEqual([true, false]);
  });

  it.each([
    ["the owner's row for a group administrator", ownerRow, groupAdmin, null],
    [
      "the owner's row for a global administrator",
      ownerRow,
      globalAdmin,
      { actions: ['mute', 'ban', 'remove'], noRights: false, roles: null },
    ],
    [
      'a muted, restricted member for the owner',
      customerRow,
      owner,
      { actions: ['unmute', 'ban', 'remove'], noRights: false, roles: 'restricted' },
    ],
    [
      'a banned member for the owner: no roles',
      bannedRow,
      owner,
      { actions: ['mute', 'unban', 'remove'], noRights: false, roles: null },
    ],
    ['any member for a viewer', customerRow, viewer, { actions: [], noRights: true, roles: null }],
    ['a member without an identity', nameless, owner, null],
  ] as const)('%s', (_case, member, rights, expected) => {
    expect(rowMenuOf(member, rights)).toEqual(expected);
  });

  it('words the badges and names a member without a name by its identity', () => {
    const [row] = members(
      customer(5, { is_muted: 1, muted_until: '2026-02-01 10:00', mute_reason: 'спам', is_banned: 1 }),
    );
    expect(badgesOf(row).map((badge) => [badge.text, badge.title])).toEqual([
      ['Мут (до 2026-02-01 10:00)', 'спам'],
      ['Бан (навсегда)', undefined],
    ]);
  });
});

describe('search results', () => {
  const group = members(operator, customer(21), { identity_id: 40, user_name: 'Бот склада', role: 'bot' });
  it('splits bots from users and leaves out those already in the group', () => {
    const entries = userSearchEntriesOf({
      data: [
        { id: '42', kind: 'bot', name: 'Помощник' },
        { id: '@shop_bot', name: 'Магазин' },
        { id: '40', kind: 'bot', name: 'Бот склада' },
        { id: 21, person_id: 21, name: 'Уже в группе' },
        { id: '33', name: 'Новый', role: 'customer' },
        { id: 'x', name: 'Без person_id' },
        null,
      ],
    });
    const hits = splitHits(entries, group, []);
    expect(hits.bots.map((bot) => [bot.name, bot.identity])).toEqual([
      ['Помощник', 42],
      ['Магазин', null],
    ]);
    expect(hits.users.map((user) => [user.name, user.personId])).toEqual([['Новый', 33]]);
  });

  it('takes the group bots from the record when it lists them', () => {
    const entries = userSearchEntriesOf([{ id: '40', kind: 'bot', name: 'Бот склада' }]);
    expect(splitHits(entries, group, [{ identity_id: 77 }]).bots).toHaveLength(1);
  });
});

describe('mute and ban inputs', () => {
  it.each([
    ['', { ok: true, ttl: undefined }],
    [' 3600 ', { ok: true, ttl: 3600 }],
    ['0', { ok: false }],
    ['-5', { ok: false }],
    ['abc', { ok: false }],
  ])('time limit %j', (text, expected) => {
    expect(parseTtl(text)).toEqual(expected);
  });

  it('sends the limit and the trimmed reason only when given', () => {
    expect(restrictBody('S', 5, undefined, '   ')).toEqual({ session_id: 'S', identity_id: 5 });
    expect(restrictBody('S', 5, 60, ' спам ')).toEqual({
      session_id: 'S',
      identity_id: 5,
      ttl_sec: 60,
      reason: 'спам',
    });
  });
});

describe('outside members', () => {
  it.each([
    [{ display_name: 'Ирина', username: 'irina', role: 'admin', status: 'left' }, 'Ирина', '@irina • admin • left'],
    [{ username: '@petr', status: 'active' }, '@petr', '@petr'],
    [{ external_member_id: 'tg:9' }, 'tg:9', ''],
    [{}, 'Участник', ''],
  ])('%j', (raw, name, subtitle) => {
    const [member] = outsideMembersOf({ session_meta: { external_group_members: [raw] } });
    expect(outsideNameOf(member)).toBe(name);
    expect(outsideSubtitleOf(member)).toBe(subtitle);
  });
});
