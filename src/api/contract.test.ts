// The API layer against the fake backend over real HTTP: paths, carriers and envelopes end to end.
import { controlClient, startFakeBackend, type FakeBackend } from '../../e2e/fake-backend/server.mjs';

const SESSION = 'PAIRsession000000000001';
const AUTHORIZATION = 'dzat_pairauth000000000001';

let backend: FakeBackend;
let control: ReturnType<typeof controlClient>;
let api: typeof import('./chatApi');
// Loaded after the runtime points at the fake, so that the module constants read its origin; the runtime
// helpers come from the same fresh module graph.
let world: typeof import('../test/apiWorld');

beforeAll(async () => {
  backend = await startFakeBackend();
  control = controlClient(backend.origin);
  window.QZ_CHAT_RUNTIME = { apiBaseUrl: backend.origin, locationOrigin: backend.origin, sessionToken: SESSION };
  vi.resetModules();
  world = await import('../test/apiWorld');
  api = await import('./chatApi');
});
afterAll(async () => {
  await backend?.close();
});
beforeEach(async () => {
  await control.reset();
  world.useRuntime({ apiBaseUrl: backend.origin, locationOrigin: backend.origin, sessionToken: SESSION });
});

it('posts Chat API methods with the session in X-QZ-Session and the JSON body only', async () => {
  const init = await api.init();
  expect(init).toMatchObject({ success: true, data: { role: 'operator' } });
  const list = await api.list({ scope: 'all', page_size: 20, offset: 0 });
  expect((list.data as unknown[]).length).toBe(3);
  const calls = await control.calls();
  expect(calls.map((call) => `${call.method} ${call.path}`)).toEqual(['POST /api/Chat/init', 'POST /api/Chat/list']);
  for (const call of calls) {
    expect(call.carriers).toEqual([
      { in: 'body', name: 'qz_session', value: SESSION },
      { in: 'header', name: 'x-qz-session', value: SESSION },
    ]);
    expect(call.headers['content-type']).toContain('application/json');
  }
  expect(calls[1].fields).toEqual({ scope: 'all', page_size: 20, offset: 0, qz_session: SESSION });
});

it('authorization mode sends the bearer alone', async () => {
  world.useRuntime({
    apiBaseUrl: backend.origin,
    locationOrigin: backend.origin,
    sessionToken: undefined,
    authorizationToken: AUTHORIZATION,
  });
  await api.selfChatGet();
  const [call] = await control.calls();
  expect(call.carriers).toEqual([{ in: 'header', name: 'authorization', value: `Bearer ${AUTHORIZATION}` }]);
});

it('pages a timeline, sends a message and replays its event', async () => {
  const first = await api.messagesList({
    session_id: 'SESSION-DEMO-1',
    timeline_version: 1,
    include_timeline_events: 1,
  });
  expect(first.data).toHaveLength(20);
  expect(first.page).toMatchObject({ mode: 'timeline_v1', hasMore: true, nextBeforeCursor: 'c26' });
  const older = await api.messagesList({
    session_id: 'SESSION-DEMO-1',
    timeline_version: 1,
    include_timeline_events: 1,
    before_cursor: first.page.nextBeforeCursor,
  });
  expect(older.data.map((m) => m.id)).toEqual(Array.from({ length: 20 }, (_, i) => i + 6));
  const sent = await api.messageSendRequest({
    params: {
      session_id: 'SESSION-DEMO-1',
      text: 'Привет',
      client_message_id: 'dezavu:1',
      meta: { client_message_id: 'dezavu:1' },
    },
  });
  expect(sent).toMatchObject({ success: true, session_id: 'SESSION-DEMO-1', client_message_id: 'dezavu:1' });
  const replay = api.replayPageOf(
    await api.realtimeReplay({ session_id: 'SESSION-DEMO-1', after_id: 0, limit: 200 }),
    0,
  );
  expect(replay.usable).toBe(true);
  expect(api.replayEventFromItem(replay.items[0], 'SESSION-DEMO-1')).toMatchObject({
    type: 'chat_new_message',
    replayed: true,
    session_id: 'SESSION-DEMO-1',
  });
});

it('an absent method rejects with err_code 10404 and one alert', async () => {
  const alerts = world.captureAlerts();
  const failure = await api.chatApi
    .botSuggestionSend({ session_id: 'SESSION-DEMO-1' })
    .catch((error: unknown) => error);
  expect(failure).toMatchObject({ err_code: '10404', message: 'method not found' });
  expect(alerts).toEqual([{ type: 'error', message: 'method not found' }]);
});
