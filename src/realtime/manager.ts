// The page's one realtime connection: transport choice (the host's native socket with headers, or the browser's
// socket with a short-lived ticket), heartbeat, endless reconnects with a back-off keyed by outage time, and
// delivery of every frame and connection pseudo-frame to the listeners. Frames are not interpreted here.
import { apiClient } from '../api/client';
import { asRecord } from '../api/records';
import { failureText } from '../lib/failure';
import { getChatRuntime, isSameOriginWebPage, type ChatRuntime } from '../platform/runtime/chatRuntime';
import { isLoopbackHttpOrigin, joinApiUrl, originOf, wsHttpOrigin } from '../platform/runtime/urls';
import { connect as hostConnect, type WebSocketMessage } from '../platform/host/websocket';
import {
  ATTEMPT_TIMEOUT_MS,
  HEARTBEAT_INTERVAL_MS,
  TICKET_PATH,
  TICKET_QUERY_PARAM,
  TICKET_TIMEOUT_MS,
  WS_LOG,
} from './texts';
import { formatDelay, isTicketForm, isUsableDesktopWsUrl, maskUrl, reconnectDelayFor, stripSessionQuery } from './urls';

export type Frame = Record<string, unknown>;
export type FrameListener = (frame: Frame) => void;
export type Transport = 'native' | 'browser';

/** The host facility's connection, as the manager uses it. */
export interface NativeConnection {
  addListener(callback: (message: WebSocketMessage | string | Frame) => void): () => void;
  send(text: string): Promise<void>;
  disconnect(): Promise<void> | void;
}

export interface BrowserSocket {
  readyState: number;
  onopen: ((event: unknown) => void) | null;
  onclose: ((event: { code?: number }) => void) | null;
  onerror: ((event: unknown) => void) | null;
  onmessage: ((event: { data: unknown }) => void) | null;
  send(data: string): void;
  close(code?: number): void;
}

export interface ManagerDeps {
  runtime(): ChatRuntime;
  pageOrigin(): string;
  /** The page's host name, for the log when a desktop address points at the web view itself. */
  pageHost(): string;
  nativeConnect(url: string, options?: { headers: Array<[string, string]> }): Promise<NativeConnection>;
  createBrowserSocket(url: string): BrowserSocket;
  requestTicket(url: string, signal: AbortSignal): Promise<unknown>;
  sameOriginWebPage(): boolean;
}

const CONNECTING = 0;
const OPEN = 1;

function locationPart(part: 'origin' | 'hostname'): string {
  try {
    return window.location[part];
  } catch {
    return '';
  }
}

export const defaultManagerDeps: ManagerDeps = {
  runtime: () => getChatRuntime(),
  pageOrigin: () => locationPart('origin'),
  pageHost: () => locationPart('hostname'),
  nativeConnect: (url, options) => hostConnect(url, options),
  createBrowserSocket: (url) => new WebSocket(url) as unknown as BrowserSocket,
  requestTicket: async (url, signal) =>
    (await apiClient.post<unknown>(url, {}, { timeout: TICKET_TIMEOUT_MS, suppressErrorAlert: true, signal })).data,
  sameOriginWebPage: () => isSameOriginWebPage(),
};

/** JSON text of what authenticates the socket; a change means the current socket speaks for someone else. */
export function authSignature(runtime: ChatRuntime): string {
  return JSON.stringify([runtime.sessionToken, runtime.authorizationHeaders, runtime.serverAccessHeaders]);
}

/** Parses one text message into a frame: a JSON object, never an array or a scalar. */
export function parseFrame(text: unknown): Frame | null {
  if (typeof text !== 'string') return null;
  try {
    const value: unknown = JSON.parse(text);
    return value !== null && typeof value === 'object' && !Array.isArray(value) ? (value as Frame) : null;
  } catch {
    return null;
  }
}

/** `failureText`, where a record's text message also counts and nothing is ''. */
function errorText(error: unknown): string {
  if (error === undefined || error === null) return '';
  const message = asRecord(error)?.message;
  return failureText(typeof message === 'string' ? message : error);
}

class TicketRefusal extends Error {}

