// Bots as data: the bot records, their channel-bindings launcher, the action addresses it names (checked before
// anything is posted to them) and the provider snapshot its bootstrap action answers.
import { asRecord, type AnyRecord } from '../../api/records';
import { BOTS_TEXTS as T } from './texts';

const text = (value: unknown): string =>
  typeof value === 'string' ? value.trim() : typeof value === 'number' && Number.isFinite(value) ? String(value) : '';

export interface Bot {
  code: string;
  name: string;
  photo: string;
  is_active: boolean;
  effective_mode: string;
  default_mode: string;
  is_entrypoint: boolean;
  admin_actions: unknown[];
}

const flag = (value: unknown, absent: boolean) => {
  if (value === undefined || value === null) return absent;
  return value === true || value === 1 || ['1', 'true', 'yes', 'on'].includes(text(value).toLowerCase());
};

export function readBots(values: unknown): Bot[] {
  if (!Array.isArray(values)) return [];
  return values
    .map(asRecord)
    .filter((entry): entry is AnyRecord => entry !== null)
    .map((entry) => ({
      code: text(entry.code),
      name: text(entry.name),
      photo: text(entry.photo),
      is_active: flag(entry.is_active, true),
      effective_mode: text(entry.effective_mode),
      default_mode: text(entry.default_mode),
      is_entrypoint: flag(entry.is_entrypoint, false),
      admin_actions: Array.isArray(entry.admin_actions) ? entry.admin_actions : [],
    }));
}

export interface BotAction {
  method: 'POST';
  url: string;
}

const hasControl = (value: string) => [...value].some((ch) => ch.charCodeAt(0) < 0x20 || ch.charCodeAt(0) === 0x7f);

/** A server-named action: POST to a path under "/api/" of the API's own origin, nothing else. */
export function validAction(value: unknown): BotAction | null {
  const record = asRecord(value);
  if (!record || record.method !== 'POST' || typeof record.url !== 'string') return null;
  const url = record.url;
  if (!url.startsWith('/api/') || url !== url.trim() || hasControl(url) || url.includes('\\')) return null;
  try {
    const origin = 'https://origin.invalid';
    const parsed = new URL(url, origin);
    if (parsed.origin !== origin || !parsed.pathname.startsWith('/api/') || parsed.hash || url.includes('#'))
      return null;
  } catch {
    return null;
  }
  return { method: 'POST', url };
}

const CONTRACT = /^[a-z][a-z0-9_.-]{0,127}$/;

export interface Launcher {
  contract: string;
  contractValid: boolean;
  capabilities: { can_view: boolean; can_manage: boolean; can_reassign: boolean; can_repair: boolean };
  bootstrap: BotAction | null;
}

const exactlyTrue = (record: AnyRecord | null, key: string) => record?.[key] === true;

export function capabilitiesOf(value: unknown): Launcher['capabilities'] {
  const record = asRecord(value);
  return {
    can_view: exactlyTrue(record, 'can_view'),
    can_manage: exactlyTrue(record, 'can_manage'),
    can_reassign: exactlyTrue(record, 'can_reassign'),
    can_repair: exactlyTrue(record, 'can_repair'),
  };
}

/** The launcher of the one admin action with the channel-bindings renderer; none when zero or several. */
export function launcherOf(bot: Bot): Launcher | null {
  const items = bot.admin_actions.map(asRecord).filter((item) => item?.renderer === 'channel_bindings.v1');
  if (items.length !== 1) return null;
  const launcher = asRecord(items[0]?.launcher) ?? {};
  const contract = text(launcher.contract);
  return {
    contract,
    contractValid: CONTRACT.test(contract),
    capabilities: capabilitiesOf(launcher.capabilities),
    bootstrap: validAction(asRecord(launcher.actions)?.bootstrap),
  };
}

export const isActionable = (bot: Bot) => bot.is_active && launcherOf(bot)?.capabilities.can_view === true;

/** Why a bot's snapshot cannot be asked for, or null when it can. */
export function launcherProblem(launcher: Launcher | null): string | null {
  if (!launcher?.bootstrap) return T.bindingsUnavailable;
  if (!launcher.contractValid) return T.badContract;
  return null;
}

