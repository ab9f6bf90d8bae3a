// The connector services' client. Requests go through the page's backend client, which adds the signed-in
// credentials from the runtime (never from page storage) and keeps them to the backend's origins.
import { apiFiles, requestFailureText } from '../../../api/client';
import {
  authStateOf,
  connectorOf,
  connectorsOf,
  engineHealthOf,
  installJobOf,
  telegramAppOf,
  telegramAppsOf,
  telegramFlowOf,
  vkInspectionOf,
  type AuthState,
  type Connector,
  type EngineHealth,
  type TelegramApp,
  type TelegramFlow,
  type VkInspection,
} from '../../../api/decoders/channelConnector';
import { resolveApiUrl } from '../../../api/runtimeAccess';
import { asRecord, type AnyRecord } from '../../../lib/object';
import { scalarText } from '../../../lib/values';
import { CONNECT_TEXTS as T } from './texts';

export interface ConnectorRequest {
  method: 'GET' | 'POST';
  url: string;
  headers: Record<string, string>;
  body?: AnyRecord;
}
export interface ConnectorResponse {
  status: number;
  text: string;
}
export type ConnectorTransport = (request: ConnectorRequest) => Promise<ConnectorResponse>;

export interface ConnectorClientOptions {
  basePath?: string;
  transport?: ConnectorTransport;
  headers?: Record<string, string> | (() => Record<string, string>);
}

export class QzCapabilityRequiredError extends Error {
  readonly owner: string;
  readonly capability: string;
  readonly module: string;
  readonly installable: boolean;
  constructor(message: string, desc: string) {
    super(message);
    this.name = 'QzCapabilityRequiredError';
    const [owner = '', capability = '', module = ''] = desc.split('/').map((part) => part.trim());
    this.owner = owner;
    this.capability = capability;
    this.module = module;
    this.installable = owner !== '' && capability !== '';
  }
}

export interface InstallProgress {
  title: string;
  progress: number;
}

const INSTALL_POLL_MS = 1000;
export const INSTALL_LIMIT_MS = 900_000;

const apiTransport: ConnectorTransport = async (request) => {
  try {
    const response = await apiFiles.request<string>({
      method: request.method,
      url: request.url,
      headers: request.headers,
      data: request.body,
      responseType: 'text',
      transformResponse: [(data: unknown) => data],
      validateStatus: () => true,
      suppressErrorAlert: true,
    });
    return { status: response.status, text: typeof response.data === 'string' ? response.data : '' };
  } catch (error) {
    throw new Error(requestFailureText(error));
  }
};

function failureText(body: AnyRecord, status: number): string {
  for (const key of ['message', 'error_message', 'err', 'error']) {
    const text = scalarText(body[key]);
    if (text) return text;
  }
  return T.requestFailed(status);
}

const messageOf = (body: AnyRecord): string => scalarText(body.message) || scalarText(body.err);

const sleep = (ms: number) => new Promise<void>((resolve) => setTimeout(resolve, ms));

function requestKey(capability: string): string {
  const random = Array.from({ length: 8 }, () => Math.floor(Math.random() * 36).toString(36)).join('');
  return `provision:${capability}:${Date.now().toString(36)}:${random}`.slice(0, 80);
}