export class WebSocketManager {
  conn: BrowserSocket | null = null;
  nativeConn: NativeConnection | null = null;
  nativeRemoveListener: (() => void) | null = null;
  pingInterval: ReturnType<typeof setInterval> | null = null;
  connectTimeoutTimer: ReturnType<typeof setTimeout> | null = null;
  reconnectTimer: ReturnType<typeof setTimeout> | null = null;
  socketListeners: FrameListener[] = [];
  isConnected = false;
  isConnecting = false;
  reconnectAttempt = 0;
  connectAttemptId = 0;
  disconnectedSince: number | null = null;
  activeTransport: Transport | null = null;
  lastUrl = '';
  ticketRequest: AbortController | null = null;
  lastAuthSignature = '';

  private readonly deps: ManagerDeps;

  constructor(deps: Partial<ManagerDeps> = {}) {
    this.deps = { ...defaultManagerDeps, ...deps };
  }

  // ---- operations ----------------------------------------------------------------------------------------

  setupWebSocket(): void {
    this.connect();
  }

  connect(): void {
    if (this.isConnecting || this.isConnected) return;
    const runtime = this.deps.runtime();
    const url = runtime.wsUrl;
    if (!url) {
      this.handleConnectionDeferred('missing_ws_url', WS_LOG.missingUrl, {});
      return;
    }
    const pageOrigin = this.deps.pageOrigin();
    if (runtime.isDesktop && !isUsableDesktopWsUrl(url, pageOrigin)) {
      this.handleConnectionDeferred(
        'desktop_ws_backend_missing',
        WS_LOG.desktopBackendMissingHead + this.deps.pageHost() + WS_LOG.desktopBackendMissingTail,
        {
          url: maskUrl(url),
          origin: pageOrigin,
          apiBaseUrl: runtime.apiBaseUrl,
          wsBaseUrl: runtime.wsBaseUrl,
          wsPath: runtime.wsPath,
          wsTransport: runtime.wsTransport,
        },
      );
      return;
    }
    // A person signed in with an authorization token has no session token and is ready all the same.
    const signedIn = Boolean(runtime.sessionToken) || Object.keys(runtime.authorizationHeaders ?? {}).length > 0;
    if (runtime.isDesktop && (runtime.wsSessionMode === 'query' || runtime.wsSessionMode === 'header') && !signedIn) {
      this.handleConnectionDeferred('waiting_for_session', WS_LOG.waitingForSession, {
        wsSessionMode: runtime.wsSessionMode,
        wsTransport: runtime.wsTransport,
      });
      return;
    }
    this.connectAttemptId += 1;
    const attempt = this.connectAttemptId;
    this.isConnecting = true;
    this.lastUrl = url;
    this.lastAuthSignature = authSignature(runtime);
    this.clearTimer('connectTimeoutTimer');
    this.connectTimeoutTimer = setTimeout(() => this.onAttemptTimeout(attempt), ATTEMPT_TIMEOUT_MS);
    void this.runAttempt(attempt, runtime, url);
  }

  reconnect(reason = 'manual'): void {
    this.cleanupConnection();
    this.clearTimer('reconnectTimer');
    this.reconnectAttempt = 0;
    this.disconnectedSince = Date.now();
    console.info(WS_LOG.reconnecting(reason));
    this.connect();
  }

  handleRuntimeSessionChanged(): void {
    const runtime = this.deps.runtime();
    if (
      authSignature(runtime) === this.lastAuthSignature &&
      (this.isConnected || this.isConnecting) &&
      runtime.wsUrl === this.lastUrl
    ) {
      return;
    }
    this.reconnect('runtime_session_changed');
  }

  sendMessage(frame: unknown): void {
    const text = JSON.stringify(frame);
    if (this.activeTransport === 'native') {
      const native = this.nativeConn;
      if (!native || !this.isConnected) {
        this.handleClose('native_not_ready');
        return;
      }
      const attempt = this.connectAttemptId;
      let sending: Promise<void>;
      try {
        sending = Promise.resolve(native.send(text));
      } catch (error) {
        sending = Promise.reject(error instanceof Error ? error : new Error(errorText(error)));
      }
      sending.catch((error: unknown) => {
        if (attempt !== this.connectAttemptId) return;
        console.warn(WS_LOG.nativeSendFailed, errorText(error));
        this.handleClose('native_send_failed');
      });
      return;
    }
    const socket = this.conn;
    if (socket) {
      if (socket.readyState === OPEN) {
        try {
          socket.send(text);
        } catch (error) {
          console.warn(WS_LOG.browserSendFailed, errorText(error));
          this.handleClose('browser_send_failed');
        }
      } else {
        this.handleClose(`browser_not_open:${socket.readyState}`);
      }
      return;
    }
    console.warn(WS_LOG.notReady, this.activeTransport ?? 'No Connection');
    this.scheduleReconnect('send_without_connection');
  }

