import { act, render, screen, waitFor } from '@testing-library/react';
import userEvent from '@testing-library/user-event';
import { useRef, useState } from 'react';
import './testing/domStubs';
import { ApiAlert, type ApiAlertObserver } from './apiAlert';
import { useConfirmDialog } from './confirm';
import { DialogShell } from './dialog';
import {
  DropdownMenu,
  DropdownMenuContent,
  DropdownMenuItem,
  DropdownMenuTrigger,
  Tabs,
  TabsContent,
  TabsList,
  TabsTrigger,
} from './overlays';

function ShellHarness({ closeOnEscape = true, closeDisabled = false }) {
  const [open, setOpen] = useState(false);
  const nameRef = useRef<HTMLInputElement>(null);
  return (
    <>
      <button onClick={() => setOpen(true)}>Открыть</button>
      <DialogShell
        open={open}
        onOpenChange={setOpen}
        title="Настройки"
        closeOnEscape={closeOnEscape}
        closeDisabled={closeDisabled}
        initialFocusRef={nameRef}
        footer={<button>Сохранить</button>}
      >
        <input ref={nameRef} aria-label="Имя" />
      </DialogShell>
    </>
  );
}

describe('DialogShell keyboard', () => {
  it('focuses the initial field, keeps Tab inside, closes on Escape and gives the focus back', async () => {
    const user = userEvent.setup();
    render(<ShellHarness />);
    const opener = screen.getByRole('button', { name: 'Открыть' });
    await user.click(opener);
    const dialog = await screen.findByRole('dialog', { name: 'Настройки' });
    await waitFor(() => expect(document.activeElement).toBe(screen.getByLabelText('Имя')));

    // Close button, field, footer button: the cycle never leaves the dialog.
    for (let step = 0; step < 4; step += 1) {
      await user.tab();
      expect(dialog.contains(document.activeElement)).toBe(true);
    }
    await user.tab({ shift: true });
    expect(dialog.contains(document.activeElement)).toBe(true);

    await user.keyboard('{Escape}');
    await waitFor(() => expect(screen.queryByRole('dialog')).toBeNull());
    expect(document.activeElement).toBe(opener);
  });

  it.each([
    ['closeOnEscape false', { closeOnEscape: false }],
    ['closeDisabled', { closeDisabled: true }],
  ])('stays open on Escape with %s', async (_name, props) => {
    const user = userEvent.setup();
    render(<ShellHarness {...props} />);
    await user.click(screen.getByRole('button', { name: 'Открыть' }));
    await screen.findByRole('dialog');
    await user.keyboard('{Escape}');
    expect(screen.getByRole('dialog')).toBeTruthy();
  });
});

describe('useConfirmDialog', () => {
  function Harness({ onAnswer }: { onAnswer: (label: string, answer: boolean) => void }) {
    const { confirm, dialog } = useConfirmDialog();
    return (
      <>
        <button onClick={() => void confirm('Первый вопрос').then((a) => onAnswer('first', a))}>first</button>
        <button
          onClick={() =>
            void confirm({ title: 'Второй вопрос', tone: 'danger', confirmLabel: 'Удалить' }).then((a) =>
              onAnswer('second', a),
            )
          }
        >
          second
        </button>
        {dialog}
      </>
    );
  }

  it('a second confirm settles the first with false and shows itself, its confirm button focused', async () => {
    const answers: Array<[string, boolean]> = [];
    render(<Harness onAnswer={(label, answer) => answers.push([label, answer])} />);
    act(() => screen.getByRole('button', { name: 'first' }).click());
    const first = await screen.findByRole('alertdialog', { name: 'Первый вопрос' });
    expect(first.getAttribute('aria-labelledby')).toBe('scheduled-confirm-title');
    expect(screen.getByRole('button', { name: 'Отмена' })).toBeTruthy();
    await waitFor(() => expect(document.activeElement).toBe(screen.getByRole('button', { name: 'Продолжить' })));

    act(() => screen.getByRole('button', { name: 'second', hidden: true }).click());
    await screen.findByRole('alertdialog', { name: 'Второй вопрос' });
    await waitFor(() => expect(answers).toEqual([['first', false]]));

    const user = userEvent.setup();
    await user.click(screen.getByRole('button', { name: 'Удалить' }));
    await waitFor(() =>
      expect(answers).toEqual([
        ['first', false],
        ['second', true],
      ]),
    );
    expect(screen.queryByRole('alertdialog')).toBeNull();
  });

  it('Escape cancels', async () => {
    const answers: boolean[] = [];
    const user = userEvent.setup();
    render(<Harness onAnswer={(_label, answer) => answers.push(answer)} />);
    await user.click(screen.getByRole('button', { name: 'first' }));
    await screen.findByRole('alertdialog');
    await user.keyboard('{Escape}');
    await waitFor(() => expect(answers).toEqual([false]));
  });
});

