import { act, renderHook, waitFor } from '@testing-library/react';
import { http, HttpResponse } from 'msw';
import { setupServer } from 'msw/node';
import type { ReactNode } from 'react';
import { Provider } from 'react-redux';
import { API_ORIGIN, useRuntime } from '../../../test/apiWorld';

vi.hoisted(() => {
  window.QZ_CHAT_RUNTIME = {
    apiBaseUrl: 'https://chat.example.test',
    locationOrigin: 'https://chat.example.test',
    sessionToken: 'SESStoken0000000000000001',
  };
});

import { createAppStore } from '../../../store';
import { setInitRole } from '../../../store/chatInitSlice';
import { chatTitleOf } from '../../../store/chatTitles';
import { wsEventReceived } from '../../../store/wsActions';
import { resetRouteStateForTests } from '../../../routes/chatRoutes';
import { resetStartupTargetsForTests } from './startupTargets';
import { useChatList } from './useChatList';

const calls: Array<{ method: string; body: Record<string, unknown> }> = [];
const server = setupServer(
  http.post(`${API_ORIGIN}/api/Chat/:method`, async ({ request, params }) => {
    const method = String(params.method);
    calls.push({ method, body: (await request.json()) as Record<string, unknown> });
    if (method === 'list') {
      return HttpResponse.json({
        success: true,
        me: { person_id: 1 },
        data: [{ id: 'SESSION-a', chat_name: 'A' }],
        paging: { has_more: false },
      });
    }
    return HttpResponse.json({ success: true, data: {} });
  }),
  http.get(`${API_ORIGIN}/api/Chat/tags/list`, () => HttpResponse.json({ success: true, data: [] })),
);

beforeAll(() => server.listen({ onUnhandledRequest: 'error' }));
afterAll(() => server.close());
beforeEach(() => {
  calls.length = 0;
  useRuntime();
  resetStartupTargetsForTests();
});
afterEach(() => {
  window.history.replaceState(null, '', '/');
  resetRouteStateForTests();
});

function mount(role: string | null = null) {
  const store = createAppStore();
  store.dispatch(setInitRole(role));
  const wrapper = ({ children }: { children: ReactNode }) => <Provider store={store}>{children}</Provider>;
  const hook = renderHook(() => useChatList(false, 'all'), { wrapper });
  return { store, hook };
}

it('three frames dispatched to the store in one tick all reach the rows through the frame bus', async () => {
  const { store, hook } = mount();
  await waitFor(() => expect(hook.result.current.chatList).toHaveLength(1));
  act(() => {
    for (const id of ['SESSION-b', 'SESSION-c', 'SESSION-d']) {
      store.dispatch(wsEventReceived({ type: 'chat_new', message: { id, chat_name: id } }));
    }
  });
  expect(hook.result.current.chatList.map((row) => row.id).sort()).toEqual([
    'SESSION-a',
    'SESSION-b',
    'SESSION-c',
    'SESSION-d',
  ]);
  hook.unmount();
});

it('a start route #/c/… opens that chat after the first load when URL state mode is off', async () => {
  window.history.replaceState(null, '', '/?dezavu_url_state=0#/c/SESSION-start/m/5');
  resetRouteStateForTests();
  const { store, hook } = mount();
  await waitFor(() => expect(store.getState().chat.chatId).toBe('SESSION-start'));
  expect(hook.result.current.hasExplicitBootstrapTarget).toBe(true);
  expect(hook.result.current.bootstrapListReady).toBe(true);
  expect(calls.map((call) => call.method).indexOf('list')).toBeLessThan(
    calls.map((call) => call.method).indexOf('data'),
  );
  hook.unmount();
});

it('in URL state mode the start route opens nothing', async () => {
  window.history.replaceState(null, '', '/#/c/SESSION-start');
  resetRouteStateForTests();
  const { store, hook } = mount();
  await waitFor(() => expect(hook.result.current.bootstrapListReady).toBe(true));
  expect(store.getState().chat.chatId).toBe('');
  hook.unmount();
});

it('staff report list presence and load the conversation queue, again on every timeline change', async () => {
  const { hook } = mount('operator');
  const count = (method: string) => calls.filter((call) => call.method === method).length;
  await waitFor(() => expect(count('crmConversationQueue')).toBe(1));
  expect(calls.find((call) => call.method === 'watchTouch')?.body).toMatchObject({ scope: 'chat_list' });
  act(() => {
    window.dispatchEvent(new CustomEvent('qz:chat:timeline-changed'));
  });
  await waitFor(() => expect(count('crmConversationQueue')).toBe(2));
  hook.unmount();
});

it('the mounted list tells other readers its chat titles by session key, and stops when it unmounts', async () => {
  const { hook } = mount();
  await waitFor(() => expect(hook.result.current.chatList).toHaveLength(1));
  expect(chatTitleOf('SESSION-a')).toBe('A');
  expect(chatTitleOf('SESSION-unknown')).toBe('');
  hook.unmount();
  expect(chatTitleOf('SESSION-a')).toBe('');
});
