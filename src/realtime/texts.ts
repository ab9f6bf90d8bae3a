// Fixed texts and constants of the realtime connection, shared by the manager and its tests.

export const WS_LOG = {
  missingUrl: '[WebSocketManager] WebSocket URL не задан. Повторная проверка будет выполнена автоматически.',
  desktopBackendMissingHead:
    '[WebSocketManager] Desktop WebSocket backend host не задан или указывает на WebView origin. Не подключаюсь к ',
  desktopBackendMissingTail: '; проверка будет повторяться автоматически.',
  waitingForSession:
    '[WebSocketManager] Desktop session is not ready yet. Waiting for qz_session before WebSocket connect.',
  nativeFailed: '[WebSocketManager] Native WebSocket не подключился.',
  browserFallback: '[WebSocketManager] Переключаюсь на browser WebSocket fallback.',
  openNative: '[WebSocketManager] Открываю native WebSocket:',
  openBrowser: '[WebSocketManager] Открываю browser WebSocket:',
  headerUnsupported:
    '[WebSocketManager] wsSessionMode=header не поддерживается browser WebSocket. Используйте native transport или session_mode=cookie/query.',
  handshakeFailed:
    '[WebSocketManager] WebSocket handshake не прошёл или соединение оборвалось. Менеджер будет переподключаться автоматически; для desktop проверьте ws.transport/ws.session_mode/ws.origin и proxy/location для ws.path.',
  connectTimeout: '[WebSocketManager] Connect timeout. Прерываю попытку и планирую reconnect.',
  nativeSendFailed: '[WebSocketManager] Native send failed:',
  browserSendFailed: '[WebSocketManager] Browser send failed:',
  notReady: '[WebSocketManager] Соединение не готово. Состояние:',
  connected: (transport: string) => `[WebSocketManager] Соединение установлено (${transport}).`,
  unavailable: (reason: string, attempt: number, delay: string) =>
    `[WebSocketManager] Соединение недоступно (${reason}). Попытка #${attempt} через ${delay}.`,
  reconnecting: (reason: string) => `[WebSocketManager] Запускаю повторное подключение (${reason}).`,
} as const;

export const ATTEMPT_TIMEOUT_MS = 15_000;
export const HEARTBEAT_INTERVAL_MS = 30_000;
export const TICKET_TIMEOUT_MS = 8_000;

/** Rows of [elapsed since the outage began, delay before the next attempt]; the last row reached wins. */
export const RECONNECT_SCHEDULE: ReadonlyArray<readonly [number, number]> = [
  [0, 5_000],
  [60_000, 10_000],
  [5 * 60_000, 60_000],
  [30 * 60_000, 10 * 60_000],
];

/** Removed from a browser-transport address before a fresh ticket is added (names compared case-insensitively). */
export const SESSION_QUERY_PARAMS = [
  'qz_session',
  'sessid',
  'session_id',
  'sessionId',
  'user_id',
  'person_id',
  'qz_ws_ticket',
];
/** Values hidden in log output. */
export const MASKED_QUERY_PARAMS = ['sessid', 'qz_session', 'session_id', 'sessionId', 'qz_ws_ticket'];

/** The ticket prefix agreed with the backend: five characters, lower-case letters ending in "_". */
export const TICKET_PREFIX = 'qzwt_';
export const TICKET_PATTERN = /^[a-z]{4}_[A-Za-z0-9_-]{43}$/;
export const TICKET_PATH = '/api/Websocket/ticket';
export const TICKET_QUERY_PARAM = 'qz_ws_ticket';

export const SESSION_LISTENER_FLAG = '__QZ_CHAT_WS_SESSION_LISTENER__';
