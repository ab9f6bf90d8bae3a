// Delivery channel options of a conversation: the customer's endpoints, their keys, order and labels, and the
// backend calls that refresh, verify and select them.
import { chatApiUrl } from '../../api/chatApi';
import { chatApiPost } from '../../api/client';
import { getApiErrorCode, getApiErrorMessage } from '../../api/errors';
import { asRecord, type AnyRecord } from '../../api/records';
import { ValueChannel } from '../../lib/valueChannel';

export const CHANNEL_TEXTS = {
  refreshNoSession: 'Не удалось обновить список каналов: отсутствует session_id',
  refreshNoPerson: 'Не удалось обновить список каналов: отсутствует person_id',
  refreshFailed: 'Не удалось обновить список каналов доставки',
  noSession: 'Не удалось: отсутствует session_id',
  noIdentity: 'Не удалось: отсутствует participant_identity_id',
  precheckFailed: 'Не удалось подтвердить endpoint',
  cannotSend: (reason: string) => `Нельзя отправлять: ${reason}`,
  cannotSendHere: 'Нельзя отправлять на этот endpoint',
  precheckNoId: 'Не удалось подтвердить endpoint: отсутствует endpoint_id',
  noEndpointId: 'Не удалось выбрать source: отсутствует endpoint_id',
  resolveFailed: 'Не удалось открыть переписку через выбранный source',
  chosen: 'Канал доставки выбран',
  selectFailed: 'Не удалось выбрать канал доставки',
  opened: (name: string) => `Открыта переписка через ${name}`,
  chosenSource: 'выбранный source',
  pillChoose: 'Выбрать канал доставки',
  pillActive: 'Активный канал доставки',
  choose: 'Выберите канал доставки сообщения',
  unverified: 'Не подтверждено',
  listTitle: 'Каналы доставки',
  listHint: 'Выберите активный канал для отправки',
  close: 'Закрыть',
  search: 'Найти канал…',
  nothing: 'Ничего не найдено',
  available: 'Доступные',
} as const;

export interface EndpointOption {
  key: string;
  channel_account_uuid: string;
  channel: string;
  provider: string;
  kind: string;
  account: string;
  title: string;
  is_verified: boolean;
  is_default: boolean;
  endpoint_id: number | null;
  endpoint_key: string;
  route_id: number | null;
  transport_route_key: string;
  selection_key: string;
  selection_mode: string;
  channel_icon: string;
  connector_status: string;
  connector_active: boolean | null;
  last_interaction_at?: unknown;
  route_last_used_at?: unknown;
}

export interface Participant {
  person_id: number | null;
  identity_id: number | null;
}

function str(value: unknown): string {
  if (typeof value === 'string') return value.trim();
  if (typeof value === 'number' && Number.isFinite(value)) return String(value);
  return '';
}

function numberOrNull(value: unknown): number | null {
  if (value === null || value === undefined || value === '') return null;
  const number = Number(value);
  return Number.isFinite(number) ? number : null;
}

function positiveOrNull(value: unknown): number | null {
  const number = numberOrNull(value);
  return number !== null && number > 0 ? number : null;
}

function flag(value: unknown): boolean {
  if (value === true || value === 1) return true;
  return typeof value === 'string' && ['1', 'true', 'yes', 'on'].includes(value.trim().toLowerCase());
}

function participantsOf(chatData: AnyRecord): AnyRecord[] {
  const lists = [chatData.participants_all, asRecord(chatData.session)?.participants, chatData.participants];
  const list = lists.find(Array.isArray) as unknown[] | undefined;
  return (list ?? []).map(asRecord).filter((entry): entry is AnyRecord => entry !== null);
}

export function participantOf(chatData: unknown): Participant {
  const list = participantsOf(asRecord(chatData) ?? {});
  const found =
    list.find((entry) => entry.role === 'customer') ??
    list.find((entry) => entry.role === 'user') ??
    list.find((entry) => entry.role !== 'bot') ??
    list[0];
  if (!found) return { person_id: null, identity_id: null };
  return {
    person_id: numberOrNull(found.person_id),
    identity_id: numberOrNull(found.identityId ?? found.identity_id),
  };
}

