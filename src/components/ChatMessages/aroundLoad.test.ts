import { http, HttpResponse } from 'msw';
import { setupServer } from 'msw/node';
import { API_ORIGIN, useRuntime } from '../../test/apiWorld';
import { loadInitial, registerTimelineReplay } from '../../store/chatMessagesSlice';
import { createAppStore } from '../../store';
import { loadAroundMessage } from './aroundLoad';
import type { TimelineLoader } from './useTimelineLoader';

type Body = Record<string, unknown>;
const CHAT = 'SESSION-A';
const message = (id: number) => ({
  id,
  chat_message_id: id,
  text: `m${id}`,
  session_id: CHAT,
  timeline: { version: 1, sort_key: `k${String(id).padStart(6, '0')}`, cursor: `c${id}` },
});
const page = (from: number, to: number) => ({
  success: true,
  data: Array.from({ length: to - from + 1 }, (_, i) => message(from + i)),
  page: { mode: 'timeline_v1', has_more: 1, next_before_cursor: `c${from}` },
});

const bodies: Body[] = [];
let releaseFirstPage = () => {};
const server = setupServer(
  http.post(`${API_ORIGIN}/api/Chat/messages/list`, async ({ request }) => {
    const body = (await request.json()) as Body;
    bodies.push(body);
    if (body.around_chat_message_id) return HttpResponse.json(page(1, 30));
    await new Promise<void>((resolve) => (releaseFirstPage = resolve));
    return HttpResponse.json(page(26, 45));
  }),
  http.post(`${API_ORIGIN}/api/Chat/messagesTimeline`, () => HttpResponse.json({ success: true, timeline_events: [] })),
);
beforeAll(() => server.listen({ onUnhandledRequest: 'error' }));
afterAll(() => server.close());
beforeEach(() => {
  useRuntime();
  // Files share modules here: a replay another file registered must not hold the first page back.
  registerTimelineReplay(null);
  bodies.length = 0;
});

function loaderOf(store: ReturnType<typeof createAppStore>): TimelineLoader {
  return { dispatch: store.dispatch, chatId: CHAT, query: {}, filtered: false, afterPage: () => {} };
}

describe('the page around a message while another page of the view is on its way', () => {
  it('is asked for once that page has arrived', async () => {
    const store = createAppStore();
    const first = store.dispatch(loadInitial({ chatId: CHAT }));
    await vi.waitFor(() => expect(bodies).toHaveLength(1), { timeout: 5000 });
    const around = loadAroundMessage(loaderOf(store), 5, () => true);
    await new Promise((resolve) => setTimeout(resolve, 120));
    expect(bodies).toHaveLength(1);
    releaseFirstPage();
    await first;
    await expect(around).resolves.toBe(true);
    expect(bodies[1]).toMatchObject({ around_chat_message_id: 5, before: 20, after: 40 });
  });

  it('is not asked for when the jump is no longer wanted', async () => {
    const store = createAppStore();
    const first = store.dispatch(loadInitial({ chatId: CHAT }));
    await vi.waitFor(() => expect(bodies).toHaveLength(1), { timeout: 5000 });
    let wanted = true;
    const around = loadAroundMessage(loaderOf(store), 5, () => wanted);
    wanted = false;
    await expect(around).resolves.toBe(false);
    releaseFirstPage();
    await first;
    expect(bodies).toHaveLength(1);
  });
});
