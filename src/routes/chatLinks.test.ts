import { http, HttpResponse } from 'msw';
import { setupServer } from 'msw/node';
import { API_ORIGIN, useRuntime } from '../test/apiWorld';

vi.hoisted(() => {
  window.QZ_CHAT_RUNTIME = {
    apiBaseUrl: 'https://chat.example.test',
    locationOrigin: 'https://chat.example.test',
    sessionToken: 'SESStoken0000000000000001',
  };
});

import { createAppStore } from '../store';
import {
  openChatByAddress,
  peekReturnTarget,
  rememberReturnTarget,
  resolveChatAddress,
  resolveChatLink,
  takeReturnTarget,
} from './chatLinks';

const calls: Array<{ path: string; body: Record<string, unknown> }> = [];
let answers: Record<string, unknown> = {};

const server = setupServer(
  http.post(`${API_ORIGIN}/api/Chat/:method`, async ({ request, params }) => {
    calls.push({ path: String(params.method), body: (await request.json()) as Record<string, unknown> });
    const answer = answers[String(params.method)];
    return answer === 'fail' ? new HttpResponse(null, { status: 500 }) : HttpResponse.json(answer ?? { success: true });
  }),
);

beforeAll(() => server.listen({ onUnhandledRequest: 'error' }));
afterAll(() => server.close());
beforeEach(() => {
  calls.length = 0;
  answers = {};
  useRuntime();
});

function captureEvents(name: string): unknown[] {
  const seen: unknown[] = [];
  window.addEventListener(name, (event) => seen.push((event as CustomEvent).detail));
  return seen;
}

async function settle(): Promise<void> {
  await new Promise((resolve) => setTimeout(resolve, 20));
}

it('a session key opens at once without a look-up', async () => {
  const store = createAppStore();
  await openChatByAddress('SESSION-k1', null, null, store.dispatch);
  expect(store.getState().chat.chatId).toBe('SESSION-k1');
  await settle();
  expect(calls.map((call) => call.path)).toContain('data');
  expect(calls.some((call) => call.path === 'linkResolve')).toBe(false);
});

it.each([
  [{ status: 'join_required', address: '@team' }, 'dezavu:public_group:open', { name: '@team' }],
  [
    { status: 'ambiguous', candidates: [{ id: 1 }] },
    'dezavu:link:ambiguity',
    { address: '@team', candidates: [{ id: 1 }] },
  ],
  [{ status: 'forbidden' }, 'dezavu:link:unopenable', { status: 'forbidden', address: '@team' }],
  [{ status: 'weird' }, 'dezavu:link:unopenable', { status: 'unavailable' }],
  ['fail', 'dezavu:link:unopenable', { status: 'unavailable' }],
])('resolution %j is reported as %s', async (data, event, detail) => {
  answers.linkResolve = data === 'fail' ? 'fail' : { success: true, data };
  const seen = captureEvents(event);
  await openChatByAddress('@team', 'v', undefined, createAppStore().dispatch);
  expect(seen.at(-1)).toEqual(detail);
  expect(calls[0]).toMatchObject({ path: 'linkResolve', body: { address: '@team', via: 'v' } });
});

it('a resolved session opens that chat; a resolved person opens by target', async () => {
  const store = createAppStore();
  answers.linkResolve = { success: true, data: { status: 'ok', target_type: 'session', target_code: 'SESSION-r' } };
  await openChatByAddress('g:abcd', null, null, store.dispatch);
  expect(store.getState().chat.chatId).toBe('SESSION-r');
  answers.linkResolve = { success: true, data: { status: 'ok', target_type: 'person', target_code: 'P1' } };
  await openChatByAddress('p:P1xx', null, null, store.dispatch);
  await settle();
  expect(calls.filter((call) => call.path === 'data').at(-1)?.body).toMatchObject({
    target_type: 'person',
    target_code: 'P1',
  });
});

it('resolving an empty address makes no request', async () => {
  await expect(resolveChatAddress('  ')).resolves.toMatchObject({ status: 'invalid', candidates: [] });
  expect(calls).toEqual([]);
});

it('resolveChatLink reads the route, falls back by version, and is null on failure', async () => {
  answers.linkFor = {
    success: true,
    data: { status: 'ok', route: { address: '@t', via: 'x' }, can_link_message: 1, person_address: '' },
  };
  await expect(resolveChatLink('SESSION-a')).resolves.toEqual({
    sessionKey: 'SESSION-a',
    address: '@t',
    canLinkMessage: false,
    dialog: null,
    via: 'x',
    personAddress: null,
  });
  answers.linkFor = { success: true, data: { status: 'ok', version: 1, address: '@ignored' } };
  await expect(resolveChatLink('SESSION-a')).resolves.toMatchObject({ address: 'SESSION-a' });
  answers.linkFor = { success: true, data: { status: 'ok', version: 2, address: '@v2' } };
  await expect(resolveChatLink('SESSION-a')).resolves.toMatchObject({ address: '@v2' });
  answers.linkFor = 'fail';
  await expect(resolveChatLink('SESSION-a')).resolves.toBeNull();
});

it('the return slot holds one target', () => {
  rememberReturnTarget('SESSION-a', -3);
  expect(peekReturnTarget()).toEqual({ chatId: 'SESSION-a', messageId: 0 });
  rememberReturnTarget('SESSION-b', 9);
  expect(takeReturnTarget()).toEqual({ chatId: 'SESSION-b', messageId: 9 });
  expect(peekReturnTarget()).toBeNull();
});
