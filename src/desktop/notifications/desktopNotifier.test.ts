import { afterEach, describe, expect, it, vi } from 'vitest';
import { resetPersonForTests, setMyPersonId } from '../../api/person';
import { createDesktopNotifier, notificationTag, type NotificationHandle } from './desktopNotifier';
import { PREVIEW_MAX } from './noticeText';

interface Shown {
  title: string;
  body: string;
  tag: string;
  handle: NotificationHandle & { closed: boolean };
}

interface View {
  visible?: string;
  focused?: boolean;
  titles?: Record<string, string | Promise<string>>;
}

function world({ visible = '', focused = true, titles = {} }: View = {}) {
  const shown: Shown[] = [];
  const opened: string[] = [];
  const notifier = createDesktopNotifier({
    notify: (title, { body, tag }) => {
      const handle = {
        onclick: null,
        closed: false,
        close() {
          handle.closed = true;
        },
      };
      shown.push({ title, body, tag, handle });
      return handle;
    },
    visibleChat: () => visible,
    windowFocused: () => focused,
    chatTitle: (key) => titles[key] ?? '',
    openChat: (key) => opened.push(key),
  });
  return { notifier, shown, opened };
}

const newMessage = (session: string, id: number, extra: Record<string, unknown> = {}) => ({
  type: 'chat_new_message',
  message: {
    session_id: session,
    id,
    chat_message_id: id,
    text: 'Привет',
    from: { person_id: 50, name: 'Иван' },
    ...extra,
  },
});

afterEach(() => {
  resetPersonForTests();
  localStorage.clear();
  sessionStorage.clear();
});

describe('which new messages notify', () => {
  it.each([
    ['another chat, window focused', { visible: 'B', focused: true }, {}, 1],
    ['the visible chat, window focused', { visible: 'A', focused: true }, {}, 0],
    ['the visible chat, window not focused', { visible: 'A', focused: false }, {}, 1],
    ['no chat open', { visible: '', focused: true }, {}, 1],
    ['the user’s own message (is_own)', { visible: 'B' }, { is_own: 1 }, 0],
    ['the user’s own message (sender is the user)', { visible: 'B' }, { from: { person_id: 7, name: 'Я' } }, 0],
    ['a system row', { visible: 'B' }, { type: 'system' }, 0],
    ['an assistant suggestion', { visible: 'B' }, { type: 'suggested' }, 0],
    ['a comment', { visible: 'B' }, { is_comment: 1 }, 0],
    ['a message without an id', { visible: 'B' }, { id: undefined, chat_message_id: undefined }, 0],
  ])('%s: %i notifications', (_what, view, extra, count) => {
    setMyPersonId(7);
    const { notifier, shown } = world(view);
    notifier.take(newMessage('A', 10, extra));
    expect(shown).toHaveLength(count);
  });

  it('one notification per message: a frame seen again shows nothing more, the next message shows its own', () => {
    const { notifier, shown } = world({ visible: 'B' });
    notifier.take(newMessage('A', 10));
    notifier.take(newMessage('A', 10));
    notifier.take(newMessage('A', 11));
    expect(shown.map((n) => n.tag)).toEqual([notificationTag(10), notificationTag(11)]);
  });

  it('other frames show nothing', () => {
    const { notifier, shown } = world();
    notifier.take({ type: 'chat_edit_message', message: newMessage('A', 10).message });
    notifier.take({ type: 'chat_new_message' });
    expect(shown).toEqual([]);
  });
});