export function optionOf(raw: unknown, refreshed = false): EndpointOption | null {
  const entry = asRecord(raw);
  if (!entry) return null;
  const required = ['channel_account_uuid', 'channel', 'provider', 'kind', 'account'].map((key) => str(entry[key]));
  if (required.some((value) => !value)) return null;
  const [channel_account_uuid, channel, provider, kind, account] = required;
  const route_id = positiveOrNull(entry.route_id);
  const transport_route_key = str(entry.transport_route_key);
  const selection_key = str(entry.selection_key) || transport_route_key;
  const key =
    selection_key ||
    transport_route_key ||
    (route_id !== null ? `route:${route_id}` : `legacy:${[channel_account_uuid, kind, account].join('|')}`);
  const activeRaw = entry.connector_active ?? entry.connector_is_active;
  const option: EndpointOption = {
    key,
    channel_account_uuid,
    channel,
    provider,
    kind,
    account,
    title: str(entry.title),
    is_verified: flag(entry.is_verified),
    is_default: flag(entry.is_default),
    endpoint_id: numberOrNull(entry.endpoint_id),
    endpoint_key: str(entry.endpoint_key),
    route_id,
    transport_route_key,
    selection_key,
    selection_mode: str(entry.selection_mode),
    channel_icon: str(entry.channel_icon),
    connector_status: str(entry.connector_status),
    connector_active: activeRaw === undefined || activeRaw === null ? null : flag(activeRaw),
  };
  if (refreshed) {
    option.last_interaction_at = entry.last_interaction_at;
    option.route_last_used_at = entry.route_last_used_at;
  }
  return option;
}

function sortText(option: EndpointOption): string {
  return [option.channel, option.provider, option.account].join('|').toLowerCase();
}

export function sortOptions(options: EndpointOption[]): EndpointOption[] {
  return [...options].sort((a, b) => {
    if (a.is_default !== b.is_default) return a.is_default ? -1 : 1;
    if (a.is_verified !== b.is_verified) return a.is_verified ? -1 : 1;
    return sortText(a).localeCompare(sortText(b));
  });
}

export function optionsOf(list: unknown, refreshed = false): EndpointOption[] {
  const items = Array.isArray(list) ? list : [];
  return items.map((entry) => optionOf(entry, refreshed)).filter((option): option is EndpointOption => !!option);
}

/** The options the chat record carries: an array, or a map from the person id to an array. */
export function chatEndpointsOf(chatData: unknown, personId: number | null): EndpointOption[] {
  const endpoints = asRecord(chatData)?.endpoints;
  if (Array.isArray(endpoints)) return optionsOf(endpoints);
  const map = asRecord(endpoints);
  if (!map || personId === null) return [];
  return optionsOf(map[String(personId)]);
}

export function isWebWidget(option: EndpointOption): boolean {
  const provider = option.provider.toLowerCase();
  return (
    option.channel.toLowerCase() === 'web' ||
    provider === 'web' ||
    provider === 'web:qzchat' ||
    option.kind.toLowerCase() === 'web'
  );
}

export function labelOf(option: EndpointOption): { label: string; secondary: string } {
  if (isWebWidget(option)) return { label: 'web', secondary: '' };
  return { label: option.channel, secondary: option.title || option.account };
}

export function tooltipOf(option: EndpointOption): string {
  const dash = (value: string) => value || '—';
  const yesNo = (value: boolean) => (value ? 'yes' : 'no');
  const route = option.transport_route_key || (option.route_id !== null ? `route:${option.route_id}` : '—');
  const lines = [
    `Provider: ${dash(option.provider)}`,
    `Channel: ${dash(option.channel)}`,
    `Kind: ${dash(option.kind)}`,
    `Account: ${dash(option.account)}`,
    `Verified: ${yesNo(option.is_verified)}`,
    `Default: ${yesNo(option.is_default)}`,
    `Route: ${route}`,
  ];
  if (option.connector_status) lines.push(`Connector status: ${option.connector_status}`);
  if (option.connector_active !== null) lines.push(`Connector active: ${yesNo(option.connector_active)}`);
  return lines.join('\n');
}

