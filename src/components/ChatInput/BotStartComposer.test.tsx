import { act, cleanup, render, screen } from '@testing-library/react';
import userEvent from '@testing-library/user-event';
import { Provider } from 'react-redux';
import { afterEach, beforeEach, expect, it, vi } from 'vitest';
import { useRuntime } from '../../test/apiWorld';
import { createAppStore } from '../../store';
import { setChatId } from '../../store/chatSlice';
import { resetMessagesView } from '../../store/chatMessagesSlice';
import { BotStartComposer, HISTORY_CLEARED_EVENT } from './BotStartComposer';

const sent = vi.hoisted(() => [] as Record<string, unknown>[]);

vi.mock('../../api/chatApi', async (importOriginal) => ({
  ...(await importOriginal<typeof import('../../api/chatApi')>()),
  messageSendRequest: ({ params }: { params: Record<string, unknown> }) => {
    sent.push(params);
    return Promise.resolve({ success: true, session_id: 'BOT-1', message: { id: 1, session_id: 'BOT-1' } });
  },
  data: () => new Promise(() => undefined),
  messagesList: () => new Promise(() => undefined),
}));

const selfDialog = {
  session_id: 'BOT-1',
  type: 'private',
  session_meta: { bot_service_code: 'shop', is_own_bot_self_dialog: 1, bot_commands: [{ command: 'start' }] },
};

beforeEach(() => {
  sent.length = 0;
  localStorage.clear();
  useRuntime({ storageNamespace: 'profile.t' });
});

afterEach(cleanup);

it('shows "Начать" in an empty bot self-dialog, sends /start once and then the composer', async () => {
  const store = createAppStore();
  store.dispatch(setChatId({ chatId: 'BOT-1' }));
  const view = () => (
    <Provider store={store}>
      <BotStartComposer chatData={selfDialog} sessionId="BOT-1" isSelfChat={false} />
    </Provider>
  );
  const { rerender } = render(view());
  // No timeline view yet: an empty bar of the same size.
  expect(screen.queryByRole('button', { name: 'Начать' })).toBeNull();
  expect(screen.queryByRole('textbox')).toBeNull();
  act(() => {
    store.dispatch(resetMessagesView({ chatId: 'BOT-1' }));
  });
  rerender(view());
  await userEvent.click(screen.getByRole('button', { name: 'Начать' }));
  expect(sent).toHaveLength(1);
  expect(sent[0]).toMatchObject({ session_id: 'BOT-1', text: '/start', files: 0, reply_to: 0 });
  expect(await screen.findByRole('textbox')).toBeTruthy();
  // Not offered again for this session, even with an empty history.
  act(() => {
    store.dispatch(resetMessagesView({ chatId: 'BOT-1' }));
  });
  expect(screen.queryByRole('button', { name: 'Начать' })).toBeNull();
  // Clearing the history offers the start again.
  act(() => {
    window.dispatchEvent(new CustomEvent(HISTORY_CLEARED_EVENT, { detail: { session_id: 'BOT-1' } }));
    store.dispatch(resetMessagesView({ chatId: 'BOT-1' }));
  });
  expect(await screen.findByRole('button', { name: 'Начать' })).toBeTruthy();
});
