// The channel providers that can be connected, in the connector wizard's default order, their aliases, the
// connector checks the wizard and the bot rows share, and the icon rule of a channel row.
import type { Connector } from '../decoders/channelConnector';
import { resolveApiUrl } from '../runtimeAccess';
import { SETTINGS_API_TEXTS as T } from './texts';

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
const aliases: Array<[ChannelProviderKey, string[]]> = [
  ['telegram-bot', ['telegram', 'tg', 'telegram-bot', 'telegram_bot', 'telegrambot', 'botapi']],
  ['telegram-user', ['telegram-user', 'telegram_user', 'telegramuser', 'telegram_userapi']],
  ['whatsapp', ['whatsapp', 'wa', 'waapi']],
  ['max-bot', ['max-bot', 'max_bot', 'maxbot']],
  ['max-user', ['max-user', 'max_user', 'max', 'qzwaapi']],
  ['vk', ['vk', 'vkbot', 'vk-bot']],
  ['avito', ['avito', 'avito-messenger']],
  ['email', ['email', 'smtp', 'email:smtp', 'email-smtp', 'email_smtp']],
];
for (const [key, names] of aliases) names.forEach((name) => ALIASES.set(name, key));

const lower = (value: unknown): string => (typeof value === 'string' ? value.trim().toLowerCase() : '');

export function resolveChannelProviderKey(value: unknown): ChannelProviderKey | null {
  return ALIASES.get(lower(value)) ?? null;
}

export function getChannelProvider(key: string): ChannelProviderDefinition {
  const found = channelProviderCatalogue.find((entry) => entry.key === key);
  if (!found) throw new Error(T.unknownProvider + key);
  return found;
}

export function connectorMatchesProvider(connector: Connector, key: ChannelProviderKey): boolean {
  const definition = getChannelProvider(key);
  if (lower(connector.channel) !== definition.channel || lower(connector.provider) !== definition.provider) {
    return false;
  }
  if (!definition.apiVariant) return true;
  const variant = lower(connector.api_variant);
  return variant === '' || variant === definition.apiVariant;
}

export function connectorHasService(connector: Connector, service: string): boolean {
  const wanted = lower(service);
  return connector.services_connected.some((entry) => lower(entry.service) === wanted && entry.is_active !== 0);
}

export function connectorDisplayTitle(connector: Connector): string {
  for (const value of [connector.title, connector.username, connector.phone, connector.account_id]) {
    if (value.trim()) return value.trim();
  }
  return T.connection + String(connector.id);
}

interface ChannelLike {
  channel?: unknown;
  provider?: unknown;
}

export function channelShortTitle(row: ChannelLike): string {
  const key = resolveChannelProviderKey(row.channel);
  return key ? getChannelProvider(key).shortTitle : '';
}

export function channelProviderIcon(row: ChannelLike): { icon: string; fallback: string } {
  const channel = typeof row.channel === 'string' ? row.channel.trim() : '';
  const provider = typeof row.provider === 'string' ? row.provider.trim() : '';
  for (const alias of [`${channel}_${provider}`, channel]) {
    const key = resolveChannelProviderKey(alias);
    if (key) {
      const { icon, fallback } = getChannelProvider(key);
      return { icon, fallback };
    }
  }
  return { icon: channel || 'web', fallback: channel ? channel.charAt(0).toUpperCase() : '?' };
}

export const PROVIDER_ICON_PATH = '/templates/sections/User/icons/providers';

/** The provider icons' folder on the backend. */
export function channelProviderIconBaseUrl(): string {
  return resolveApiUrl(PROVIDER_ICON_PATH).replace(/\/+$/, '');
}