const STATES = new Set([
  'unbound',
  'listener_only',
  'listener_missing',
  'listener_inactive',
  'connector_inactive',
  'route_disabled',
  'route_only',
  'builder_only',
  'builder_duplicate',
  'bound',
  'bound_to_other_bot',
  'bound_to_other_target',
]);

export interface ProviderItem {
  channelAccountUuid: string;
  channel: string;
  provider: string;
  title: string;
  username: string;
  canonicalState: string;
  state: 'available' | 'connected' | 'occupied' | 'unavailable' | 'degraded';
  stateLabel: string;
  boundBotCode: string;
  canBind: boolean;
  canUnbind: boolean;
}

export interface ProviderSnapshot {
  contract: string;
  botCode: string;
  botName: string;
  capabilities: Launcher['capabilities'];
  actions: { bootstrap: BotAction | null; bind: BotAction | null; unbind: BotAction | null };
  items: ProviderItem[];
}

const botCodeText = (value: unknown) => text(value).replace(/^@+/, '').toUpperCase();

function stateOf(canonical: string): ProviderItem['state'] {
  if (canonical === 'unbound') return 'available';
  if (canonical === 'bound') return 'connected';
  if (canonical === 'bound_to_other_bot' || canonical === 'bound_to_other_target') return 'occupied';
  if (canonical === 'listener_inactive' || canonical === 'connector_inactive') return 'unavailable';
  return 'degraded';
}

/** The bootstrap answer as a snapshot; throws the user's text when it is not one. */
export function readSnapshot(answer: unknown, launcher: Launcher, askedCode: string): ProviderSnapshot {
  const root = asRecord(answer);
  const data = asRecord(root?.data);
  if (!root || root.success !== true || !data) throw new Error(T.badAnswer);
  if (text(data.contract) !== launcher.contract) throw new Error(T.contractMismatch);
  const bot = asRecord(data.bot);
  const capabilities = capabilitiesOf(data.capabilities);
  const actions = asRecord(data.actions);
  const bind = validAction(actions?.bind);
  const unbind = validAction(actions?.unbind);
  const items: ProviderItem[] = [];
  for (const value of Array.isArray(data.items) ? data.items : []) {
    const entry = asRecord(value);
    const connector = asRecord(entry?.connector);
    const uuid = text(connector?.channel_account_uuid);
    if (!entry || !connector || !uuid) continue;
    const raw = text(entry.state).toLowerCase();
    const canonicalState = STATES.has(raw) ? raw : 'unknown';
    const own = asRecord(entry.actions);
    const itemBind = validAction(own?.bind) ?? bind;
    const itemUnbind = validAction(own?.unbind) ?? unbind;
    items.push({
      channelAccountUuid: uuid,
      channel: text(connector.channel),
      provider: text(connector.provider),
      title: text(connector.label) || text(entry.title) || text(entry.username) || uuid,
      username: text(connector.username) || text(entry.account_id),
      canonicalState,
      state: stateOf(canonicalState),
      stateLabel: text(entry.state_label),
      boundBotCode: botCodeText(asRecord(entry.default_route)?.bot_code),
      canBind: canonicalState === 'unbound' && capabilities.can_manage && entry.can_bind === true && !!itemBind,
      canUnbind: canonicalState === 'bound' && capabilities.can_manage && entry.can_unbind === true && !!itemUnbind,
    });
  }
  return {
    contract: launcher.contract,
    botCode: botCodeText(bot?.code) || botCodeText(data.bot_code) || botCodeText(askedCode),
    botName: text(bot?.name) || botCodeText(bot?.code) || botCodeText(askedCode),
    capabilities,
    actions: { bootstrap: launcher.bootstrap, bind, unbind },
    items,
  };
}

export interface ModeLabel {
  text: string;
  title: string;
  tone: 'off' | 'suggested' | 'answer';
}

export function modeLabelOf(bot: Bot): ModeLabel | null {
  if (!bot.is_active) return { text: T.modeOff, title: T.inactiveTitle, tone: 'off' };
  const mode = (bot.effective_mode || bot.default_mode || 'answer').toLowerCase();
  if (mode === 'off') return { text: T.modeOff, title: T.modeOff, tone: 'off' };
  if (mode === 'suggested') return { text: T.modeSuggested, title: T.modeSuggestedTitle, tone: 'suggested' };
  return null;
}