describe('menus and tabs keep their keyboard', () => {
  it('the dropdown menu opens from the keyboard, moves with the arrows, picks with Enter and closes on Escape', async () => {
    const user = userEvent.setup();
    const picked: string[] = [];
    render(
      <DropdownMenu>
        <DropdownMenuTrigger>Действия</DropdownMenuTrigger>
        <DropdownMenuContent>
          <DropdownMenuItem onSelect={() => picked.push('copy')}>Копировать</DropdownMenuItem>
          <DropdownMenuItem disabled>Переслать</DropdownMenuItem>
          <DropdownMenuItem onSelect={() => picked.push('delete')}>Удалить</DropdownMenuItem>
        </DropdownMenuContent>
      </DropdownMenu>,
    );
    const trigger = screen.getByRole('button', { name: 'Действия' });
    trigger.focus();
    await user.keyboard('{Enter}');
    const menu = await screen.findByRole('menu');
    expect(menu.className).toContain('qz-ui-menu');
    await waitFor(() => expect(document.activeElement).toBe(screen.getByRole('menuitem', { name: 'Копировать' })));
    await user.keyboard('{ArrowDown}');
    // The disabled item is skipped.
    expect(document.activeElement).toBe(screen.getByRole('menuitem', { name: 'Удалить' }));
    await user.keyboard('{ArrowUp}');
    expect(document.activeElement).toBe(screen.getByRole('menuitem', { name: 'Копировать' }));
    await user.keyboard('{End}');
    expect(document.activeElement).toBe(screen.getByRole('menuitem', { name: 'Удалить' }));
    await user.keyboard('{Enter}');
    expect(picked).toEqual(['delete']);
    await waitFor(() => expect(screen.queryByRole('menu')).toBeNull());

    await user.keyboard('{Enter}');
    await screen.findByRole('menu');
    await user.keyboard('{Escape}');
    await waitFor(() => expect(screen.queryByRole('menu')).toBeNull());
    expect(document.activeElement).toBe(trigger);
  });

  it('tabs move with the arrow keys', async () => {
    const user = userEvent.setup();
    render(
      <Tabs defaultValue="a">
        <TabsList>
          <TabsTrigger value="a">Чаты</TabsTrigger>
          <TabsTrigger value="b">Контакты</TabsTrigger>
        </TabsList>
        <TabsContent value="a">Список чатов</TabsContent>
        <TabsContent value="b">Список контактов</TabsContent>
      </Tabs>,
    );
    await user.click(screen.getByRole('tab', { name: 'Чаты' }));
    await user.keyboard('{ArrowRight}');
    expect(screen.getByRole('tab', { name: 'Контакты' }).getAttribute('aria-selected')).toBe('true');
    expect(screen.getByText('Список контактов')).toBeTruthy();
  });
});

describe('ApiAlert', () => {
  afterEach(() => vi.useRealTimers());

  it('shows the latest alert, closes after 40 s without a duration, and after its own duration otherwise', () => {
    vi.useFakeTimers();
    let push: ApiAlertObserver = () => {};
    const unsubscribe = vi.fn();
    const { unmount } = render(
      <ApiAlert
        subscribe={(observer) => {
          push = observer;
          return unsubscribe;
        }}
      />,
    );
    act(() => push({ message: 'Сервер недоступен', type: 'error' }));
    expect(screen.getByRole('alert').textContent).toContain('Сервер недоступен');
    act(() => {
      vi.advanceTimersByTime(39_999);
    });
    expect(screen.getByText('Сервер недоступен')).toBeTruthy();
    // A new alert replaces the shown one and restarts the timer.
    act(() => push({ message: 'Сохранено', type: 'success', duration: 3000 }));
    expect(screen.queryByText('Сервер недоступен')).toBeNull();
    expect(screen.getByRole('status').textContent).toContain('Сохранено');
    act(() => {
      vi.advanceTimersByTime(3000);
    });
    expect(screen.queryByText('Сохранено')).toBeNull();

    act(() => push({ message: 'Нет доступа' }));
    act(() => {
      vi.advanceTimersByTime(40_000);
    });
    expect(screen.queryByText('Нет доступа')).toBeNull();
    unmount();
    expect(unsubscribe).toHaveBeenCalled();
  });

  it('closes on Escape and on the close button', async () => {
    let push: ApiAlertObserver = () => {};
    render(<ApiAlert subscribe={(observer) => ((push = observer), () => {})} />);
    const user = userEvent.setup();
    act(() => push({ message: 'Ошибка 1', type: 'warning' }));
    await user.keyboard('{Escape}');
    await waitFor(() => expect(screen.queryByText('Ошибка 1')).toBeNull());
    act(() => push({ message: 'Ошибка 2' }));
    await user.click(screen.getByRole('button', { name: 'Закрыть' }));
    await waitFor(() => expect(screen.queryByText('Ошибка 2')).toBeNull());
  });
});
