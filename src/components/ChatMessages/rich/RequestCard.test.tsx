import { act, fireEvent, render, screen, waitFor } from '@testing-library/react';
import { Provider } from 'react-redux';
import { ListTodo } from 'lucide-react';
import { createAppStore } from '../../../store';
import { setInitModules } from '../../../store/chatInitSlice';
import { TimelineContext, type TimelineContextValue } from '../timelineContext';
import { RequestCardView } from './RequestCard';
import type { RequestCard } from './requestCardModel';

const setState = vi.fn<(ref: string, code: string, options: unknown) => Promise<boolean>>();
let loads = () => Promise.resolve({});

vi.mock('../../../modules/registry', async (original) => {
  const actual = await original<typeof import('../../../modules/registry')>();
  const desk = {
    name: 'QzDesk',
    title: 'Заявки',
    Icon: ListTodo,
    load: () => loads(),
    objectTypes: ['QZ_DESK_REQUEST'],
    openThread: async () => null,
    setObjectState: (ref: string, code: string, options: unknown) => setState(ref, code, options),
  };
  const registry = actual.makeRegistry([desk as never]);
  return {
    ...actual,
    owningModuleOf: (ref: unknown, modules: unknown) => actual.owningModuleOf(ref, modules, registry),
    setObjectState: (ref: string, code: string, options: never, modules: unknown) =>
      actual.setObjectState(ref, code, options, modules, registry),
  };
});

const card: RequestCard = {
  ref: 'REQ-1',
  subject: 'Нет кода',
  id: '1',
  revision: 4,
  category: 'Доступ',
  status: 'В работе',
  tone: 'warning',
  due: 'завтра',
  resolution: '',
  steps: [],
  next: [
    { code: 'resolve', label: 'Решено', needsNote: true },
    { code: 'wait', label: 'Ждём клиента', needsNote: false },
  ],
  objectRef: '@OBJECT:QZ_DESK_REQUEST:r1',
};

const button = (name: string) => screen.getByRole<HTMLButtonElement>('button', { name });

function renderCard(isStaff = true) {
  const store = createAppStore();
  store.dispatch(setInitModules([{ name: 'QzDesk' }]));
  const context = { isStaff } as TimelineContextValue;
  render(
    <Provider store={store}>
      <TimelineContext.Provider value={context}>
        <RequestCardView card={card} />
      </TimelineContext.Provider>
    </Provider>,
  );
}

beforeEach(() => {
  setState.mockReset();
  loads = () => Promise.resolve({});
});

it('staff apply a transition; a false answer shows "Не удалось перевести"', async () => {
  let answer: (value: boolean) => void = () => undefined;
  setState.mockImplementation(() => new Promise((resolve) => (answer = resolve)));
  renderCard();
  fireEvent.click(await screen.findByRole('button', { name: 'Ждём клиента' }));
  expect(setState).toHaveBeenCalledWith('@OBJECT:QZ_DESK_REQUEST:r1', 'wait', { revision: 4, note: undefined });
  expect(button('…').disabled).toBe(true);
  expect(button('Решено').disabled).toBe(true);
  answer(false);
  expect((await screen.findByRole('status')).textContent).toBe('Не удалось перевести');
  expect(button('Ждём клиента').disabled).toBe(false);
});

it('a transition that needs a note asks first; cancel sends nothing', async () => {
  setState.mockResolvedValue(true);
  renderCard();
  fireEvent.click(await screen.findByRole('button', { name: 'Решено' }));
  const note = screen.getByLabelText('Что сделано? Этот текст увидит клиент.');
  expect(button('Перевести').disabled).toBe(true);
  fireEvent.click(screen.getByRole('button', { name: 'Отмена' }));
  expect(note.isConnected).toBe(false);
  expect(setState).not.toHaveBeenCalled();

  fireEvent.click(screen.getByRole('button', { name: 'Решено' }));
  fireEvent.change(screen.getByLabelText('Что сделано? Этот текст увидит клиент.'), {
    target: { value: '  Перевыпустили код  ' },
  });
  fireEvent.click(screen.getByRole('button', { name: 'Перевести' }));
  await waitFor(() =>
    expect(setState).toHaveBeenCalledWith('@OBJECT:QZ_DESK_REQUEST:r1', 'resolve', {
      revision: 4,
      note: 'Перевыпустили код',
    }),
  );
  expect(screen.queryByRole('status')).toBeNull();
});

it('no transitions for customers', async () => {
  renderCard(false);
  expect(screen.getByText('Нет кода').isConnected).toBe(true);
  expect(screen.queryByRole('button')).toBeNull();
});

it('no transitions while the owning module fails to load', async () => {
  const failure = Promise.reject(new Error('not built'));
  failure.catch(() => undefined);
  loads = () => failure;
  renderCard();
  await act(async () => {
    await failure.catch(() => undefined);
  });
  expect(screen.queryByRole('button')).toBeNull();
  expect(screen.getByText('Ответим до завтра').isConnected).toBe(true);
});