describe('what a notification says', () => {
  it.each([
    ['the chat title and sender with text', { A: 'Отдел продаж' }, {}, 'Отдел продаж', 'Иван: Привет'],
    ['the sender as title without a chat title', {}, {}, 'Иван', 'Иван: Привет'],
    ['a title the frame carries', {}, { chat_name: 'Поддержка' }, 'Поддержка', 'Иван: Привет'],
    [
      'HTML read as text',
      { A: 'Чат' },
      { text: '<b>Счёт</b> <img src=x onerror=alert(1)>готов', parse_mode: 'HTML' },
      'Чат',
      'Иван: Счёт готов',
    ],
    ['markup in plain text kept harmless', { A: 'Чат' }, { text: 'a <b>b</b>' }, 'Чат', 'Иван: a ‹b›b‹/b›'],
    [
      'line breaks and direction overrides as spaces',
      { A: 'Чат' },
      { text: 'раз\nдва\u202eтри' },
      'Чат',
      'Иван: раз два три',
    ],
    ['an attachment without text', { A: 'Чат' }, { text: '', files: [{ name: 'a.pdf' }] }, 'Чат', 'Иван: Вложение'],
    ['no sender and no text', {}, { from: {}, text: '' }, 'Новое сообщение', ''],
  ])('%s', (_what, titles, extra, title, body) => {
    const { notifier, shown } = world({ titles });
    notifier.take(newMessage('A', 10, extra));
    expect(shown.map(({ title, body }) => ({ title, body }))).toEqual([{ title, body }]);
  });

  it('a title that must be asked for: the notification waits for it; a failed ask shows the sender', async () => {
    let answer: (title: string) => void = () => undefined;
    const asked = new Promise<string>((resolve) => (answer = resolve));
    const { notifier, shown } = world({ titles: { A: asked, B: Promise.reject(new Error('offline')) } });
    notifier.take(newMessage('A', 10));
    notifier.take(newMessage('B', 11));
    await Promise.resolve();
    expect(shown.map((n) => n.title)).toEqual(['Иван']);
    answer('Отдел продаж');
    await asked;
    await Promise.resolve();
    expect(shown.map((n) => n.title)).toEqual(['Иван', 'Отдел продаж']);
  });

  it('a long text is cut to the preview length with an ellipsis', () => {
    const { notifier, shown } = world();
    notifier.take(newMessage('A', 10, { text: 'я'.repeat(500) }));
    const body = shown[0].body;
    expect(Array.from(body)).toHaveLength(PREVIEW_MAX);
    expect(body.startsWith('Иван: яя')).toBe(true);
    expect(body.endsWith('…')).toBe(true);
  });
});

describe('clicks and reading', () => {
  it('a click opens the chat and closes the notification', () => {
    const { notifier, shown, opened } = world();
    notifier.take(newMessage('A', 10));
    shown[0].handle.onclick?.(new Event('click'));
    expect(opened).toEqual(['A']);
    expect(shown[0].handle.closed).toBe(true);
    expect(notifier.shownTags()).toEqual([]);
  });

  it('reading up to a message closes that chat’s notifications up to it, not later ones nor other chats', () => {
    const { notifier, shown } = world();
    notifier.take(newMessage('A', 10));
    notifier.take(newMessage('A', 12));
    notifier.take(newMessage('B', 11));
    notifier.clearRead('A', 11);
    expect(shown.map((n) => n.handle.closed)).toEqual([true, false, false]);
    expect(notifier.shownTags()).toEqual([notificationTag(12), notificationTag(11)]);
  });

  it('a read-state frame naming its chat by session_key only closes that chat’s notifications', () => {
    const { notifier, shown } = world();
    notifier.take(newMessage('A', 10));
    notifier.take({
      type: 'chat_read_state_update',
      message: { session_key: 'A', read_state: { last_read_chat_message_id: 10 } },
    });
    expect(shown[0].handle.closed).toBe(true);
  });

  it('a notification that cannot be shown is not counted as shown', () => {
    const error = vi.spyOn(console, 'error').mockImplementation(() => undefined);
    const notifier = createDesktopNotifier({
      notify: () => {
        throw new Error('no service');
      },
      visibleChat: () => '',
      windowFocused: () => false,
      chatTitle: () => '',
      openChat: () => undefined,
    });
    notifier.take(newMessage('A', 10));
    expect(notifier.shownTags()).toEqual([]);
    expect(error).toHaveBeenCalled();
  });
});
