import { describe, expect, it, vi } from 'vitest';
import { ApiEnvelopeError } from '../../../api/errors';
import { chatItemsOf, chatKindOf, chatRightsOf, externalActionsOf } from './chatKind';
import { failureText } from './chatActions';

const NOBODY = { isOwner: false, isGlobalAdmin: false };
const items = (data: Record<string, unknown>, rights = NOBODY) =>
  chatItemsOf(chatKindOf({ session_id: 'SESSION-1', ...data }, null), rights, true);

describe('which chat actions a conversation offers', () => {
  it.each([
    ['an own private chat', { type: 'private' }, ['export', 'clear']],
    ['a chat from Telegram', { type: 'private', providerCode: 'telegram' }, ['export']],
    ['"WEB" counts as own', { type: 'private', providerCode: 'WEB' }, ['export', 'clear']],
    [
      'an outside bot session',
      { type: 'private', bot_service_code: 'shop', session_meta: { provider_code: 'telegram' } },
      ['export', 'deleteBotMessages'],
    ],
    ['a pending service session', { type: 'private', session_meta: { pending_service_session: 1 } }, ['export']],
    ['an own group', { type: 'group' }, ['export', 'leave']],
    ['an outside group', { type: 'group', session_meta: { external_group_members_count: 4 } }, ['export']],
    ['a group bound outside', { type: 'group', transport_owner: { source: 'external_binding' } }, ['export']],
  ])('%s', (_name, data, expected) => {
    expect(items(data)).toEqual(expected);
  });

  it('only the owner or a global administrator may delete a group', () => {
    const owner = chatRightsOf({ me: { acl_role_code: 'OWNER' } });
    expect(items({ type: 'group' }, owner)).toEqual(['export', 'leave', 'deleteGroup']);
    expect(chatRightsOf({ global: { is_admin: 'yes' } }).isGlobalAdmin).toBe(true);
    expect(chatRightsOf({ global: { is_admin: 'y' } }).isGlobalAdmin).toBe(false);
  });

  it('without a session id nothing but a group deletion can show', () => {
    expect(chatItemsOf(chatKindOf({ type: 'private' }, null), NOBODY, true)).toEqual([]);
  });
});

describe('outside service links', () => {
  it('are collected from every place once per address, with the icons falling back', () => {
    const data = {
      session_meta: {
        external_context: {
          icon: '/ctx.png',
          primary_action: { url: 'https://t.me/shop', label: 'Открыть в Telegram' },
          actions: [
            { url: 'https://t.me/shop', label: 'Дубль' },
            { url: 'https://x.example/hidden', available: false },
            { url: 'https://x.example/call', kind: 'call' },
          ],
          group_binding: { icon: '/group.png', actions: [{ url: 'https://t.me/group' }] },
          bot_connectors: [{ actions: [{ kind: 'other', url: 'https://no' }, { url: 'https://bot.example' }] }],
        },
      },
    };
    expect(externalActionsOf(data).map(({ label, url, icon }) => [label, url, icon])).toEqual([
      ['Открыть в Telegram', 'https://t.me/shop', '/ctx.png'],
      ['Открыть', 'https://t.me/group', '/group.png'],
      ['Открыть', 'https://bot.example', '/ctx.png'],
    ]);
  });
});

describe('failure texts', () => {
  it.each([
    ['the backend words with the code', new ApiEnvelopeError('Нет прав', 'forbidden', {}), 'Нет прав (forbidden)'],
    [
      'a bare machine code gives the Russian fallback',
      new ApiEnvelopeError('clear_history_failed', '', {}),
      'Запасной',
    ],
    ['nothing at all', new Error(''), 'Запасной'],
  ])('%s', (_name, error, text) => {
    vi.spyOn(console, 'warn').mockImplementation(() => undefined);
    expect(failureText(error, 'Запасной')).toBe(text);
  });
});
