// The wizard's plain rules: which providers are shown first, where a chosen provider leads, status labels.
import type { Connector } from '../../../api/decoders/channelConnector';
import {
  channelProviderCatalogue,
  connectorHasService,
  getChannelProvider,
  resolveChannelProviderKey,
  type ChannelProviderDefinition,
  type ChannelProviderKey,
} from '../../../api/settings';
import { CONNECT_TEXTS as T } from './texts';

export type WizardStage = 'loading' | 'providers' | 'accounts' | 'setup' | 'finalizing' | 'success' | 'error';

function resolveList(values: readonly string[] | undefined): ChannelProviderKey[] {
  const keys: ChannelProviderKey[] = [];
  for (const value of values ?? []) {
    const key = resolveChannelProviderKey(value);
    if (key && !keys.includes(key)) keys.push(key);
  }
  return keys;
}

export interface ProviderLists {
  primary: ChannelProviderDefinition[];
  secondary: ChannelProviderDefinition[];
}

export function providerLists(
  featured: readonly string[] | undefined,
  secondary: readonly string[] | 'rest' | undefined,
): ProviderLists {
  const featuredKeys = resolveList(featured);
  const ordered = [
    ...featuredKeys,
    ...channelProviderCatalogue.map((entry) => entry.key).filter((key) => !featuredKeys.includes(key)),
  ];
  const secondarySet = new Set<ChannelProviderKey>(
    secondary === 'rest'
      ? featuredKeys.length
        ? ordered.filter((key) => !featuredKeys.includes(key))
        : []
      : resolveList(secondary),
  );
  return {
    primary: ordered.filter((key) => !secondarySet.has(key)).map(getChannelProvider),
    secondary: ordered.filter((key) => secondarySet.has(key)).map(getChannelProvider),
  };
}

/** Where choosing a provider leads: its connections, or straight to its step. */
export function nextStageOf(key: ChannelProviderKey, allowExisting: boolean): 'accounts' | 'setup' {
  return allowExisting || getChannelProvider(key).canCreateNew === false ? 'accounts' : 'setup';
}

export function statusLabel(status: string): string {
  if (status === 'ok') return T.statusOk;
  if (status === 'error') return T.statusError;
  if (status === 'needs_confirm') return T.statusConfirm;
  return T.statusCreated;
}

export function serviceLabel(service: string): string {
  return service.trim().toLowerCase() === 'chat' ? 'чат' : service;
}

/** The connected connector kept in the list, with the service marked as attached. */
export function keepConnected(list: Connector[], connector: Connector, service: string): Connector[] {
  const marked = connectorHasService(connector, service)
    ? connector
    : {
        ...connector,
        services_connected: [...connector.services_connected, { service, title: service, is_active: 1 }],
      };
  const index = list.findIndex((entry) => entry.id === connector.id);
  if (index < 0) return [...list, marked];
  return list.map((entry, at) => (at === index ? marked : entry));
}
