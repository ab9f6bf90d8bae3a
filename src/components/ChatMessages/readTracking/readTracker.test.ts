import type { AnyRecord } from '../../../api/records';
import { FLUSH_DEBOUNCE_MS, ReadTracker } from './readTracker';
import { isSeenEntry } from './seenRule';
import type { ReadTrackerDeps } from './trackerDeps';

const ME = 7;
const CHAT = 'SESSION-A';

/** An IntersectionObserver stand-in: tests say which elements came into view and how much of them. */
class FakeObserver {
  static all: FakeObserver[] = [];
  readonly observed = new Set<Element>();
  disconnected = false;
  constructor(private readonly callback: IntersectionObserverCallback) {
    FakeObserver.all.push(this);
  }
  observe(element: Element) {
    this.observed.add(element);
  }
  unobserve(element: Element) {
    this.observed.delete(element);
  }
  disconnect() {
    this.disconnected = true;
    this.observed.clear();
  }
  /** Shows `visible` px of an element `height` px tall, if this observer watches it. */
  show(element: Element, visible: number, height = 60) {
    if (this.disconnected || !this.observed.has(element)) return;
    const entry = {
      target: element,
      isIntersecting: visible > 0,
      intersectionRatio: visible / height,
      boundingClientRect: { height },
      intersectionRect: { height: visible },
    } as unknown as IntersectionObserverEntry;
    this.callback([entry], this as unknown as IntersectionObserver);
  }
  static current(): FakeObserver {
    return FakeObserver.all[FakeObserver.all.length - 1];
  }
}

function world(overrides: Partial<ReadTrackerDeps> = {}) {
  let active = true;
  let person: number | null = ME;
  const events: Array<[string, unknown]> = [];
  const deps: ReadTrackerDeps = {
    messagesRead: vi.fn(async () => ({ success: true })),
    sessionMarkRead: vi.fn(async (body: AnyRecord) => ({
      success: true,
      data: {
        read_state: { last_read_chat_message_id: body.up_to_chat_message_id ?? 99 },
        unread: { count: 0, has_unread: false },
      },
    })),
    setReadState: vi.fn(),
    markReadBySelf: vi.fn(),
    emitSeen: (detail) => events.push(['seen', detail]),
    emitUnreadPatch: (detail) => events.push(['patch', detail]),
    clearPush: vi.fn(),
    isActive: () => active,
    personId: () => person,
    now: () => '2026-01-01T10:00:00.000Z',
    ...overrides,
  };
  const root = document.createElement('div');
  const tracker = new ReadTracker(deps, () => root);
  const elements = new Map<number, Element>();
  const add = (message: AnyRecord) => {
    const element = document.createElement('div');
    root.append(element);
    elements.set(Number(message.id), element);
    tracker.register(element, message);
    return element;
  };
  const see = (id: number, visible = 60, height = 60) =>
    FakeObserver.current().show(elements.get(id) as Element, visible, height);
  const setActive = (value: boolean) => {
    active = value;
    tracker.activityChanged();
  };
  const setPerson = (value: number | null) => {
    person = value;
    tracker.refreshPerson();
  };
  const start = () => {
    tracker.start();
    tracker.setChat(CHAT);
  };
  return { tracker, deps, events, add, see, setActive, setPerson, start, elements, root };
}

const customer = (id: number, extra: AnyRecord = {}) => ({
  id,
  chat_message_id: id,
  isOwn: false,
  userId: 21,
  ...extra,
});
const readBodies = (deps: ReadTrackerDeps) => vi.mocked(deps.messagesRead).mock.calls.map(([body]) => body);
const markBodies = (deps: ReadTrackerDeps) => vi.mocked(deps.sessionMarkRead).mock.calls.map(([body]) => body);

beforeEach(() => {
  vi.useFakeTimers();
  FakeObserver.all = [];
  vi.stubGlobal('IntersectionObserver', FakeObserver);
});

afterEach(() => {
  vi.useRealTimers();
  vi.unstubAllGlobals();
});

describe('isSeenEntry', () => {
  const entry = (height: number, visible: number, intersecting = true) =>
    ({
      isIntersecting: intersecting,
      intersectionRatio: height ? visible / height : 0,
      boundingClientRect: { height },
      intersectionRect: { height: visible },
    }) as unknown as IntersectionObserverEntry;

  it.each([
    ['160 px of a 1000 px message (16 %)', entry(1000, 160), true],
    ['159 px of a 1000 px message', entry(1000, 159), false],
    ['35 % of a short message', entry(100, 35), true],
    ['30 % of a short message, under 60 % of it', entry(100, 30), false],
    ['all of a message', entry(40, 40), true],
    ['not intersecting', entry(100, 100, false), false],
    ['no height', entry(0, 0), false],
  ])('%s', (_case, value, expected) => {
    expect(isSeenEntry(value)).toBe(expected);
  });
});