/** Whether the bar shows at all: not without options, and not when the web widget is all there is. */
export function barVisible(options: EndpointOption[], selected: EndpointOption | null): boolean {
  if (!options.length) return false;
  if (options.length === 1) return !isWebWidget(options[0]);
  return !(selected && isWebWidget(selected));
}

export function matchesSearch(option: EndpointOption, query: string): boolean {
  const needle = query.trim().toLowerCase();
  if (!needle) return true;
  return [option.channel, option.account, option.title, option.provider, option.kind].some((value) =>
    value.toLowerCase().includes(needle),
  );
}

// ---- refresh requests --------------------------------------------------------------------------------------------

export interface RefreshDetail {
  session_id?: string;
  person_id?: number | string;
}

export const endpointsRefreshObserver = new ValueChannel<RefreshDetail | null>(null);

/** Asks every mounted bar of that session (and person) to reload its endpoint list. */
export function requestEndpointsRefresh(detail: RefreshDetail = {}): void {
  endpointsRefreshObserver.setValue({ ...detail });
}

// ---- backend ---------------------------------------------------------------------------------------------------

export type EndpointPost = (method: string, body: AnyRecord) => Promise<AnyRecord>;

export const postEndpointMethod: EndpointPost = async (method, body) =>
  asRecord(await chatApiPost(chatApiUrl(method), body, { suppressErrorAlert: true })) ?? {};

export interface RefreshResult {
  ok: boolean;
  options?: EndpointOption[];
  error?: string;
}

export async function refreshEndpoints(
  post: EndpointPost,
  sessionId: string,
  participant: Participant,
): Promise<RefreshResult> {
  if (!sessionId) return { ok: false, error: CHANNEL_TEXTS.refreshNoSession };
  if (participant.person_id === null) return { ok: false, error: CHANNEL_TEXTS.refreshNoPerson };
  try {
    const answer = await post('endpointsList', {
      session_id: sessionId,
      person_id: participant.person_id,
      participant_identity_id: participant.identity_id,
      identity_id: participant.identity_id,
    });
    const data = asRecord(answer.data);
    if (answer.success !== true || !data) return { ok: false, error: CHANNEL_TEXTS.refreshFailed };
    const options = optionsOf(data.endpoints, true);
    if (!options.some((option) => option.is_default)) {
      const routeKey = str(data.default_transport_route_key);
      const routeId = positiveOrNull(data.default_route_id);
      const endpointKey = str(data.default_endpoint_key);
      const found = options.find((option) =>
        routeKey || routeId !== null
          ? (routeKey && (option.selection_key === routeKey || option.transport_route_key === routeKey)) ||
            (routeId !== null && option.route_id === routeId)
          : endpointKey !== '' && option.endpoint_key === endpointKey,
      );
      if (found) found.is_default = true;
    }
    return { ok: true, options };
  } catch (failure) {
    return { ok: false, error: getApiErrorMessage(failure, CHANNEL_TEXTS.refreshFailed) };
  }
}

export interface VerifiedValues {
  endpoint_id: number;
  endpoint_key: string;
  route_id: number | null;
  channel_account_uuid: string;
  route_key: string;
}

export type SelectResult =
  | { kind: 'error'; message: string }
  | { kind: 'fallback'; message: string; verified?: VerifiedValues }
  | { kind: 'opened'; sessionId: string; selectedKey: string; message: string; verified?: VerifiedValues };

const NOT_FOUND_MARKS = ['dezavu_method_not_found', '404', 'not found'];

/** Whether a failure says the backend does not know the route call (an older backend). */
export function isMethodNotFound(failure: unknown): boolean {
  const record = asRecord(failure) ?? {};
  const response = asRecord(record.response) ?? {};
  const texts = [
    record.message,
    record.err,
    record.err_code,
    asRecord(record.payload)?.err_code,
    record.code,
    getApiErrorCode(failure),
    asRecord(response.data)?.err_code,
    response.status,
  ]
    .map((value) => String(value ?? '').toLowerCase())
    .filter(Boolean);
  return texts.some((text) => NOT_FOUND_MARKS.some((mark) => text.includes(mark)));
}