  addListener(listener: FrameListener): void {
    this.socketListeners.push(listener);
    if (this.isConnected) this.callListener(listener, { type: 'ws_open', transport: this.activeTransport });
  }

  removeListener(listener: FrameListener): void {
    this.socketListeners = this.socketListeners.filter((entry) => entry !== listener);
  }

  cleanupConnection(): void {
    this.connectAttemptId += 1;
    this.ticketRequest?.abort();
    this.ticketRequest = null;
    this.isConnecting = false;
    this.isConnected = false;
    this.clearTimer('connectTimeoutTimer');
    this.clearHeartbeat();
    const socket = this.conn;
    this.conn = null;
    if (socket) {
      socket.onopen = null;
      socket.onclose = null;
      socket.onerror = null;
      socket.onmessage = null;
      if (socket.readyState === CONNECTING || socket.readyState === OPEN) {
        try {
          socket.close();
        } catch {
          /* already gone */
        }
      }
    }
    const remove = this.nativeRemoveListener;
    this.nativeRemoveListener = null;
    try {
      remove?.();
    } catch {
      /* already removed */
    }
    const native = this.nativeConn;
    this.nativeConn = null;
    if (native) this.quietDisconnect(native);
    this.activeTransport = null;
  }

  // ---- the attempt ---------------------------------------------------------------------------------------

  private isStale(attempt: number): boolean {
    return attempt !== this.connectAttemptId;
  }

  private usesNative(runtime: ChatRuntime): boolean {
    if (!runtime.isDesktop) return false;
    if (runtime.wsTransport === 'native') return true;
    return runtime.wsTransport === 'auto' && !isLoopbackHttpOrigin(this.deps.pageOrigin());
  }

  private async runAttempt(attempt: number, runtime: ChatRuntime, url: string): Promise<void> {
    if (this.usesNative(runtime)) {
      try {
        await this.openNative(attempt, runtime, url);
        return;
      } catch (error) {
        if (this.isStale(attempt)) return;
        console.warn(WS_LOG.nativeFailed, errorText(error));
        if (runtime.wsTransport === 'native') {
          this.handleConnectionFailure('native_connect_failed', error);
          return;
        }
        console.info(WS_LOG.browserFallback);
      }
    }
    if (this.isStale(attempt)) return;
    try {
      const handle = new AbortController();
      this.ticketRequest = handle;
      const browserUrl = await this.browserUrl(url, runtime, handle.signal);
      if (this.isStale(attempt) || handle.signal.aborted) return;
      if (authSignature(this.deps.runtime()) !== this.lastAuthSignature) {
        this.reconnect('runtime_session_changed');
        return;
      }
      this.ticketRequest = null;
      this.openBrowser(attempt, browserUrl, runtime);
    } catch {
      if (!this.isStale(attempt)) this.handleConnectionFailure('browser_connect_failed');
    }
  }

  private async openNative(attempt: number, runtime: ChatRuntime, url: string): Promise<void> {
    const headers = Object.entries(runtime.wsHeaders ?? {});
    // When the session travels in a header, the address carries none: it would end up in proxy and server logs.
    const carriesSessionHeader = headers.some(([name]) => name.toLowerCase() === 'x-qz-session');
    let address = url;
    if (carriesSessionHeader) {
      try {
        address = stripSessionQuery(new URL(url)).toString();
      } catch {
        /* left as given */
      }
    }
    console.info(WS_LOG.openNative, maskUrl(address));
    const connection = await this.deps.nativeConnect(address, headers.length ? { headers } : undefined);
    if (this.isStale(attempt)) {
      this.quietDisconnect(connection);
      return;
    }
    this.nativeConn = connection;
    this.activeTransport = 'native';
    this.nativeRemoveListener = connection.addListener((message) => {
      if (this.isStale(attempt)) return;
      this.onNativeMessage(message);
    });
    this.handleOpen('native');
  }

