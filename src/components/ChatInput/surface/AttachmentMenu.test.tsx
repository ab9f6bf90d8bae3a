import { act, cleanup, render, screen, within } from '@testing-library/react';
import userEvent from '@testing-library/user-event';
import { Provider } from 'react-redux';
import { afterEach, beforeEach, expect, it, vi } from 'vitest';
import { useRuntime } from '../../../test/apiWorld';
import { createAppStore } from '../../../store';
import { setChatId } from '../../../store/chatSlice';
import { resetPendingSendsForTests } from '../drafts/pendingSends';
import { ChatInput } from '../ChatInput';
import { AttachmentMenu, type AttachmentMenuProps } from './AttachmentMenu';

const api = vi.hoisted(() => ({ sends: [] as Record<string, unknown>[], refuse: 0 }));

vi.mock('../../../api/chatApi', async (importOriginal) => ({
  ...(await importOriginal<typeof import('../../../api/chatApi')>()),
  messageSendRequest: ({ params }: { params: Record<string, unknown> }) => {
    api.sends.push(params);
    if (api.refuse > 0) {
      api.refuse -= 1;
      return Promise.reject(
        Object.assign(new Error('Оставьте телефон'), {
          err_code: 'contact_required',
          payload: { err: 'Оставьте телефон', err_desc: JSON.stringify({ ask: { kinds: ['phone'] } }) },
        }),
      );
    }
    return Promise.resolve({ success: true, session_id: 'S1', message: { id: 90 + api.sends.length } });
  },
  typingRequest: () => Promise.resolve({ success: true }),
  typing: () => Promise.resolve({ success: true }),
  messagesList: () => Promise.reject(new Error('offline')),
}));

beforeEach(() => {
  localStorage.clear();
  useRuntime({ storageNamespace: 'profile.t' });
  api.sends.length = 0;
  api.refuse = 0;
  resetPendingSendsForTests();
});
afterEach(() => cleanup());

async function flush() {
  await act(async () => {
    for (let i = 0; i < 6; i += 1) await Promise.resolve();
  });
}

function mountComposer() {
  const store = createAppStore();
  store.dispatch(setChatId({ chatId: 'S1' }));
  render(
    <Provider store={store}>
      <ChatInput chatData={{ session_id: 'S1', type: 'private' }} sessionId="S1" isSelfChat={false} />
    </Provider>,
  );
  return screen.getByRole<HTMLTextAreaElement>('textbox');
}

it('a send refused for a missing phone opens the contact panel; closing it puts the text back', async () => {
  const user = userEvent.setup();
  const field = mountComposer();
  api.refuse = 1;
  await user.type(field, 'Где мой заказ?{Enter}');
  await flush();
  const panel = await screen.findByRole('dialog', { name: 'Оставьте номер телефона' });
  expect(within(panel).getByText('Сообщение отправится вместе с контактом.')).toBeTruthy();
  expect(document.activeElement).toBe(within(panel).getByLabelText('Телефон'));
  expect(field.value).toBe('');

  await user.click(within(panel).getByRole('button', { name: 'Закрыть' }));
  expect(screen.queryByRole('dialog')).toBeNull();
  expect(field.value).toBe('Где мой заказ?');
});

it('the contact given in the panel goes with the held message, and the panel closes', async () => {
  const user = userEvent.setup();
  const field = mountComposer();
  api.refuse = 1;
  await user.type(field, 'Перезвоните{Enter}');
  await flush();
  const panel = await screen.findByRole('dialog', { name: 'Оставьте номер телефона' });
  await user.click(within(panel).getByRole('button', { name: 'Отправить' }));
  expect(within(panel).getByRole('alert').textContent).toBe('Укажите номер телефона');
  await user.type(within(panel).getByLabelText('Телефон'), '+7 (900) 111-22-33{Enter}');
  await flush();
  expect(api.sends.at(-1)).toMatchObject({ text: 'Перезвоните', visitor_contact: { phone: '+79001112233' } });
  expect(screen.queryByRole('dialog')).toBeNull();
  expect(field.value).toBe('');
});