export function createConnectorClient(options: ConnectorClientOptions = {}) {
  const basePath = (options.basePath ?? '/api').replace(/\/+$/, '');
  const transport = options.transport ?? apiTransport;

  async function call(method: 'GET' | 'POST', path: string, input: AnyRecord = {}): Promise<AnyRecord> {
    const extra = typeof options.headers === 'function' ? options.headers() : (options.headers ?? {});
    const headers: Record<string, string> = { ...extra, Accept: 'application/json' };
    let url = resolveApiUrl(basePath + path);
    if (method === 'GET') {
      const query = new URLSearchParams();
      for (const [key, value] of Object.entries(input)) {
        if (value !== undefined && value !== null && value !== '') query.set(key, String(value));
      }
      const text = query.toString();
      if (text) url += (url.includes('?') ? '&' : '?') + text;
    } else headers['Content-Type'] = 'application/json';
    const response = await transport({ method, url, headers, ...(method === 'POST' ? { body: input } : {}) });
    let body: AnyRecord = {};
    if (response.text.trim()) {
      try {
        body = asRecord(JSON.parse(response.text)) ?? {};
      } catch {
        throw new Error(T.badAnswer(response.status));
      }
    }
    const failed = response.status < 200 || response.status >= 300 || body.success === false;
    if (body.err_code === 'capability_required') {
      throw new QzCapabilityRequiredError(failureText(body, response.status), scalarText(body.err_desc));
    }
    if (failed) throw new Error(failureText(body, response.status));
    return body;
  }
  const get = (path: string, query?: AnyRecord) => call('GET', path, query);
  const post = (path: string, body?: AnyRecord) => call('POST', path, body);

  async function getConnector(id: number): Promise<Connector> {
    const connector = connectorOf((await get('/ChannelConnectors/get', { id })).data);
    if (!connector) throw new Error(T.connectorNotFound);
    return connector;
  }

  async function flowCall(promise: Promise<AnyRecord>): Promise<TelegramFlow> {
    const body = await promise;
    if (scalarText(body.err)) throw new Error(messageOf(body) || T.authFailed);
    return telegramFlowOf(asRecord(body.flow) ?? body);
  }

  async function installCapability(
    module: string,
    capability: string,
    onProgress?: (progress: InstallProgress) => void,
  ): Promise<void> {
    const csrf = scalarText(asRecord((await get('/QzUpdateCenter/provision/state')).data)?._csrf);
    if (!csrf) throw new Error(T.installNoCsrf);
    const fields = { module, capability, _csrf: csrf };
    let title = module;
    try {
      const preview = scalarText(asRecord((await post('/QzUpdateCenter/provision/preview', fields)).data)?.title);
      if (preview) title = preview;
    } catch {
      // The preview only names the component.
    }
    const phases = new Set<string>();
    const report = (phase: string) => {
      if (phase) phases.add(phase);
      onProgress?.({ title, progress: Math.min(92, 8 + 7 * phases.size) });
    };
    report('prepare');
    const started = Date.now();
    const startAnswer = await post('/QzUpdateCenter/provision/start', {
      ...fields,
      request_key: requestKey(capability),
    });
    let job = installJobOf(startAnswer.data);
    if (!job.id) throw new Error(T.installNotStarted);
    while (job.status === 'queued' || job.status === 'running') {
      report(job.phase);
      if (Date.now() - started >= INSTALL_LIMIT_MS) throw new Error(T.installTimeout);
      await sleep(INSTALL_POLL_MS);
      job = installJobOf((await get('/QzUpdateCenter/provision/status', { job_id: job.id })).data);
    }
    if (job.status !== 'ok') throw new Error(job.message || T.installFailed);
    onProgress?.({ title, progress: 100 });
  }

  return {
    async listConnectors(): Promise<Connector[]> {
      return connectorsOf((await get('/ChannelConnectors/list')).items);
    },
    getConnector,
    async saveConnector(fields: AnyRecord): Promise<Connector> {
      const body = await post('/ChannelConnectors/save', fields);
      const saved = connectorOf(body.data);
      if (saved) return saved;
      const id = Number(body.id);
      if (!Number.isFinite(id) || id <= 0) throw new Error(T.noConnectorId);
      return getConnector(id);
    },
    async checkHealth(id: number): Promise<{ ok: boolean; connector: Connector | null; error?: string }> {
      const body = await get('/ChannelConnectors/health', { id });
      const ok = body.ok !== false;
      const connector = connectorOf(body.account) ?? connectorOf(body.data);
      return { ok, connector, ...(ok ? {} : { error: messageOf(body) || T.healthFailed }) };
    },
    async ensureWebhook(id: number, extra: { url?: string; secret?: string } = {}): Promise<void> {
      const send = (force: number) => post('/ChannelConnectors/webhookSet', { id, force, ...extra });
      let body = await send(0);
      if (body.needs_confirm) body = await send(1);
      if (body.ok === false || body.needs_confirm) throw new Error(messageOf(body) || T.webhookFailed);
    },
    async attachService(uuid: string, service: string): Promise<void> {
      const body = await post('/ChannelConnectors/servicesToggle', {
        channel_account_uuid: uuid,
        service,
        op: 'connect',
        is_active: 1,
      });
      if (body.ok === false) throw new Error(messageOf(body) || T.serviceFailed);
    },
    getWhatsAppQr: async (id: number): Promise<AuthState> =>
      authStateOf(await get('/ChannelConnectors/waapiGetQr', { id })),
    getWhatsAppStatus: async (id: number): Promise<AuthState> =>
      authStateOf(await get('/ChannelConnectors/waapiStatus', { id })),
    inspectVkToken: async (token: string): Promise<VkInspection> =>
      vkInspectionOf(await post('/ChannelConnectors/vkInspectToken', { access_token: token })),
    async provisionMaxUser(title?: string): Promise<{ connector: Connector; auth: AuthState }> {
      const name = (title ?? '').trim();
      const body = await post('/ChannelConnectors/qzWaapiProvision', { mode: 'new', ...(name ? { title: name } : {}) });
      let connector = connectorOf(body.data);
      if (!connector) {
        const id = Number(body.id ?? asRecord(body.data)?.id);
        if (!Number.isFinite(id) || id <= 0) throw new Error(T.noWaapiId);
        connector = await getConnector(id);
      }
      return { connector, auth: authStateOf(body) };
    },
    getMaxUserQr: async (id: number): Promise<AuthState> =>
      authStateOf(await get('/WaapiQzMaxConnector/getQr', { id })),
    getMaxUserStatus: async (id: number): Promise<AuthState> =>
      authStateOf(await get('/WaapiQzMaxConnector/status', { id })),
    listTelegramApps: async (): Promise<TelegramApp[]> =>
      telegramAppsOf((await get('/ChannelConnectors/telegramUserApiApps')).items),
    async saveTelegramApp(fields: AnyRecord): Promise<TelegramApp> {
      const app = telegramAppOf(
        (await post('/ChannelConnectors/telegramUserApiAppSave', { ...fields, is_active: 1 })).data,
      );
      if (!app) throw new Error(T.telegramAppFailed);
      return app;
    },
    checkTelegramEngine: async (): Promise<EngineHealth> =>
      engineHealthOf(await get('/ChannelConnectors/telegramUserApiEngineHealth')),
    startTelegramLogin: (id: number, mode: 'qr' | 'phone') =>
      flowCall(post('/ChannelConnectors/telegramUserApiLoginStart', { id, mode })),
    getTelegramLoginStatus: (id: number) => flowCall(get('/ChannelConnectors/telegramUserApiLoginStatus', { id })),
    submitTelegramCode: (id: number, code: string) =>
      flowCall(post('/ChannelConnectors/telegramUserApiLoginCode', { id, code })),
    submitTelegramPassword: (id: number, password: string) =>
      flowCall(post('/ChannelConnectors/telegramUserApiLoginPassword', { id, password })),
    installCapability,
  };
}

export type ConnectorClient = ReturnType<typeof createConnectorClient>;

let defaultClient: ConnectorClient | null = null;

/** The wizard's client, made once per page. */
export function defaultConnectorClient(): ConnectorClient {
  defaultClient ??= createConnectorClient();
  return defaultClient;
}