describe('ReadTracker batches', () => {
  it('sends one receipt and one pointer update for what was seen, after the debounce', async () => {
    const w = world();
    w.start();
    [1, 2, 3].forEach((id) => w.add(customer(id)));
    w.see(1);
    await vi.advanceTimersByTimeAsync(300);
    w.see(3, 200, 1000);
    w.see(2);
    await vi.advanceTimersByTimeAsync(FLUSH_DEBOUNCE_MS - 1);
    expect(w.deps.messagesRead).not.toHaveBeenCalled();
    await vi.advanceTimersByTimeAsync(1);
    expect(readBodies(w.deps)).toEqual([{ session_id: CHAT, message_ids: [1, 3, 2] }]);
    expect(markBodies(w.deps)).toEqual([{ session_id: CHAT, unread_summary_mode: 'omit', up_to_chat_message_id: 3 }]);
    expect(vi.mocked(w.deps.messagesRead).mock.calls[0][1]).toMatchObject({ suppressErrorAlert: true });
    expect(w.deps.setReadState).toHaveBeenCalledWith(CHAT, { last_read_chat_message_id: 3 });
    expect(w.deps.clearPush).toHaveBeenCalledWith(CHAT, 3);
    expect(w.deps.markReadBySelf).toHaveBeenCalledWith(CHAT, [1, 3, 2], ME, '2026-01-01T10:00:00.000Z');
    expect(w.events).toEqual([
      ['seen', { session_id: CHAT, chat_message_id: 1 }],
      ['seen', { session_id: CHAT, chat_message_id: 3 }],
      ['seen', { session_id: CHAT, chat_message_id: 2 }],
      [
        'patch',
        {
          session_id: CHAT,
          unread: { count: 0, has_unread: false },
          read_state: { last_read_chat_message_id: 3 },
          unread_summary: undefined,
        },
      ],
    ]);
  });

  it('a message that is not seen enough is not sent', async () => {
    const w = world();
    w.start();
    w.add(customer(1));
    w.see(1, 150, 1000);
    await vi.runAllTimersAsync();
    expect(w.deps.messagesRead).not.toHaveBeenCalled();
    expect(w.deps.sessionMarkRead).not.toHaveBeenCalled();
  });

  it.each([
    ['own', { isOwn: true }, null],
    ['own by the signed-in person id', { userId: ME }, null],
    ['an assistant suggestion', { type: 'suggested' }, [9]],
    ['a comment', { is_comment: 1 }, [9]],
  ])('%s never moves the read pointer', async (_case, extra, receipts) => {
    const w = world();
    w.start();
    w.add(customer(4));
    w.add(customer(9, extra));
    w.see(9);
    w.see(4);
    await vi.runAllTimersAsync();
    expect(readBodies(w.deps)).toEqual([{ session_id: CHAT, message_ids: receipts ? [...receipts, 4] : [4] }]);
    expect(markBodies(w.deps)).toEqual([{ session_id: CHAT, unread_summary_mode: 'omit', up_to_chat_message_id: 4 }]);
    expect(w.events.filter(([name]) => name === 'seen')).toEqual([['seen', { session_id: CHAT, chat_message_id: 4 }]]);
  });

  it('a message already read by me gets no receipt but still moves the pointer', async () => {
    const w = world();
    w.start();
    w.add(customer(4));
    w.add(customer(9, { sends: [{ user: { person_id: ME }, timestamps: { read_at: '2026-01-01 09:00:00' } }] }));
    w.see(9);
    w.see(4);
    await vi.runAllTimersAsync();
    expect(readBodies(w.deps)).toEqual([{ session_id: CHAT, message_ids: [4] }]);
    expect(markBodies(w.deps)).toEqual([{ session_id: CHAT, unread_summary_mode: 'omit', up_to_chat_message_id: 9 }]);
  });

  it('an own message alone sends nothing and is not even watched', async () => {
    const w = world();
    w.start();
    const element = w.add(customer(5, { isOwn: true }));
    expect(FakeObserver.current().observed.has(element)).toBe(false);
    await vi.runAllTimersAsync();
    expect(w.deps.messagesRead).not.toHaveBeenCalled();
  });

  it('a seen message without a chat message id marks the whole chat', async () => {
    const w = world();
    w.start();
    w.add(customer(6));
    w.add({ id: 12, isOwn: false, userId: 21 });
    w.see(6);
    w.see(12);
    await vi.runAllTimersAsync();
    expect(readBodies(w.deps)).toEqual([{ session_id: CHAT, message_ids: [6, 12] }]);
    expect(markBodies(w.deps)).toEqual([{ session_id: CHAT, unread_summary_mode: 'omit' }]);
  });

  it('without a known person the receipts still go, the local update does not', async () => {
    const w = world();
    w.setPerson(null);
    w.start();
    w.add(customer(3));
    w.see(3);
    await vi.runAllTimersAsync();
    expect(readBodies(w.deps)).toEqual([{ session_id: CHAT, message_ids: [3] }]);
    expect(w.deps.markReadBySelf).not.toHaveBeenCalled();
  });

  it('confirmed ids are never sent again, also after the page comes back', async () => {
    const w = world();
    w.start();
    w.add(customer(1));
    w.see(1);
    await vi.runAllTimersAsync();
    w.setActive(false);
    w.setActive(true);
    w.see(1);
    w.tracker.register(w.elements.get(1) as Element, customer(1));
    w.see(1);
    await vi.runAllTimersAsync();
    expect(w.deps.messagesRead).toHaveBeenCalledTimes(1);
    expect(w.deps.sessionMarkRead).toHaveBeenCalledTimes(1);
  });
});

