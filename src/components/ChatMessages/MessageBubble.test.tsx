import { act, fireEvent, render, screen, waitFor } from '@testing-library/react';
import { Provider } from 'react-redux';
import { createAppStore } from '../../store';
import { ChatScrollProvider } from '../ChatScroll';
import { MessageItem } from './MessageBubble';
import { currentMessageMenu, registerMessageMenuHost } from './messageMenu';
import { TimelineContext, type TimelineContextValue } from './timelineContext';

function renderItem(message: Record<string, unknown>, context: Partial<TimelineContextValue>, remove = vi.fn()) {
  const value: TimelineContextValue = {
    chatId: 'S1',
    isStaff: true,
    groupChat: false,
    ownBotSelfDialog: false,
    containerRef: { current: null },
    confirm: async () => true,
    onBotCommand: () => undefined,
    ...context,
  };
  render(
    <Provider store={createAppStore()}>
      <ChatScrollProvider>
        <TimelineContext.Provider value={value}>
          <MessageItem message={message} messageDelete={remove} groupStart groupEnd />
        </TimelineContext.Provider>
      </ChatScrollProvider>
    </Provider>,
  );
  return remove;
}

const message = {
  id: 42,
  chat_message_id: 42,
  text: 'Заказ отправлен',
  date: '2026-03-10 09:00:00',
  isOwn: false,
  direction: 'out',
  userId: 9,
  userName: 'Ира',
  files: [],
  entities: [],
  channels: [{ channel: 'telegram', provider: 'tg' }],
};

describe('with the menu UI mounted', () => {
  let unregister = () => undefined as void;
  beforeEach(() => {
    unregister = registerMessageMenuHost();
  });
  // The bubbles still mounted hear the menu host go.
  afterEach(() => act(() => unregister()));

  test('the menu button opens the message menu; deleting asks first and brings the bubble back when it fails', async () => {
    const questions: string[] = [];
    const remove = renderItem(
      message,
      {
        confirm: async (options) => {
          questions.push(options.title);
          return true;
        },
      },
      vi.fn(async () => false),
    );
    const row = document.querySelector('[data-message-id="42"]')!;
    expect(row.getAttribute('data-own')).toBe('1'); // staff see outgoing replies on their side
    fireEvent.click(screen.getByRole('button', { name: 'Действия с сообщением' }));
    const entry = currentMessageMenu()!;
    expect(entry.placement).toBe('left');
    expect(entry.sessionId).toBe('S1');
    await act(async () => entry.onDeleteMessage());
    expect(questions).toEqual([
      'Удалить сообщение во внешнем канале? Если мессенджер не подтвердит удаление, в чат-виджете оно не будет удалено.',
    ]);
    expect(remove).toHaveBeenCalledWith(42);
    await waitFor(() => expect(screen.getByText('Заказ отправлен')).toBeTruthy());
    expect(currentMessageMenu()).toBeNull();
  });

  test('a declined question keeps the message; a right click opens the menu at the pointer with the link', async () => {
    const remove = renderItem(
      { ...message, id: 43, chat_message_id: 43, text: 'см. https://a.example/x', channels: [] },
      { confirm: async () => false, isStaff: false },
    );
    expect(document.querySelector('[data-message-id="43"]')!.getAttribute('data-own')).toBe('0');
    const link = screen.getByText('https://a.example/x');
    fireEvent.contextMenu(link, { clientX: 30, clientY: 40 });
    const entry = currentMessageMenu()!;
    expect(entry.point).toEqual({ x: 30, y: 40 });
    expect(entry.placement).toBe('right');
    expect(entry.context?.linkUrl).toBe('https://a.example/x');
    await act(async () => entry.onDeleteMessage());
    expect(remove).not.toHaveBeenCalled();
    expect(screen.getByText(/см\./)).toBeTruthy();
  });
});

test("without a menu UI no bubble offers the menu: no button, the right click is the page's, a tap opens nothing", () => {
  renderItem({ ...message, id: 44, chat_message_id: 44, text: 'Без меню' }, {});
  expect(screen.queryByRole('button', { name: 'Действия с сообщением' })).toBeNull();
  const text = screen.getByText('Без меню');
  // fireEvent answers false when a handler prevented the default.
  expect(fireEvent.contextMenu(text, { clientX: 5, clientY: 5 })).toBe(true);
  fireEvent.pointerDown(text, { pointerType: 'touch', isPrimary: true, clientX: 5, clientY: 5 });
  fireEvent.pointerUp(text, { pointerType: 'touch', isPrimary: true, clientX: 5, clientY: 5 });
  expect(fireEvent.click(text)).toBe(true);
  expect(currentMessageMenu()).toBeNull();

  // Once a menu UI mounts, the same bubble offers its button.
  let unregister = () => undefined as void;
  act(() => {
    unregister = registerMessageMenuHost();
  });
  expect(screen.getByRole('button', { name: 'Действия с сообщением' })).toBeTruthy();
  act(() => unregister());
  expect(screen.queryByRole('button', { name: 'Действия с сообщением' })).toBeNull();
});

test.each([
  ['client_outbox_error', 'канал Telegram временно недоступен', 'канал Telegram временно недоступен'],
  ['no reason', '', 'Не удалось отправить сообщение'],
])('a refused send shows its reason (%s) with "Повторить" and "Удалить"', (_name, reason, shown) => {
  renderItem(
    {
      id: -5,
      client_message_id: 'c-5',
      client_outbox_status: 'failed',
      client_outbox_error: reason,
      text: 'Не ушло',
      date: '2026-03-10 09:00:00',
      isOwn: true,
    },
    {},
  );
  expect(screen.getByText(shown)).toBeTruthy();
  expect(screen.getByRole('button', { name: 'Повторить' })).toBeTruthy();
  expect(screen.getByRole('button', { name: 'Удалить' })).toBeTruthy();
});

test.each([
  ['pending', -6],
  ['failed', 43],
])('a %s message with id %i has no refusal actions', (status, id) => {
  renderItem({ ...message, id, client_message_id: 'c-6', client_outbox_status: status }, {});
  expect(screen.queryByRole('button', { name: 'Повторить' })).toBeNull();
});
