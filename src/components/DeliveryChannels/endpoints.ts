// Delivery channel options of a conversation: the customer's endpoints, their keys, order and labels, and the
// backend calls that refresh, verify and select them.
import { chatApiUrl } from '../../api/chatApi';
import { chatApiPost } from '../../api/client';
import { getApiErrorCode, getApiErrorMessage } from '../../api/errors';
import {
  chatEndpointsOf,
  optionOf,
  optionsOf,
  participantOf,
  precheckVerifiedOf,
  type EndpointOption,
  type Participant,
  type VerifiedValues,
} from '../../api/decoders/endpoint';
import { asRecord, type AnyRecord } from '../../api/records';
import { positiveNumber, scalarText } from '../../lib/values';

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

export { chatEndpointsOf, optionOf, optionsOf, participantOf, type EndpointOption, type Participant };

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
      const routeKey = scalarText(data.default_transport_route_key);
      const routeId = positiveNumber(Number(data.default_route_id)) ?? null;
      const endpointKey = scalarText(data.default_endpoint_key);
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

export type { VerifiedValues };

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
  let endpointId = values?.endpoint_id ?? positiveNumber(Number(option.endpoint_id)) ?? null;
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
      const reason = scalarText(answer.reason);
      return { kind: 'error', message: reason ? CHANNEL_TEXTS.cannotSend(reason) : CHANNEL_TEXTS.cannotSendHere };
    }
    const confirmed = precheckVerifiedOf(answer, option.channel_account_uuid);
    if (!confirmed) return { kind: 'error', message: CHANNEL_TEXTS.precheckNoId };
    verified = confirmed;
    values = verified;
    endpointId = positiveNumber(Number(verified.endpoint_id)) ?? null;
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
      if (older.success !== true)
        return { kind: 'error', message: scalarText(older.err) || CHANNEL_TEXTS.selectFailed };
    } catch (setFailure) {
      return { kind: 'error', message: getApiErrorMessage(setFailure, CHANNEL_TEXTS.selectFailed) };
    }
    return { kind: 'fallback', message: CHANNEL_TEXTS.chosen, verified };
  }
  const resolved = scalarText(answer.session_id);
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