  private onNativeMessage(message: unknown): void {
    if (typeof message === 'string') {
      this.deliverText(message);
      return;
    }
    const record = asRecord(message);
    const tag = String(record?.type ?? '');
    if (tag === 'Text' || tag === 'text') this.deliverText(record?.data);
    else if (tag === 'Close' || tag === 'close') this.handleClose('native_close');
  }

  /** The browser address with a fresh ticket (or as it is on a same-origin web page). Throws on refusal. */
  private async browserUrl(url: string, runtime: ChatRuntime, signal: AbortSignal): Promise<string> {
    const pageOrigin = this.deps.pageOrigin();
    const base = runtime.apiBaseUrl || pageOrigin;
    let parsed: URL;
    try {
      parsed = new URL(url, base || undefined);
    } catch {
      throw new TicketRefusal('websocket_url_invalid');
    }
    const hadScheme = /^[a-z][a-z0-9+.-]*:/i.test(url.trim());
    if (!hadScheme && (parsed.protocol === 'http:' || parsed.protocol === 'https:')) {
      parsed = new URL(parsed.toString().replace(/^http/i, 'ws'));
    }
    if ((parsed.protocol !== 'ws:' && parsed.protocol !== 'wss:') || parsed.username || parsed.password) {
      throw new TicketRefusal('websocket_url_invalid');
    }
    if (pageOrigin.startsWith('https:') && parsed.protocol !== 'wss:')
      throw new TicketRefusal('websocket_url_insecure');
    parsed = stripSessionQuery(parsed);
    const socketOrigin = wsHttpOrigin(parsed.toString());
    if (this.deps.sameOriginWebPage() && socketOrigin && socketOrigin === originOf(pageOrigin)) {
      return parsed.toString();
    }
    const apiOrigin = originOf(runtime.apiBaseUrl) ?? originOf(pageOrigin);
    if (!socketOrigin || socketOrigin !== apiOrigin) throw new TicketRefusal('websocket_ticket_origin_mismatch');
    const startedAt = Date.now();
    if (signal.aborted) throw new TicketRefusal('websocket_ticket_aborted');
    const answer = asRecord(await this.deps.requestTicket(joinApiUrl(apiOrigin, TICKET_PATH), signal));
    if (signal.aborted) throw new TicketRefusal('websocket_ticket_aborted');
    const data = asRecord(answer?.data) ?? {};
    const expiresAt = Date.parse(String(data.expires_at ?? ''));
    const expiresIn = Number(data.expires_in);
    const now = Date.now();
    const valid =
      answer?.success === true &&
      isTicketForm(data.ticket) &&
      Number.isFinite(expiresAt) &&
      expiresAt > now &&
      Number.isFinite(expiresIn) &&
      expiresIn > 0 &&
      now - startedAt < expiresIn * 1000;
    if (!valid) throw new TicketRefusal('websocket_ticket_invalid');
    parsed.searchParams.set(TICKET_QUERY_PARAM, data.ticket as string);
    return parsed.toString();
  }

  private openBrowser(attempt: number, url: string, runtime: ChatRuntime): void {
    console.info(WS_LOG.openBrowser, maskUrl(url), {
      wsTransport: runtime.wsTransport,
      target: runtime.target,
      origin: this.deps.pageOrigin(),
      wsPath: runtime.wsPath,
      wsSessionMode: runtime.wsSessionMode,
    });
    if (runtime.wsSessionMode === 'header') console.warn(WS_LOG.headerUnsupported);
    const socket = this.deps.createBrowserSocket(url);
    this.conn = socket;
    this.activeTransport = 'browser';
    socket.onopen = () => {
      if (!this.isStale(attempt)) this.handleOpen('browser');
    };
    socket.onclose = (event) => {
      if (this.isStale(attempt)) return;
      const code = Number(event?.code);
      this.handleClose(`browser_close:${code ? code : 'unknown'}`);
    };
    socket.onerror = () => {
      if (!this.isStale(attempt)) this.handleError();
    };
    socket.onmessage = (event) => {
      if (!this.isStale(attempt)) this.deliverText(event?.data);
    };
  }

  // ---- outcomes ------------------------------------------------------------------------------------------

