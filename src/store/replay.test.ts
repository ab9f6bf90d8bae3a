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

import { createAppStore } from './';
import { setChatId } from './chatSlice';
import { fetchConversationQueue } from './conversationQueueSlice';
import { setRealtimeSnapshotCursor } from './wsEventsSlice';
import { wsEventReceived, type RealtimeFrame } from './wsActions';
import { REPLAY_TEXTS, replayRealtimeEvents } from './replay';

type Body = Record<string, unknown>;
const CHAT = 'SESSION-REPLAY';
const replayBodies: Body[] = [];
const listBodies: Body[] = [];
let replayAnswer: (body: Body) => Body = () => ({ success: true, data: { items: [], has_more: false } });
let queueAnswer: Body = { success: true, data: { items: [] } };

const server = setupServer(
  http.post(`${API_ORIGIN}/api/Chat/realtimeReplay`, async ({ request }) => {
    const body = (await request.json()) as Body;
    replayBodies.push(body);
    return HttpResponse.json(replayAnswer(body));
  }),
  http.post(`${API_ORIGIN}/api/Chat/messages/list`, async ({ request }) => {
    listBodies.push((await request.json()) as Body);
    return HttpResponse.json({
      success: true,
      data: [{ id: 900, chat_message_id: 900, text: 'head', session_id: CHAT }],
    });
  }),
  http.post(`${API_ORIGIN}/api/Chat/crmConversationQueue`, () => HttpResponse.json(queueAnswer)),
);

beforeAll(() => server.listen({ onUnhandledRequest: 'error' }));
afterAll(() => server.close());
beforeEach(() => {
  useRuntime();
  replayBodies.length = 0;
  listBodies.length = 0;
});

/** A page of `count` events after `after`, saying whether more follow. */
function page(after: number, count: number, hasMore: boolean, lastId = after + count): Body {
  const items = Array.from({ length: count }, (_, i) => ({
    id: after + i + 1,
    payload: { type: 'chat_typing', n: after + i + 1 },
  }));
  return { success: true, data: { items, has_more: hasMore ? 1 : 0, last_id: lastId } };
}

describe('replay runner', () => {
  it('five pages that all announce more end in the page limit after dispatching every frame', async () => {
    replayAnswer = (body) => page(Number(body.after_id), 2, true);
    const frames: RealtimeFrame[] = [];
    await expect(
      replayRealtimeEvents({ sessionId: CHAT, afterId: 10, dispatchEvent: (frame) => frames.push(frame) }),
    ).rejects.toThrow(REPLAY_TEXTS.pageLimit);
    expect(replayBodies.map((body) => body.after_id)).toEqual([10, 12, 14, 16, 18]);
    expect(replayBodies[0]).toMatchObject({ session_id: CHAT, after_id: 10, limit: 200 });
    expect(frames).toHaveLength(10);
    expect(frames[0]).toMatchObject({ realtime_event_id: 11, replayed: true, session_id: CHAT });
  });

  it.each([
    ['a page announcing more without advancing', () => page(5, 0, true, 5), REPLAY_TEXTS.cursorStuck],
    ['a missing ledger', () => ({ success: true, data: { ledger_missing: true } }), REPLAY_TEXTS.ledgerUnavailable],
    ['an error text', () => ({ success: true, data: { error: 'gone' } }), REPLAY_TEXTS.ledgerUnavailable],
  ])('%s fails', async (_name, answer, text) => {
    replayAnswer = answer;
    await expect(replayRealtimeEvents({ sessionId: CHAT, afterId: 5, dispatchEvent: () => {} })).rejects.toThrow(text);
  });

  it('an empty last page resolves with no events at the start id; the same chat and id join one run', async () => {
    replayAnswer = () => ({ success: true, data: { items: [], has_more: false } });
    const first = replayRealtimeEvents({ sessionId: CHAT, afterId: 3, dispatchEvent: () => {} });
    const second = replayRealtimeEvents({ sessionId: CHAT, afterId: 3, dispatchEvent: () => {} });
    expect(second).toBe(first);
    expect(await first).toEqual({ eventCount: 0, lastId: 3 });
    expect(replayBodies).toHaveLength(1);
  });
});

describe('replay trigger', () => {
  it('a socket open replays the active chat from its cursor and raises the cursor', async () => {
    replayAnswer = (body) => page(Number(body.after_id), 3, false);
    const store = createAppStore();
    store.dispatch(wsEventReceived({ type: 'ws_open', transport: 'browser' }));
    store.dispatch(setChatId({ chatId: CHAT }));
    store.dispatch(wsEventReceived({ type: 'ws_open', transport: 'browser' }));
    expect(replayBodies).toHaveLength(0);
    store.dispatch(setRealtimeSnapshotCursor({ sessionId: CHAT, cursor: 40 }));
    store.dispatch(wsEventReceived({ type: 'ws_open', transport: 'browser' }));
    await vi.waitFor(() => expect(store.getState().wsEvents.realtimeCursorBySession[CHAT]).toBe(43));
    expect(replayBodies.map((body) => body.after_id)).toEqual([40]);
    expect(listBodies).toHaveLength(0);
  });

  it('a failed replay reloads the head of the active chat', async () => {
    vi.spyOn(console, 'warn').mockImplementation(() => {});
    replayAnswer = () => ({ success: true, data: { ledger_missing: 1 } });
    const store = createAppStore();
    store.dispatch(setChatId({ chatId: CHAT }));
    store.dispatch(setRealtimeSnapshotCursor({ sessionId: CHAT, cursor: 0 }));
    store.dispatch(wsEventReceived({ type: 'ws_open', transport: 'native' }));
    await vi.waitFor(() => expect(listBodies).toHaveLength(1));
    expect(listBodies[0]).toMatchObject({ session_id: CHAT });
    expect(replayBodies).toHaveLength(1);
    vi.restoreAllMocks();
  });
});

describe('conversation queue', () => {
  it('keys entries by session key with their defaults; a failure keeps the last map', async () => {
    queueAnswer = {
      success: true,
      data: {
        configured: true,
        items: [
          { sessionKey: ' SESSION-Q1 ', bucket: null, assigneeName: '' },
          { sessionKey: 'SESSION-Q2', bucket: 'mine', state: 'snoozed', assigneeName: 'Анна' },
          { bucket: 'mine' },
        ],
      },
    };
    const store = createAppStore();
    await store.dispatch(fetchConversationQueue());
    const expected = {
      'SESSION-Q1': { bucket: 'unassigned', state: 'open', assigneeName: null },
      'SESSION-Q2': { bucket: 'mine', state: 'snoozed', assigneeName: 'Анна' },
    };
    expect(store.getState().conversationQueue).toEqual({ status: 'success', configured: true, bySessionKey: expected });
    queueAnswer = { success: false, err: 'no', err_code: '500' };
    await store.dispatch(fetchConversationQueue());
    expect(store.getState().conversationQueue).toEqual({ status: 'failed', configured: true, bySessionKey: expected });
  });
});
