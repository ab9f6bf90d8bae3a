// The site widget editor's rules as plain functions: the answer, the draft, the connector order, the limit.
import { asRecord, type AnyRecord } from '../../api/records';
import { scalarText } from '../../lib/values';
import { WIDGET_TEXTS as T } from './texts';

export const ENTRY_LIMIT = 9;
export const LABEL_MAX = 80;
export const URL_MAX = 2048;

export interface WidgetConnector {
  connector_uuid: string;
  label: string;
  icon_gid: string | null;
}

export interface WidgetAction {
  id: string;
  label: string;
  url: string;
  icon_gid: string | null;
}

export interface WidgetDraft {
  main_icon_gid: string | null;
  main_icon_fallback: string;
  main_icon_fallback_url: string;
  connectors: WidgetConnector[];
  custom_actions: WidgetAction[];
  widget_profile_code: string;
  operator_channel?: boolean;
}

export interface ProviderConnector {
  uuid: string;
  channel: string;
  provider: string;
  title: string;
  username: string;
  accountId: string;
  phone: string;
  iconUrl: string;
}

export interface WidgetProfile {
  code: string;
  name: string;
  isDefault: boolean;
  isActive: boolean;
  hasActiveItems: boolean;
}

const records = (value: unknown): AnyRecord[] =>
  Array.isArray(value) ? value.map(asRecord).filter((entry): entry is AnyRecord => entry !== null) : [];
const idOrNull = (value: unknown): string | null => scalarText(value) || null;
const truthy = (value: unknown) => value === true || value === 1 || value === '1';

export const packOf = (answer: AnyRecord | null): AnyRecord | null => asRecord(answer?.pack);

export function providerConnectorsOf(answer: AnyRecord | null): ProviderConnector[] {
  return records(answer?.provider_connectors).map((row) => ({
    uuid: scalarText(row.channel_account_uuid),
    channel: scalarText(row.channel).toLowerCase(),
    provider: scalarText(row.provider),
    title: scalarText(row.title),
    username: scalarText(row.username),
    accountId: scalarText(row.account_id),
    phone: scalarText(row.phone),
    iconUrl: scalarText(row.icon_url),
  }));
}

export const displayTitle = (connector: ProviderConnector): string =>
  connector.title || T.channelTitles[connector.channel] || T.writeUs;

export function handleOf(connector: ProviderConnector): string {
  const raw = connector.username || connector.accountId || connector.phone;
  if (!raw) return connector.provider;
  return connector.channel === 'email' || raw.startsWith('@') ? raw : `@${raw}`;
}

const CHANNEL_ORDER = ['telegram', 'max', 'vk', 'whatsapp', 'email'];
const collator = new Intl.Collator('ru');

export function sortConnectors(list: ProviderConnector[]): ProviderConnector[] {
  const rank = (channel: string) => {
    const at = CHANNEL_ORDER.indexOf(channel);
    return at < 0 ? CHANNEL_ORDER.length : at;
  };
  return [...list].sort(
    (a, b) => rank(a.channel) - rank(b.channel) || collator.compare(displayTitle(a), displayTitle(b)),
  );
}

export function profilesOf(answer: AnyRecord | null): WidgetProfile[] {
  const list = records(answer?.widget_profiles).map((row) => ({
    code: scalarText(row.code),
    name: scalarText(row.name) || scalarText(row.code),
    isDefault: truthy(row.is_default),
    isActive: truthy(row.is_active),
    hasActiveItems: truthy(row.has_active_items) || Number(row.active_item_count) > 0,
  }));
  return list.length
    ? list
    : [{ code: 'default', name: T.defaultProfile, isDefault: true, isActive: true, hasActiveItems: false }];
}

export function draftOf(answer: AnyRecord | null): WidgetDraft {
  const pack = packOf(answer);
  const defaultIcon = asRecord(answer?.default_icon);
  const operator = asRecord(answer?.operator_channel);
  const draft: WidgetDraft = pack
    ? {
        main_icon_gid: idOrNull(pack.main_icon_gid),
        main_icon_fallback: scalarText(pack.main_icon_fallback) || scalarText(defaultIcon?.key) || 'chat',
        main_icon_fallback_url: scalarText(pack.main_icon_fallback_url) || scalarText(defaultIcon?.url),
        connectors: records(pack.connectors).map((row) => ({
          connector_uuid: scalarText(row.connector_uuid),
          label: scalarText(row.label),
          icon_gid: idOrNull(row.icon_gid),
        })),
        custom_actions: records(pack.custom_actions).map((row) => ({
          id: scalarText(row.id) || newLinkId(),
          label: scalarText(row.label),
          url: scalarText(row.url),
          icon_gid: idOrNull(row.icon_gid),
        })),
        widget_profile_code: scalarText(pack.widget_profile_code) || 'default',
      }
    : {
        main_icon_gid: null,
        main_icon_fallback: scalarText(defaultIcon?.key) || 'chat',
        main_icon_fallback_url: scalarText(defaultIcon?.url),
        connectors: sortConnectors(providerConnectorsOf(answer))
          .slice(0, ENTRY_LIMIT)
          .map((connector) => ({
            connector_uuid: connector.uuid,
            label: connector.title.trim() || connector.channel,
            icon_gid: null,
          })),
        custom_actions: [],
        widget_profile_code: 'default',
      };
  if (operator) draft.operator_channel = truthy(operator.enabled);
  return draft;
}

export const entriesUsed = (draft: WidgetDraft) => draft.connectors.length + draft.custom_actions.length;
export const limitReached = (draft: WidgetDraft) => entriesUsed(draft) >= ENTRY_LIMIT;

/** The first thing that keeps the draft from being saved, or ''. */
export function draftProblem(draft: WidgetDraft): string {
  if (draft.connectors.some((entry) => !entry.label.trim())) return T.needLabel;
  if (draft.custom_actions.some((entry) => !entry.label.trim() || !entry.url.trim())) return T.needLink;
  return '';
}

export function newLinkId(): string {
  const cryptoApi = typeof crypto !== 'undefined' ? crypto : undefined;
  if (cryptoApi && typeof cryptoApi.randomUUID === 'function') return `chat-link-${cryptoApi.randomUUID()}`;
  return `chat-link-${Date.now().toString(16)}${Math.random().toString(16).slice(2, 10)}`;
}

/** Whether a profile may be chosen, and the suffix a non-default one without active items carries. */
export function profileChoice(profile: WidgetProfile, currentCode: string): { disabled: boolean; suffix: string } {
  const needsSetup = !profile.isDefault && !profile.hasActiveItems;
  return {
    disabled: !profile.isActive || (needsSetup && profile.code !== currentCode),
    suffix: needsSetup ? T.profileNeedsSetup : '',
  };
}
