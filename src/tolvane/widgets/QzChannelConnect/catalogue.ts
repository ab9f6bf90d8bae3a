// The channel providers that can be connected, in the wizard's default order, with their aliases and the
// connector checks the wizard and the bot rows share.
import type { Connector } from '../../../api/decoders/channelConnector';
import { CONNECT_TEXTS as T } from './texts';

export type ChannelProviderKey =
  'telegram-bot' | 'telegram-user' | 'whatsapp' | 'max-bot' | 'max-user' | 'vk' | 'avito' | 'email';

export interface ChannelProviderDefinition {
  key: ChannelProviderKey;
  channel: string;
  provider: string;
  title: string;
  shortTitle: string;
  description: string;
  icon: string;
  fallback: string;
  apiVariant?: string;
  /** False: only existing connections can be chosen. */
  canCreateNew?: boolean;
  /** False: finalising skips the webhook. */
  usesWebhook?: boolean;
}

const def = (
  key: ChannelProviderKey,
  channel: string,
  provider: string,
  title: string,
  shortTitle: string,
  description: string,
  icon: string,
  fallback: string,
  extra: Partial<ChannelProviderDefinition> = {},
): ChannelProviderDefinition => ({ key, channel, provider, title, shortTitle, description, icon, fallback, ...extra });

export const channelProviderCatalogue: readonly ChannelProviderDefinition[] = [
  def(
    'telegram-bot',
    'telegram',
    'botapi',
    'Telegram-бот',
    'Telegram',
    'Бот для сообщений из Telegram',
    'telegram',
    'TG',
  ),
  def(
    'telegram-user',
    'telegram',
    'userapi',
    'Telegram-аккаунт',
    'Telegram User',
    'Обычный аккаунт по QR-коду или телефону',
    'telegram-userapi',
    'TG',
  ),
  def('whatsapp', 'whatsapp', 'waapi', 'WhatsApp', 'WhatsApp', 'Авторизация по QR-коду', 'whatsapp', 'WA'),
  def('max-bot', 'max', 'botapi', 'MAX-бот', 'MAX', 'Бот для сообщений из MAX', 'max', 'MX'),
  def('max-user', 'max', 'userapi', 'MAX-аккаунт', 'MAX', 'Вход по QR-коду', 'max', 'MX', { apiVariant: 'qzwaapi' }),
  def('vk', 'vk', 'botapi', 'VK-сообщество', 'VK', 'Сообщения сообщества через Callback API', 'vk', 'VK'),
  def('avito', 'avito', 'messenger', 'Avito', 'Avito', 'Сообщения из профиля Avito', 'avito', 'A'),
  def('email', 'email', 'smtp', 'Email', 'Email', 'Почта для общения с клиентами', 'email', '@', {
    canCreateNew: false,
    usesWebhook: false,
  }),
];

const ALIASES = new Map<string, ChannelProviderKey>();
const ALIAS_LISTS: Array<[ChannelProviderKey, string[]]> = [
  ['telegram-bot', ['telegram', 'tg', 'telegram-bot', 'telegram_bot', 'telegrambot', 'botapi']],
  ['telegram-user', ['telegram-user', 'telegram_user', 'telegramuser', 'telegram_userapi']],
  ['whatsapp', ['whatsapp', 'wa', 'waapi']],
  ['max-bot', ['max-bot', 'max_bot', 'maxbot']],
  ['max-user', ['max-user', 'max_user', 'max', 'qzwaapi']],
  ['vk', ['vk', 'vkbot', 'vk-bot']],
  ['avito', ['avito', 'avito-messenger']],
  ['email', ['email', 'smtp', 'email:smtp', 'email-smtp', 'email_smtp']],
];
for (const [key, aliases] of ALIAS_LISTS) for (const alias of aliases) ALIASES.set(alias, key);

export function resolveChannelProviderKey(value: unknown): ChannelProviderKey | null {
  if (typeof value !== 'string') return null;
  return ALIASES.get(value.trim().toLowerCase()) ?? null;
}

export function getChannelProvider(key: string): ChannelProviderDefinition {
  const found = channelProviderCatalogue.find((entry) => entry.key === key);
  if (!found) throw new Error(T.unknownProvider(key));
  return found;
}

export function connectorMatchesProvider(connector: Connector, key: ChannelProviderKey): boolean {
  const definition = getChannelProvider(key);
  if (connector.channel.toLowerCase() !== definition.channel) return false;
  if (connector.provider.toLowerCase() !== definition.provider) return false;
  if (!definition.apiVariant) return true;
  const variant = connector.api_variant.trim().toLowerCase();
  return variant === '' || variant === definition.apiVariant;
}

export function connectorHasService(connector: Connector, service: string): boolean {
  const wanted = service.trim().toLowerCase();
  return connector.services_connected.some(
    (entry) => entry.service.trim().toLowerCase() === wanted && entry.is_active !== 0,
  );
}

export function connectorDisplayTitle(connector: Connector): string {
  for (const value of [connector.title, connector.username, connector.phone, connector.account_id]) {
    if (value.trim()) return value.trim();
  }
  return T.connectionNumber(connector.id);
}
