import { act, render } from '@testing-library/react';
import { useRef, type ReactNode } from 'react';
import { Provider } from 'react-redux';
import type { AnyRecord } from '../../../api/records';
import { createAppStore } from '../../../store';
import { setInitStatus } from '../../../store/chatInitSlice';
import { ChatScrollProvider } from '../../ChatScroll';
import { MessageItem } from '../MessageBubble';
import { TimelineContext, type TimelineContextValue } from '../timelineContext';
import { MessageReadTracker } from './MessageReadTracker';
import type { ReadTrackerDeps } from './trackerDeps';

/** Records what the tracker's observer watches and lets the test show an element. */
class WatchingObserver {
  static all: WatchingObserver[] = [];
  readonly watched = new Set<Element>();
  root: unknown;
  constructor(
    private readonly callback: IntersectionObserverCallback,
    options: IntersectionObserverInit,
  ) {
    this.root = options.root;
    WatchingObserver.all.push(this);
  }
  observe(element: Element) {
    this.watched.add(element);
  }
  unobserve(element: Element) {
    this.watched.delete(element);
  }
  disconnect() {
    this.watched.clear();
  }
  showAll() {
    const entries = [...this.watched].map(
      (target) =>
        ({
          target,
          isIntersecting: true,
          intersectionRatio: 1,
          boundingClientRect: { height: 50 },
          intersectionRect: { height: 50 },
        }) as unknown as IntersectionObserverEntry,
    );
    this.callback(entries, this as unknown as IntersectionObserver);
  }
}

const context: TimelineContextValue = {
  chatId: 'S1',
  isStaff: false,
  groupChat: false,
  ownBotSelfDialog: false,
  containerRef: { current: null },
  confirm: async () => true,
  onBotCommand: () => undefined,
};

const customer = (id: number, extra: AnyRecord = {}): AnyRecord => ({
  id,
  chat_message_id: id,
  text: `Сообщение ${id}`,
  date: '2026-03-10 09:00:00',
  isOwn: false,
  userId: 21,
  userName: 'Анна',
  files: [],
  entities: [],
  channels: [],
  ...extra,
});

function deps(): ReadTrackerDeps & { personCalls: number } {
  const made = {
    personCalls: 0,
    messagesRead: vi.fn(async () => ({ success: true })),
    sessionMarkRead: vi.fn(async () => ({ success: true })),
    setReadState: vi.fn(),
    markReadBySelf: vi.fn(),
    emitSeen: vi.fn(),
    emitUnreadPatch: vi.fn(),
    clearPush: vi.fn(),
    isActive: () => true,
    personId: () => {
      made.personCalls += 1;
      return 7;
    },
    now: () => 'now',
  };
  return made;
}

function Timeline({ messages, tracker }: { messages: AnyRecord[]; tracker: ReadTrackerDeps }) {
  const rootRef = useRef<HTMLDivElement>(null);
  return (
    <div ref={rootRef} data-testid="scroll">
      <MessageReadTracker rootRef={rootRef} chatId="S1" deps={tracker}>
        {messages.map((message) => (
          <MessageItem key={String(message.key ?? message.id)} message={message} groupStart groupEnd />
        ))}
      </MessageReadTracker>
    </div>
  );
}

function mount(messages: AnyRecord[], tracker = deps()) {
  const store = createAppStore();
  const wrap = (children: ReactNode) => (
    <Provider store={store}>
      <ChatScrollProvider>
        <TimelineContext.Provider value={context}>{children}</TimelineContext.Provider>
      </ChatScrollProvider>
    </Provider>
  );
  const view = render(wrap(<Timeline messages={messages} tracker={tracker} />));
  return {
    store,
    tracker,
    rerender: (next: AnyRecord[]) => view.rerender(wrap(<Timeline messages={next} tracker={tracker} />)),
    unmount: view.unmount,
    row: (id: number) => document.querySelector(`[data-message-id="${id}"]`) as Element,
    observer: () => WatchingObserver.all[WatchingObserver.all.length - 1],
  };
}

beforeEach(() => {
  vi.useFakeTimers();
  WatchingObserver.all = [];
  vi.stubGlobal('IntersectionObserver', WatchingObserver);
});

afterEach(() => {
  vi.useRealTimers();
  vi.unstubAllGlobals();
});

test('each rendered message registers its row; the scroll container is the root; seen rows are sent', async () => {
  const view = mount([customer(1), customer(2, { isOwn: true }), customer(3)]);
  const observer = view.observer();
  expect(observer.root).toBe(document.querySelector('[data-testid="scroll"]'));
  expect([...observer.watched]).toEqual([view.row(1), view.row(3)]);
  act(() => observer.showAll());
  await act(() => vi.advanceTimersByTimeAsync(500));
  expect(view.tracker.messagesRead).toHaveBeenCalledWith(
    { session_id: 'S1', message_ids: [1, 3] },
    expect.objectContaining({ suppressErrorAlert: true }),
  );
});

test('a row registers again when its message changes what decides its reading, and leaves when unmounted', () => {
  const view = mount([customer(1)]);
  expect(view.observer().watched.has(view.row(1))).toBe(true);
  view.rerender([customer(1, { isOwn: true })]);
  expect(view.observer().watched.size).toBe(0);
  view.rerender([customer(1, { isOwn: true }), customer(4)]);
  expect([...view.observer().watched]).toEqual([view.row(4)]);
  view.rerender([customer(1, { isOwn: true })]);
  expect(view.observer().watched.size).toBe(0);
  view.unmount();
});

test('the signed-in person is read again when the start data changes state', () => {
  const view = mount([customer(1)]);
  const before = view.tracker.personCalls;
  act(() => {
    view.store.dispatch(setInitStatus('success'));
  });
  expect(view.tracker.personCalls).toBe(before + 1);
});