describe('ReadTracker and the page activity', () => {
  it('a blurred or hidden window sends nothing; focusing it marks what is on screen', async () => {
    const w = world();
    w.setActive(false);
    w.start();
    w.add(customer(1));
    expect(FakeObserver.all).toHaveLength(0);
    await vi.runAllTimersAsync();
    expect(w.deps.messagesRead).not.toHaveBeenCalled();
    w.setActive(true);
    w.see(1);
    await vi.runAllTimersAsync();
    expect(readBodies(w.deps)).toEqual([{ session_id: CHAT, message_ids: [1] }]);
  });

  it('going inactive before the debounce ends drops the batch', async () => {
    const w = world();
    w.start();
    w.add(customer(1));
    w.see(1);
    await vi.advanceTimersByTimeAsync(200);
    w.setActive(false);
    await vi.runAllTimersAsync();
    expect(w.deps.messagesRead).not.toHaveBeenCalled();
    expect(FakeObserver.current().disconnected).toBe(true);
  });

  it('a flush that finds the window blurred sends nothing', async () => {
    let active = true;
    const w = world({ isActive: () => active });
    w.start();
    w.add(customer(1));
    w.see(1);
    active = false; // blurred without the event reaching the tracker yet
    await vi.runAllTimersAsync();
    expect(w.deps.messagesRead).not.toHaveBeenCalled();
    expect(w.deps.sessionMarkRead).not.toHaveBeenCalled();
    // Focused again, the message still on screen is counted by a new observer.
    active = true;
    w.tracker.activityChanged();
    w.see(1);
    await vi.runAllTimersAsync();
    expect(readBodies(w.deps)).toEqual([{ session_id: CHAT, message_ids: [1] }]);
  });

  it('an answer that comes after a chat change changes nothing', async () => {
    let answerRead: (value: unknown) => void = () => undefined;
    const w = world({ messagesRead: vi.fn(() => new Promise((resolve) => (answerRead = resolve))) });
    w.start();
    w.add(customer(1));
    w.see(1);
    await vi.advanceTimersByTimeAsync(FLUSH_DEBOUNCE_MS);
    const signal = vi.mocked(w.deps.messagesRead).mock.calls[0][1].signal as AbortSignal;
    w.tracker.setChat('SESSION-B');
    expect(signal.aborted).toBe(true);
    answerRead({ success: true });
    await vi.runAllTimersAsync();
    expect(w.deps.sessionMarkRead).not.toHaveBeenCalled();
    expect(w.deps.markReadBySelf).not.toHaveBeenCalled();
    expect(w.events.filter(([name]) => name === 'patch')).toEqual([]);
  });
});