/** Verifies (when needed) and selects an option; answers what the bar shows and does next. */
export async function selectEndpoint(
  post: EndpointPost,
  args: {
    sessionId: string;
    participant: Participant;
    option: EndpointOption;
    cached?: VerifiedValues;
  },
): Promise<SelectResult> {
  const { sessionId, participant, option } = args;
  if (!sessionId) return { kind: 'error', message: CHANNEL_TEXTS.noSession };
  if (participant.identity_id === null) return { kind: 'error', message: CHANNEL_TEXTS.noIdentity };
  const identity = participant.identity_id;
  let values: VerifiedValues | undefined = args.cached;
  let endpointId = values?.endpoint_id ?? positiveOrNull(option.endpoint_id);
  let routeId = values ? values.route_id : option.route_id;
  let account = values?.channel_account_uuid ?? option.channel_account_uuid;
  let routeKey = values?.route_key ?? (option.transport_route_key || option.selection_key);
  let verified: VerifiedValues | undefined;
  if (!option.is_verified && !values) {
    let answer: AnyRecord;
    try {
      answer = await post('endpoint/precheck', {
        session_id: sessionId,
        participant_identity_id: identity,
        identity_id: identity,
        channel_account_uuid: option.channel_account_uuid,
        kind: option.kind,
        account: option.account,
      });
    } catch (failure) {
      return { kind: 'error', message: getApiErrorMessage(failure, CHANNEL_TEXTS.precheckFailed) };
    }
    if (answer.success !== true) return { kind: 'error', message: CHANNEL_TEXTS.precheckFailed };
    if (answer.can_send === false) {
      const reason = str(answer.reason);
      return { kind: 'error', message: reason ? CHANNEL_TEXTS.cannotSend(reason) : CHANNEL_TEXTS.cannotSendHere };
    }
    const id = Number(answer.endpoint_id);
    if (answer.endpoint_id === null || answer.endpoint_id === '' || !Number.isFinite(id))
      return { kind: 'error', message: CHANNEL_TEXTS.precheckNoId };
    verified = {
      endpoint_id: id,
      endpoint_key: str(answer.endpoint_key),
      route_id: positiveOrNull(answer.route_id),
      channel_account_uuid: str(answer.channel_account_uuid) || option.channel_account_uuid,
      route_key: str(answer.transport_route_key) || str(answer.selection_key),
    };
    values = verified;
    endpointId = positiveOrNull(verified.endpoint_id);
    routeId = verified.route_id;
    account = verified.channel_account_uuid;
    routeKey = verified.route_key;
  }
  if (endpointId === null) return { kind: 'error', message: CHANNEL_TEXTS.noEndpointId };
  const body = {
    session_id: sessionId,
    participant_identity_id: identity,
    identity_id: identity,
    endpoint_id: endpointId,
    route_id: routeId,
    channel_account_uuid: account,
  };
  let answer: AnyRecord;
  try {
    answer = await post('session/resolveByRoute', body);
  } catch (failure) {
    if (!isMethodNotFound(failure))
      return { kind: 'error', message: getApiErrorMessage(failure, CHANNEL_TEXTS.selectFailed) };
    // An older backend: select the endpoint the older way, and say so only when it really took it.
    try {
      const older = await post('endpoint/set', body);
      if (older.success !== true) return { kind: 'error', message: str(older.err) || CHANNEL_TEXTS.selectFailed };
    } catch (setFailure) {
      return { kind: 'error', message: getApiErrorMessage(setFailure, CHANNEL_TEXTS.selectFailed) };
    }
    return { kind: 'fallback', message: CHANNEL_TEXTS.chosen, verified };
  }
  const resolved = str(answer.session_id);
  if (answer.success !== true || !resolved) return { kind: 'error', message: CHANNEL_TEXTS.resolveFailed };
  const name = option.title || option.channel || CHANNEL_TEXTS.chosenSource;
  return {
    kind: 'opened',
    sessionId: resolved,
    selectedKey: routeKey || option.key,
    message: CHANNEL_TEXTS.opened(name),
    verified,
  };
}
