// Resolution: the runtime record from its inputs, with the backend's local-host refusal, the token sorting and
// the WebSocket address rules.
import { firstString } from '../../lib/values';
import { CONSOLE } from '../texts';
import {
  addressInputs,
  cleanHeaderMap,
  desktopConfigApiBase,
  mergeInputs,
  removeWebCarriers,
  webSessionCarriers,
} from './runtimeInputs';
import { hasMirroredSession, mirroredSession, writeProfileSessionMirror } from './sessionMirror';
import { hasAuthorizationPrefix, normalizeOptionalText, normalizeSessionToken } from './tokens';
import type { ChatRuntime, RuntimeOverrides, WsSessionMode, WsTransport } from './types';
import {
  appendSessionParam,
  isAbsoluteHttpUrl,
  isAbsoluteWsUrl,
  isLocalHostUrl,
  isLoopbackHttpOrigin,
  joinApiUrl,
  originOf,
  toWebSocketBase,
  trimTrailingSlashes,
  wsHttpOrigin,
} from './urls';

const DEFAULT_TARGET = 'desktop';
const DEFAULT_API_PREFIX = '/api/Chat';
const DEFAULT_WS_PATH = '/ws';
const PROFILE_ID_FORM = /^[A-Za-z0-9_-]{4,80}$/;
const NAMESPACE_FORMS = [/^[A-Za-z0-9,_-]{16,128}$/, /^[A-Za-z0-9._:-]{8,128}$/];

function firstSessionToken(values: unknown[]): string | null {
  for (const value of values) {
    const token = normalizeSessionToken(value);
    if (token) return token;
  }
  return null;
}

export function resolveChatRuntime(overrides?: RuntimeOverrides): ChatRuntime {
  const input = mergeInputs(addressInputs(), window.QZ_CHAT_CONFIG, window.QZ_CHAT_RUNTIME, overrides);

  const prefixInput = firstString(input.apiPrefix) ?? DEFAULT_API_PREFIX;
  const chatApiInput = firstString(input.chatApiBaseUrl);
  let baseCandidate =
    firstString(input.apiBaseUrl) ??
    (chatApiInput ? originOf(chatApiInput) : isAbsoluteHttpUrl(prefixInput) ? originOf(prefixInput) : null) ??
    desktopConfigApiBase() ??
    '';
  baseCandidate = trimTrailingSlashes(baseCandidate);
  if (baseCandidate && isLocalHostUrl(baseCandidate)) {
    console.error(CONSOLE.apiBaseBlocked, baseCandidate);
    baseCandidate = '';
  }
  const apiBaseUrl = baseCandidate;
  const apiPrefix = isAbsoluteHttpUrl(prefixInput)
    ? prefixInput
    : prefixInput.startsWith('/')
      ? prefixInput
      : `/${prefixInput}`;
  const chatApiBaseUrl = chatApiInput ? trimTrailingSlashes(chatApiInput) : joinApiUrl(apiBaseUrl, apiPrefix);
  const locationOrigin = trimTrailingSlashes(firstString(input.locationOrigin, apiBaseUrl) ?? '');

  const profileIdText = firstString(input.profileId);
  const profileId =
    profileIdText && PROFILE_ID_FORM.test(profileIdText) && profileIdText !== 'null' && profileIdText !== 'undefined'
      ? profileIdText
      : null;
  const namespaceText = firstString(input.storageNamespace);
  const storageNamespace =
    namespaceText && NAMESPACE_FORMS.some((form) => form.test(namespaceText))
      ? namespaceText
      : profileId
        ? `profile.${profileId}`
        : null;

  const givenAuthorization = normalizeOptionalText(input.authorizationToken);
  const authorizationHeaders = cleanHeaderMap(input.authorizationHeaders);
  if (givenAuthorization && !('Authorization' in authorizationHeaders)) {
    authorizationHeaders.Authorization = `Bearer ${givenAuthorization}`;
  }
  const serverAccessHeaders = cleanHeaderMap(input.serverAccessHeaders);

  // A profile's session comes from its inputs or the mirror only, never from the web carriers of another page.
  const candidate = profileId
    ? firstSessionToken([input.sessionToken, mirroredSession(profileId)])
    : firstSessionToken([input.sessionToken, ...webSessionCarriers()]);
  let authorizationToken: string | null;
  let sessionToken: string | null;
  if (hasAuthorizationPrefix(candidate)) {
    authorizationToken = givenAuthorization ?? candidate;
    sessionToken = null;
  } else {
    authorizationToken = givenAuthorization;
    sessionToken = candidate;
  }
  if (authorizationToken && !('Authorization' in authorizationHeaders)) {
    authorizationHeaders.Authorization = `Bearer ${authorizationToken}`;
  }

  if (profileId && sessionToken && !hasMirroredSession(profileId)) {
    writeProfileSessionMirror(profileId, sessionToken);
    removeWebCarriers();
  }

  const pathText = firstString(input.wsPath) ?? DEFAULT_WS_PATH;
  const wsPath = pathText.startsWith('/') || isAbsoluteWsUrl(pathText) ? pathText : `/${pathText}`;
  const wsBaseSource = firstString(input.wsBaseUrl, apiBaseUrl) ?? desktopConfigApiBase();
  const wsBaseUrl = wsBaseSource ? toWebSocketBase(wsBaseSource) : '';
  const transportText = firstString(input.wsTransport);
  const wsTransport: WsTransport =
    transportText === 'browser' || transportText === 'native' || transportText === 'auto' ? transportText : 'auto';
  const modeText = firstString(input.wsSessionMode);
  const wsSessionMode: WsSessionMode =
    modeText === 'cookie' || modeText === 'query' || modeText === 'header' ? modeText : 'query';

  let wsAddress =
    firstString(input.wsUrl) ?? (isAbsoluteWsUrl(wsPath) ? wsPath : wsBaseUrl ? wsBaseUrl + wsPath : wsPath);
  if (wsSessionMode === 'query' && sessionToken) wsAddress = appendSessionParam(wsAddress, sessionToken);
  const wsUrl = desktopWsCheck(wsAddress);

  const wsHeaders = cleanHeaderMap(input.wsHeaders);
  if (wsSessionMode === 'header' && sessionToken) wsHeaders['X-QZ-Session'] = wsHeaders['X-QZ-Session'] || sessionToken;
  Object.assign(wsHeaders, serverAccessHeaders, authorizationHeaders);

  return {
    target: DEFAULT_TARGET,
    apiBaseUrl,
    apiPrefix,
    chatApiBaseUrl,
    wsBaseUrl,
    wsPath,
    wsUrl,
    wsTransport,
    wsSessionMode,
    wsHeaders,
    sessionToken,
    authorizationToken,
    authorizationHeaders,
    serverAccessHeaders,
    locationOrigin,
    profileId,
    storageNamespace,
    guestMode: false,
    isDesktop: true,
  };
}

function desktopWsCheck(address: string): string {
  if (!address) return '';
  if (!isAbsoluteWsUrl(address)) return isLoopbackHttpOrigin(pageOrigin()) ? address : '';
  const origin = wsHttpOrigin(address);
  if (!origin) return '';
  if (isLocalHostUrl(origin) && !isLoopbackHttpOrigin(origin)) return '';
  return address;
}

function pageOrigin(): string {
  try {
    return window.location.origin;
  } catch {
    return '';
  }
}
