import { normalizeMessage } from '../../../api/decoders/message';
import { channelBadgesOf } from './channelBadges';

const entry = (channel: string, provider: string, account: string, icon = 'https://cdn.example/i.png') => ({
  channel,
  provider,
  channel_account_uuid: account,
  channel_icon: icon,
});

test('other accounts once each, the e-mail text, entries without an icon skipped, at most three', () => {
  const message = normalizeMessage({
    id: 1,
    channels: [
      entry('telegram', 'botapi', 'OWN'),
      entry('telegram', 'botapi', 'acc-2'),
      entry('telegram', 'botapi', ' ACC-2 '),
      entry('telegram', 'userapi', 'acc-2'),
      entry('email', 'smtp', 'acc-3', ''),
      entry('sms', 'gate', 'acc-4', ''),
      entry('whatsapp', 'waapi', 'acc-5'),
      entry('vk', 'group', 'acc-6'),
    ],
  });
  const badges = channelBadgesOf(message, ' own ', false);
  expect(badges.map((badge) => [badge.title, badge.text])).toEqual([
    ['telegram (botapi)', ''],
    ['telegram (userapi)', ''],
    ['email (smtp)', 'Email-почта'],
  ]);
});

test('a group chat shows its own account too; without channels the incoming record counts', () => {
  const message = normalizeMessage({ id: 1, channels: [entry('telegram', 'botapi', 'own')] });
  expect(channelBadgesOf(message, 'own', false)).toEqual([]);
  expect(channelBadgesOf(message, 'own', true)).toHaveLength(1);
  const incoming = normalizeMessage({
    id: 2,
    incoming: { channel: 'max', provider: 'userapi', channel_account_uuid: 'other', provider_icon: '/i/max.png' },
  });
  expect(channelBadgesOf(incoming, 'own', false, (icon) => `https://api.example${icon}`)).toEqual([
    expect.objectContaining({ icon: 'https://api.example/i/max.png', title: 'max (userapi)' }),
  ]);
  expect(channelBadgesOf(incoming, 'own', false, () => '')).toEqual([]);
});
