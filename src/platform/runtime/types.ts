// The runtime configuration's record: where and how the page reaches the chat backend, and the tokens it holds.

export type HeaderMap = Record<string, string>;
export type WsTransport = 'browser' | 'native' | 'auto';
export type WsSessionMode = 'cookie' | 'query' | 'header';

export interface ChatRuntime {
  target: string;
  apiBaseUrl: string;
  apiPrefix: string;
  chatApiBaseUrl: string;
  wsBaseUrl: string;
  wsPath: string;
  wsUrl: string;
  wsTransport: WsTransport;
  wsSessionMode: WsSessionMode;
  wsHeaders: HeaderMap;
  sessionToken: string | null;
  authorizationToken: string | null;
  authorizationHeaders: HeaderMap;
  serverAccessHeaders: HeaderMap;
  locationOrigin: string;
  profileId: string | null;
  storageNamespace: string | null;
  guestMode: boolean;
  isDesktop: boolean;
}

export type RuntimeOverrides = Record<string, unknown>;
