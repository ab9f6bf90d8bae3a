import { describe, expect, it } from 'vitest';
import { draftOf, draftProblem, handleOf, limitReached, profileChoice, providerConnectorsOf } from './widgetModel';

const connector = (index: number, channel: string, title = '') => ({
  channel_account_uuid: `u${index}`,
  channel,
  provider: 'botapi',
  title,
});

describe('site widget model', () => {
  it('a first opening preselects at most nine connectors, Telegram first, titles in Russian order', () => {
    const rows = [
      connector(1, 'vk', 'Сообщество'),
      ...Array.from({ length: 9 }, (_, index) => connector(10 + index, 'whatsapp', `Ватсап ${index}`)),
      connector(2, 'telegram', 'Бот Б'),
      connector(3, 'telegram', 'Бот А'),
    ];
    const draft = draftOf({ provider_connectors: rows });
    expect(draft.connectors).toHaveLength(9);
    expect(draft.connectors.slice(0, 3).map((entry) => entry.connector_uuid)).toEqual(['u3', 'u2', 'u1']);
    expect(draft.main_icon_fallback).toBe('chat');
    expect(draft.operator_channel).toBeUndefined();
  });
  it('a pack gives its values; the operator flag comes with its block', () => {
    const draft = draftOf({
      pack: { main_icon_gid: 0, connectors: [{ connector_uuid: 'a', label: 'TG' }], widget_profile_code: '' },
      default_icon: { key: 'bubble', url: '/i.svg' },
      operator_channel: { enabled: 1 },
    });
    expect(draft).toMatchObject({
      main_icon_gid: '0',
      main_icon_fallback: 'bubble',
      main_icon_fallback_url: '/i.svg',
      widget_profile_code: 'default',
      operator_channel: true,
    });
  });
  it('seven connectors and two links fill the nine entries', () => {
    const draft = draftOf({ provider_connectors: Array.from({ length: 7 }, (_, index) => connector(index, 'max')) });
    expect(limitReached(draft)).toBe(false);
    draft.custom_actions.push({ id: 'a', label: 'Сайт', url: 'https://a', icon_gid: null });
    draft.custom_actions.push({ id: 'b', label: 'Блог', url: 'https://b', icon_gid: null });
    expect(limitReached(draft)).toBe(true);
  });
  it('names what keeps a draft from saving', () => {
    const base = draftOf({});
    expect(draftProblem({ ...base, connectors: [{ connector_uuid: 'a', label: ' ', icon_gid: null }] })).toBe(
      'Укажите текст для выбранного канала',
    );
    expect(draftProblem({ ...base, custom_actions: [{ id: 'x', label: 'a', url: ' ', icon_gid: null }] })).toBe(
      'Заполните название и адрес своей ссылки',
    );
    expect(draftProblem(base)).toBe('');
  });
  it.each([
    [{ channel: 'email', username: 'a@b.ru' }, 'a@b.ru'],
    [{ channel: 'telegram', username: 'bot' }, '@bot'],
    [{ channel: 'telegram', username: '@bot' }, '@bot'],
    [{ channel: 'max', provider: 'userapi' }, 'userapi'],
  ])('handle of %j', (row, handle) =>
    expect(handleOf(providerConnectorsOf({ provider_connectors: [row] })[0])).toBe(handle),
  );
  it('a non-default profile without active items is offered only while current', () => {
    const profile = { code: 'p', name: 'П', isDefault: false, isActive: true, hasActiveItems: false };
    expect(profileChoice(profile, 'default')).toEqual({ disabled: true, suffix: ' — сначала настройте диалоги' });
    expect(profileChoice(profile, 'p').disabled).toBe(false);
  });
});
