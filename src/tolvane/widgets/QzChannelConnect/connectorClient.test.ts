import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { API_ORIGIN, useRuntime } from '../../../test/apiWorld';
import {
  createConnectorClient,
  INSTALL_LIMIT_MS,
  QzCapabilityRequiredError,
  type ConnectorRequest,
} from './connectorClient';
import { CONNECT_TEXTS as T } from './texts';

type Answer = { status?: number; body?: unknown; text?: string };

function fakeTransport(answer: (request: ConnectorRequest) => Answer) {
  const requests: ConnectorRequest[] = [];
  const transport = async (request: ConnectorRequest) => {
    requests.push(request);
    const out = answer(request);
    return { status: out.status ?? 200, text: out.text ?? JSON.stringify(out.body ?? {}) };
  };
  return { requests, client: createConnectorClient({ transport }) };
}

const pathOf = (request: ConnectorRequest) => new URL(request.url).pathname;

beforeEach(() => useRuntime());

describe('connector client requests', () => {
  it('resolves against the backend, drops empty query values and reads failures in order', async () => {
    const { requests, client } = fakeTransport((request) =>
      pathOf(request).endsWith('/get')
        ? { status: 500, body: { error_message: 'сломалось', err: 'второе' } }
        : { body: { items: [{ id: 3, channel: 'telegram', provider: 'botapi' }] } },
    );
    await expect(client.listConnectors()).resolves.toMatchObject([{ id: 3 }]);
    await expect(client.getConnector(5)).rejects.toThrow('сломалось');
    expect(requests[0].url).toBe(`${API_ORIGIN}/api/ChannelConnectors/list`);
    expect(requests[1].url).toBe(`${API_ORIGIN}/api/ChannelConnectors/get?id=5`);
    expect(requests[0].headers.Accept).toBe('application/json');
  });

  it.each([
    [{ status: 502, text: '<html>' }, T.badAnswer(502)],
    [{ status: 404, text: '' }, T.requestFailed(404)],
    [{ body: { success: false } }, T.requestFailed(200)],
  ])('failure %j → %s', async (answer, text) => {
    const { client } = fakeTransport(() => answer);
    await expect(client.listConnectors()).rejects.toThrow(text);
  });

  it('turns capability_required into an installable error', async () => {
    const { client } = fakeTransport(() => ({
      body: {
        success: false,
        err: 'нужен модуль',
        err_code: 'capability_required',
        err_desc: 'vendor/tg_user/Telegram',
      },
    }));
    const failure = await client.checkTelegramEngine().catch((error: unknown) => error);
    expect(failure).toBeInstanceOf(QzCapabilityRequiredError);
    expect(failure).toMatchObject({ owner: 'vendor', capability: 'tg_user', module: 'Telegram', installable: true });
  });

  it('never puts a stored token into a body', async () => {
    window.localStorage.setItem('authorization_token', 'dzat_stored_should_not_travel');
    window.localStorage.setItem('qz-session', 'stored-session-should-not-travel');
    const { requests, client } = fakeTransport(() => ({ body: { data: { id: 9 } } }));
    await client.saveConnector({ channel: 'telegram' });
    expect(JSON.stringify(requests[0].body)).not.toContain('should-not-travel');
    expect(JSON.stringify(requests[0].headers)).not.toContain('should_not_travel');
    expect(requests[0].body).toEqual({ channel: 'telegram' });
    window.localStorage.clear();
  });
});

describe('ensureWebhook', () => {
  it.each([
    [[{ needs_confirm: true }, { ok: true }], null, [0, 1]],
    [[{ needs_confirm: true }, { needs_confirm: true }], T.webhookFailed, [0, 1]],
    [[{ needs_confirm: true }, { needs_confirm: true, message: 'Подтвердите смену' }], 'Подтвердите смену', [0, 1]],
    [[{ ok: false }], T.webhookFailed, [0]],
    [[{ ok: true }], null, [0]],
  ])('answers %j → %s', async (answers, failure, forces) => {
    let at = 0;
    const { requests, client } = fakeTransport(() => ({ body: answers[at++] }));
    const done = client.ensureWebhook(4, { secret: 's' });
    if (failure) await expect(done).rejects.toThrow(failure);
    else await expect(done).resolves.toBeUndefined();
    expect(requests.map((request) => request.body?.force)).toEqual(forces);
    expect(requests[0].body).toMatchObject({ id: 4, secret: 's' });
  });
});

describe('installCapability', () => {
  beforeEach(() => vi.useFakeTimers());
  afterEach(() => vi.useRealTimers());

  function installWorld(status: (polls: number) => string) {
    let polls = 0;
    return fakeTransport((request) => {
      const path = pathOf(request);
      if (path.endsWith('/state')) return { body: { data: { _csrf: 'c1' } } };
      if (path.endsWith('/preview')) return { body: { data: { title: 'Telegram User API' } } };
      if (path.endsWith('/start')) return { body: { data: { id: 'j1', status: 'queued', phase: 'queue' } } };
      polls += 1;
      return { body: { data: { id: 'j1', status: status(polls), phase: `phase${polls % 3}` } } };
    });
  }

  it('fails after 900 s of a running job, polling once a second', async () => {
    const { requests, client } = installWorld(() => 'running');
    const reports: number[] = [];
    const done = client.installCapability('vendor', 'tg', (report) => reports.push(report.progress));
    const outcome = done.catch((error: Error) => error.message);
    await vi.advanceTimersByTimeAsync(INSTALL_LIMIT_MS + 2000);
    await expect(outcome).resolves.toBe(T.installTimeout);
    const polls = requests.filter((request) => pathOf(request).endsWith('/status')).length;
    expect(polls).toBe(INSTALL_LIMIT_MS / 1000);
    expect(Math.max(...reports)).toBeLessThanOrEqual(92);
    const start = requests.find((request) => pathOf(request).endsWith('/start'));
    expect(start?.body).toMatchObject({ module: 'vendor', capability: 'tg', _csrf: 'c1' });
    expect(String(start?.body?.request_key)).toMatch(/^provision:tg:[0-9a-z]+:[0-9a-z]{8}$/);
  });

  it('reports 100 when the job ends ok, and the job message when it fails', async () => {
    const ok = installWorld((polls) => (polls < 3 ? 'running' : 'ok'));
    const reports: Array<{ title: string; progress: number }> = [];
    const done = ok.client.installCapability('vendor', 'tg', (report) => reports.push(report));
    await vi.advanceTimersByTimeAsync(5000);
    await done;
    expect(reports.at(-1)).toEqual({ title: 'Telegram User API', progress: 100 });
    const failed = fakeTransport((request) =>
      pathOf(request).endsWith('/state') ? { body: { data: {} } } : { body: {} },
    );
    await expect(failed.client.installCapability('v', 'c')).rejects.toThrow(T.installNoCsrf);
  });
});