  private handleOpen(transport: Transport): void {
    this.isConnecting = false;
    this.isConnected = true;
    this.reconnectAttempt = 0;
    this.disconnectedSince = null;
    this.clearTimer('connectTimeoutTimer');
    this.clearTimer('reconnectTimer');
    this.clearHeartbeat();
    console.info(`%c${WS_LOG.connected(transport)}`, 'background:#1f9d55;color:#fff;border-radius:3px;padding:0 4px');
    this.deliver({ type: 'ws_open', transport });
    if (this.isConnected) this.pingInterval = setInterval(() => this.heartbeat(), HEARTBEAT_INTERVAL_MS);
  }

  private handleClose(reason: string): void {
    this.cleanupConnection();
    this.deliver({ type: 'ws_close', reason });
    this.scheduleReconnect(reason);
  }

  private handleError(): void {
    const runtime = this.deps.runtime();
    console.warn(WS_LOG.handshakeFailed, {
      url: maskUrl(this.lastUrl || runtime.wsUrl),
      origin: this.deps.pageOrigin(),
      target: runtime.target,
      wsTransport: runtime.wsTransport,
      wsSessionMode: runtime.wsSessionMode,
    });
    this.handleConnectionFailure('ws_error');
  }

  private handleConnectionFailure(reason: string, error?: unknown): void {
    this.cleanupConnection();
    this.deliver({ type: 'ws_error', reason, error: errorText(error) || reason });
    this.scheduleReconnect(reason);
  }

  private handleConnectionDeferred(reason: string, message: string, details: Record<string, unknown>): void {
    console.info(message, details);
    this.isConnecting = false;
    this.isConnected = false;
    this.deliver({ type: 'ws_error', reason });
    this.scheduleReconnect(reason);
  }

  private scheduleReconnect(reason: string): void {
    if (this.isConnected || this.reconnectTimer) return;
    const now = Date.now();
    if (this.disconnectedSince === null) this.disconnectedSince = now;
    this.reconnectAttempt += 1;
    const delay = reconnectDelayFor(now - this.disconnectedSince);
    console.warn(WS_LOG.unavailable(reason, this.reconnectAttempt, formatDelay(delay)));
    this.reconnectTimer = setTimeout(() => {
      this.reconnectTimer = null;
      this.connect();
    }, delay);
  }

  private onAttemptTimeout(attempt: number): void {
    if (this.isStale(attempt) || !this.isConnecting) return;
    console.warn(WS_LOG.connectTimeout, { url: maskUrl(this.lastUrl), timeoutMs: ATTEMPT_TIMEOUT_MS });
    this.handleConnectionFailure('connect_timeout');
  }

  private heartbeat(): void {
    if (!this.isConnected) {
      this.scheduleReconnect('heartbeat_disconnected');
      return;
    }
    this.sendMessage({ type: 'ping' });
  }

  // ---- delivery and small helpers ------------------------------------------------------------------------

  private deliverText(text: unknown): void {
    const frame = parseFrame(text);
    if (frame) this.deliver(frame);
  }

  private deliver(frame: Frame): void {
    for (const listener of [...this.socketListeners]) this.callListener(listener, frame);
  }

  private callListener(listener: FrameListener, frame: Frame): void {
    try {
      listener(frame);
    } catch (error) {
      console.error('[WebSocketManager] listener failed:', error);
    }
  }

  private quietDisconnect(connection: NativeConnection): void {
    try {
      void Promise.resolve(connection.disconnect()).catch(() => undefined);
    } catch {
      /* already closed */
    }
  }

  private clearTimer(name: 'connectTimeoutTimer' | 'reconnectTimer'): void {
    const timer = this[name];
    if (timer !== null) clearTimeout(timer);
    this[name] = null;
  }

  private clearHeartbeat(): void {
    if (this.pingInterval !== null) clearInterval(this.pingInterval);
    this.pingInterval = null;
  }
}

/** A manager is anything with the four operations, so an older copy of this module keeps working. */
export function isManager(value: unknown): value is WebSocketManager {
  const record = asRecord(value);
  return Boolean(
    record &&
    ['setupWebSocket', 'addListener', 'sendMessage', 'reconnect'].every((name) => typeof record[name] === 'function'),
  );
}