describe('ReadTracker failures', () => {
  it('keeps a failed receipt and tries it again after a growing pause', async () => {
    const messagesRead = vi.fn().mockRejectedValueOnce(new Error('502')).mockRejectedValueOnce(new Error('502'));
    messagesRead.mockResolvedValue({ success: true });
    const w = world({ messagesRead });
    w.start();
    w.add(customer(1));
    w.see(1);
    await vi.advanceTimersByTimeAsync(FLUSH_DEBOUNCE_MS);
    expect(messagesRead).toHaveBeenCalledTimes(1);
    await vi.advanceTimersByTimeAsync(999);
    expect(messagesRead).toHaveBeenCalledTimes(1);
    await vi.advanceTimersByTimeAsync(1);
    expect(messagesRead).toHaveBeenCalledTimes(2);
    await vi.advanceTimersByTimeAsync(1999);
    expect(messagesRead).toHaveBeenCalledTimes(2);
    await vi.advanceTimersByTimeAsync(1);
    expect(messagesRead).toHaveBeenCalledTimes(3);
    expect(messagesRead.mock.calls.map((call: unknown[]) => call[0])).toEqual(
      Array.from({ length: 3 }, () => ({ session_id: CHAT, message_ids: [1] })),
    );
    expect(w.deps.markReadBySelf).toHaveBeenCalledTimes(1);
    await vi.runAllTimersAsync();
    expect(messagesRead).toHaveBeenCalledTimes(3);
  });

  it('a backend that keeps failing is asked at most once per pause, the pause capped at 30 s', async () => {
    const sessionMarkRead = vi.fn().mockRejectedValue(new Error('500'));
    const w = world({ sessionMarkRead });
    w.start();
    w.add({ id: 12, isOwn: false, userId: 21 });
    w.see(12);
    // 0.5 s, then pauses of 1, 2, 4, 8, 16, 30, 30 s: eight attempts in 91.5 s.
    await vi.advanceTimersByTimeAsync(91_500);
    expect(sessionMarkRead).toHaveBeenCalledTimes(8);
    await vi.advanceTimersByTimeAsync(29_999);
    expect(sessionMarkRead).toHaveBeenCalledTimes(8);
    expect(markBodies(w.deps).every((body) => !('up_to_chat_message_id' in body))).toBe(true);
  });

  it('a failed pointer update is retried while the receipt that went through is not sent again', async () => {
    const sessionMarkRead = vi.fn().mockRejectedValueOnce(new Error('500'));
    sessionMarkRead.mockResolvedValue({ success: true });
    const w = world({ sessionMarkRead });
    w.start();
    w.add(customer(2));
    w.see(2);
    await vi.runAllTimersAsync();
    expect(w.deps.messagesRead).toHaveBeenCalledTimes(1);
    expect(markBodies(w.deps)).toEqual([
      { session_id: CHAT, unread_summary_mode: 'omit', up_to_chat_message_id: 2 },
      { session_id: CHAT, unread_summary_mode: 'omit', up_to_chat_message_id: 2 },
    ]);
  });

  it('leaving the page during the pause drops the retry until the page is back', async () => {
    const messagesRead = vi.fn().mockRejectedValueOnce(new Error('502')).mockResolvedValue({ success: true });
    const w = world({ messagesRead });
    w.start();
    w.add(customer(1));
    w.see(1);
    await vi.advanceTimersByTimeAsync(FLUSH_DEBOUNCE_MS);
    w.setActive(false);
    await vi.runAllTimersAsync();
    expect(messagesRead).toHaveBeenCalledTimes(1);
    w.setActive(true);
    w.see(1);
    await vi.runAllTimersAsync();
    expect(messagesRead).toHaveBeenCalledTimes(2);
  });
});

describe('ReadTracker visibility answer', () => {
  function placed(w: ReturnType<typeof world>, id: number, top: number) {
    const element = w.elements.get(id) as Element;
    vi.spyOn(element, 'getBoundingClientRect').mockReturnValue({
      left: 0,
      right: 300,
      top,
      bottom: top + 50,
    } as DOMRect);
  }

  it.each([
    ['on screen', { personId: ME, sessionKey: CHAT, chatMessageId: 1 }, true],
    ['another person', { personId: 8, sessionKey: CHAT, chatMessageId: 1 }, false],
    ['another chat', { personId: ME, sessionKey: 'SESSION-B', chatMessageId: 1 }, false],
    ['rendered but scrolled away', { personId: ME, sessionKey: CHAT, chatMessageId: 2 }, false],
    ['not rendered', { personId: ME, sessionKey: CHAT, chatMessageId: 3 }, false],
  ])('%s', (_case, query, expected) => {
    const w = world();
    w.start();
    document.body.append(w.root);
    vi.spyOn(w.root, 'getBoundingClientRect').mockReturnValue({ left: 0, right: 300, top: 0, bottom: 400 } as DOMRect);
    w.add(customer(1));
    w.add(customer(2));
    placed(w, 1, 100);
    placed(w, 2, 900);
    expect(w.tracker.isMessageVisible(query)).toBe(expected);
    w.root.remove();
  });
});