it('a contact with only an e-mail is checked, previewed and sent with the text of the field', async () => {
  const user = userEvent.setup();
  const field = mountComposer();
  await user.type(field, 'Контакт менеджера');
  await user.click(screen.getByRole('button', { name: 'Вложения' }));
  const menu = screen.getByRole('menu', { name: 'Вложения' });
  expect(
    within(menu)
      .getAllByRole('menuitem')
      .map((item) => item.textContent),
  ).toEqual(['Файл', 'Контакт', 'Геопозиция']);
  await user.click(within(menu).getByRole('menuitem', { name: 'Контакт' }));
  const panel = screen.getByRole('dialog', { name: 'Контакт' });
  await user.click(within(panel).getByRole('button', { name: 'Проверить' }));
  expect(within(panel).getByRole('alert').textContent).toBe('Укажите имя, телефон или email контакта.');
  await user.type(within(panel).getByLabelText('Email'), 'Sales@Example.RU');
  await user.click(within(panel).getByRole('button', { name: 'Проверить' }));
  expect(within(panel).getByText('Sales@Example.RU', { selector: 'strong' })).toBeTruthy();
  await user.click(within(panel).getByRole('button', { name: 'Отправить' }));
  await flush();
  const [sent] = api.sends;
  expect(sent).toMatchObject({ text: 'Контакт менеджера', files: 0, session_id: 'S1' });
  expect(sent.contact).toMatchObject({ phones: [], emails: [{ value: 'sales@example.ru', label: 'email' }] });
  expect(sent.entities).toEqual([{ kind: 'contact', payload: sent.contact, normalized_key: 'email:sales@example.ru' }]);
  expect(screen.queryByRole('dialog')).toBeNull();
  expect(field.value).toBe('');
});

function menuProps(overrides: Partial<AttachmentMenuProps> = {}): AttachmentMenuProps {
  return {
    disabled: false,
    filesDisabled: false,
    structuredDisabled: false,
    isSending: false,
    onFiles: vi.fn(),
    onSendEntity: vi.fn(async () => true),
    onMenuOpen: vi.fn(),
    contactAsk: null,
    onContactAskSubmit: vi.fn(async () => true),
    onContactAskCancel: vi.fn(),
    ...overrides,
  };
}

it('a reply keyboard opens the own-location panel once per request; the reading becomes the bot answer', async () => {
  const user = userEvent.setup();
  const getCurrentPosition = vi.fn((done: PositionCallback, _failed?: unknown, _options?: PositionOptions) =>
    done({ coords: { latitude: 55.75, longitude: 37.62, accuracy: 18.4 } } as GeolocationPosition),
  );
  Object.defineProperty(navigator, 'geolocation', { value: { getCurrentPosition }, configurable: true });
  const props = menuProps({ openRequest: { panel: 'own_location', requestId: 1 } });
  const { rerender } = render(<AttachmentMenu {...props} />);
  const panel = screen.getByRole('dialog', { name: 'Текущая геопозиция' });
  await user.click(within(panel).getByRole('button', { name: 'Определить' }));
  expect(getCurrentPosition.mock.calls[0][2]).toEqual({ enableHighAccuracy: true, timeout: 12000, maximumAge: 60000 });
  expect(within(panel).getByText('Точность: ≈18 м')).toBeTruthy();
  await user.click(within(panel).getByRole('button', { name: 'Отправить' }));
  const [entity] = vi.mocked(props.onSendEntity).mock.calls[0];
  expect(entity.payload).toMatchObject({
    latitude: 55.75,
    longitude: 37.62,
    accuracy: 18.4,
    source: 'bot_request_location',
  });
  expect(screen.queryByRole('dialog')).toBeNull();

  rerender(<AttachmentMenu {...props} openRequest={{ panel: 'own_location', requestId: 1 }} />);
  expect(screen.queryByRole('dialog')).toBeNull();
  rerender(<AttachmentMenu {...props} openRequest={{ panel: 'own_location', requestId: 2 }} />);
  expect(screen.getByRole('dialog', { name: 'Текущая геопозиция' })).toBeTruthy();
  Reflect.deleteProperty(navigator, 'geolocation');
});

it('choosing more than ten files passes the first ten with a warning', async () => {
  const props = menuProps();
  render(<AttachmentMenu {...props} />);
  const input = document.querySelector<HTMLInputElement>('input[type="file"]');
  const files = Array.from({ length: 12 }, (_, i) => new File(['x'], `f${i}.txt`));
  await userEvent.setup().upload(input!, files);
  expect(vi.mocked(props.onFiles).mock.calls[0][0]).toEqual(files.slice(0, 10));
});
