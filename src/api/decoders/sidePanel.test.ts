import { groupIdentityOf, groupParticipantsOf, metaOfSession } from './groupMembers';
import {
  attachmentItemsOf,
  attachmentsRefusalOf,
  botManageableOf,
  isSidePanelGroup,
  sidePanelRoleOf,
  sidePanelSessionIdOf,
} from './sidePanel';

describe('the side panel reads the chat', () => {
  it.each([
    [{ role: ' operator ' }, 'operator'],
    [{ role: 'admin' }, 'admin'],
    [{ role: 'owner' }, 'user'],
    [{}, 'user'],
  ])('role of %j', (record, role) => {
    expect(sidePanelRoleOf(record)).toBe(role);
  });

  it.each([
    [{ session_id: 'META' }, { session_id: 'REC' }, null, 'META'],
    [null, { session: { session_id: 'SES' }, session_id: 'REC' }, null, 'SES'],
    [null, { session_key: ' KEY ' }, null, 'KEY'],
    [null, {}, { session_id: 'MODE' }, 'MODE'],
  ])('session id of %j %j %j', (meta, record, mode, expected) => {
    expect(sidePanelSessionIdOf(meta, record, mode)).toBe(expected);
  });

  it('takes the first type present for a group, and a runtime that may be managed', () => {
    expect(isSidePanelGroup({ type: 'private' }, { type: 'group' })).toBe(false);
    expect(isSidePanelGroup(null, { session_meta: { type: 'GROUP' } })).toBe(true);
    expect(botManageableOf({ session: { bot_runtime: { can_manage: true } } }, null)).toBe(true);
    expect(botManageableOf({ bot_runtime: { can_manage: 1 } }, { can_manage: false })).toBe(false);
  });
});

describe('attachments', () => {
  it('reads the records: thumbnail, link and names as given', () => {
    const items = attachmentItemsOf({
      success: true,
      data: [
        { id: 1, type: 'img', name: 'a.png', size: '1 КБ', medium: '/m.png', url: '/a.png' },
        { id: 2, type: 'doc', file: 'relative/b.pdf', icon: '/icons/pdf.svg' },
        'junk',
        { name: 'c' },
      ],
    });
    expect(
      items.map(({ key, isImage, thumb, link, icon, size }) => ({ key, isImage, thumb, link, icon, size })),
    ).toEqual([
      { key: 'id:1', isImage: true, thumb: '/m.png', link: '/a.png', icon: '', size: '1 КБ' },
      { key: 'id:2', isImage: false, thumb: '', link: 'relative/b.pdf', icon: '/icons/pdf.svg', size: '' },
      { key: 'at:3', isImage: false, thumb: '', link: '', icon: '', size: '' },
    ]);
  });

  it.each([
    [{ success: false, err: 'Нет доступа' }, 'Нет доступа'],
    [{ success: false, error: 'denied' }, 'denied'],
    [{ success: false }, 'attachments_request_failed'],
    [{ success: true, data: [] }, null],
  ])('refusal of %j', (answer, expected) => {
    expect(attachmentsRefusalOf(answer)).toBe(expected);
  });
});

describe('group members', () => {
  it('reads the first participant list and the member fields', () => {
    const [member] = groupParticipantsOf(
      {
        session: {
          participants: [{ identityId: '9', user_name: 'Ира', role: 'Customer', online: 1, avatar: '/a.png' }],
        },
      },
      { users: [{ identity_id: 1 }] },
    );
    expect(member).toMatchObject({ identityId: 9, userName: 'Ира', role: 'customer', is_online: true, active: 1 });
    expect(member.icon).toEqual({ url: '/a.png' });
  });

  it('projects a changed session into the meta and reads the group name with its fallbacks', () => {
    expect(metaOfSession({ type: 'group', chat_name: 'Склад', participants: [], members_count: 3, x: 1 })).toEqual({
      type: 'group',
      chatName: 'Склад',
      users: [],
      members_count: 3,
    });
    expect(groupIdentityOf(null, { session_meta: { chat_name: ' Склад ', members_hidden: '1' } })).toMatchObject({
      name: 'Склад',
      membersHidden: true,
      commentsEnabled: false,
      membersCount: null,
    });
  });
});
