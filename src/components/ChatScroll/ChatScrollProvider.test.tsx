import { act, renderHook } from '@testing-library/react';
import type { ReactNode } from 'react';
import { Provider } from 'react-redux';
import { createAppStore } from '../../store';
import { setChatId } from '../../store/chatSlice';
import {
  ChatScrollProvider,
  nextScrollNonce,
  SCROLL_TO_MESSAGE_EVENT,
  useChatScroll,
  useChatScrollViewport,
} from './ChatScrollProvider';

function mount(chatId = 'SESSION-a') {
  const store = createAppStore();
  store.dispatch(setChatId({ chatId }));
  const wrapper = ({ children }: { children: ReactNode }) => (
    <Provider store={store}>
      <ChatScrollProvider>{children}</ChatScrollProvider>
    </Provider>
  );
  return { store, hook: renderHook(() => useChatScroll(), { wrapper }) };
}

function scrollTo(detail: Record<string, unknown>) {
  act(() => {
    window.dispatchEvent(new CustomEvent(SCROLL_TO_MESSAGE_EVENT, { detail }));
  });
}

it('two jumps within one millisecond get different nonces', () => {
  const now = 1_765_000_000_000;
  const first = nextScrollNonce(now);
  const second = nextScrollNonce(now);
  expect(second).not.toBe(first);
  expect(Math.floor(first / 1000)).toBe(now);

  const { hook } = mount();
  const spy = vi.spyOn(Date, 'now').mockReturnValue(now);
  let a: number | null = null;
  let b: number | null = null;
  act(() => {
    a = hook.result.current.scrollToMessage(10, 10);
    b = hook.result.current.scrollToMessage(11, 11);
  });
  spy.mockRestore();
  expect(a).not.toBeNull();
  expect(b).not.toBe(a);
  expect(hook.result.current.scrollRequest?.nonce).toBe(b);
});

it.each([
  ['another chat in sessionKey', { chatMessageId: 5, sessionKey: 'SESSION-other' }],
  ['chat message id 0', { chatMessageId: 0 }],
  ['chat message id 1.5', { chatMessageId: 1.5 }],
  ['chat message id as text', { chatMessageId: '7' }],
])('"dezavu:message:scroll-to" with %s is ignored and not accepted', (_name, detail) => {
  const { hook } = mount();
  const accepted = vi.fn();
  scrollTo({ ...detail, accepted });
  expect(accepted).not.toHaveBeenCalled();
  expect(hook.result.current.scrollRequest).toBeNull();
});

it('a valid "dezavu:message:scroll-to" jumps at once to the message of this chat and accepts', () => {
  const { hook } = mount();
  const accepted = vi.fn();
  scrollTo({ chatMessageId: 42, sessionKey: 'SESSION-a', accepted });
  expect(accepted).toHaveBeenCalledTimes(1);
  expect(hook.result.current.scrollRequest).toMatchObject({ messageId: 42, chatMessageId: 42, behavior: 'instant' });
  expect(hook.result.current.scrollRequestStatus?.state).toBe('requested');
  expect(hook.result.current.highlightedMessageId).toBe(42);
});

it('completing with a wrong nonce (or a nonce that is not a positive number) changes nothing', () => {
  const { hook } = mount();
  let nonce = 0;
  act(() => {
    nonce = hook.result.current.scrollToMessage(7, 7) ?? 0;
  });
  const before = hook.result.current.scrollRequestStatus;
  for (const wrong of [nonce + 1, 0, -nonce, Number.NaN, String(nonce)]) {
    act(() => hook.result.current.completeScrollRequest(wrong, 'resolved'));
    expect(hook.result.current.scrollRequestStatus).toBe(before);
  }
  act(() => hook.result.current.completeScrollRequest(nonce, 'failed'));
  expect(hook.result.current.scrollRequestStatus).toMatchObject({ nonce, state: 'failed' });
});

it('a message id that is not a finite number above 0 asks no jump', () => {
  const { hook } = mount();
  for (const id of [0, -3, Number.NaN, Number.POSITIVE_INFINITY, '5']) {
    let answer: number | null = 1;
    act(() => {
      answer = hook.result.current.scrollToMessage(id);
    });
    expect(answer).toBeNull();
  }
  expect(hook.result.current.scrollRequest).toBeNull();
});

it('opening another chat forgets the jump', () => {
  const { hook, store } = mount();
  act(() => void hook.result.current.scrollToMessage(3, 3));
  expect(hook.result.current.scrollRequest).not.toBeNull();
  act(() => void store.dispatch(setChatId({ chatId: 'SESSION-b' })));
  expect(hook.result.current.scrollRequest).toBeNull();
  expect(hook.result.current.scrollRequestStatus).toBeNull();
});

it('the hooks throw outside a provider', () => {
  const quiet = vi.spyOn(console, 'error').mockImplementation(() => undefined);
  const swallow = (event: ErrorEvent) => event.preventDefault();
  window.addEventListener('error', swallow);
  expect(() => renderHook(() => useChatScroll())).toThrow('useChatScroll must be used within ChatScrollProvider');
  expect(() => renderHook(() => useChatScrollViewport())).toThrow(
    'useChatScrollViewport must be used within ChatScrollProvider',
  );
  window.removeEventListener('error', swallow);
  quiet.mockRestore();
});
