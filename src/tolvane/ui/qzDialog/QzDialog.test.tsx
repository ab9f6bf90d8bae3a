import { fireEvent, render, screen, waitFor } from '@testing-library/react';
import { useState } from 'react';
import { afterEach, describe, expect, it, vi } from 'vitest';
import '../testing/domStubs';
import { useQzDialog } from './context';
import { dialogDock } from './dockStore';
import { QzDialog } from './QzDialog';
import { pageScrollLockCount } from './scrollLock';

function Counter() {
  const [count, setCount] = useState(0);
  const { notify } = useQzDialog();
  return (
    <>
      <button onClick={() => setCount((value) => value + 1)}>Счёт {count}</button>
      <button onClick={() => notify({ title: 'Готово', durationMs: 0 })}>Уведомить</button>
    </>
  );
}

function Harness({ name = 'Отчёт' }: { name?: string }) {
  const [open, setOpen] = useState(false);
  return (
    <>
      <button onClick={() => setOpen(true)}>Открыть {name}</button>
      <QzDialog open={open} onOpenChange={setOpen} title={name}>
        <Counter />
      </QzDialog>
    </>
  );
}

afterEach(() => {
  for (const item of dialogDock.getItems()) dialogDock.remove(item.id);
});

describe('QzDialog', () => {
  it('minimises to the dock keeping its content, and turns back an open request with attention', async () => {
    render(<Harness />);
    fireEvent.click(screen.getByText('Открыть Отчёт'));
    fireEvent.click(await screen.findByText('Счёт 0'));
    expect(screen.getByText('Счёт 1')).toBeTruthy();

    fireEvent.click(screen.getByLabelText('Minimize dialog'));
    await waitFor(() => expect(screen.queryByRole('dialog')).toBeNull());
    expect(dialogDock.getItems().map((item) => item.title)).toEqual(['Отчёт']);

    fireEvent.click(screen.getByText('Открыть Отчёт'));
    expect(await screen.findByText('Окно уже открыто')).toBeTruthy();
    expect(dialogDock.getItems()[0]?.attentionKey).toBe(1);
    expect(screen.queryByRole('dialog')).toBeNull();

    fireEvent.click(screen.getByLabelText('Развернуть окно: Отчёт'));
    expect(await screen.findByText('Счёт 1')).toBeTruthy();
    expect(dialogDock.getItems()).toEqual([]);
  });

  it('clears its notices when closed, not when minimised', async () => {
    render(<Harness />);
    fireEvent.click(screen.getByText('Открыть Отчёт'));
    fireEvent.click(await screen.findByText('Уведомить'));
    expect(await screen.findByText('Готово')).toBeTruthy();
    fireEvent.click(screen.getByLabelText('Minimize dialog'));
    fireEvent.click(await screen.findByLabelText('Развернуть окно: Отчёт'));
    expect(await screen.findByText('Готово')).toBeTruthy();

    fireEvent.click(screen.getByLabelText('Close dialog'));
    await waitFor(() => expect(screen.queryByRole('dialog')).toBeNull());
    fireEvent.click(screen.getByText('Открыть Отчёт'));
    await screen.findByText('Уведомить');
    expect(screen.queryByText('Готово')).toBeNull();
  });

  it('keeps the page locked until the last of two windows closes', async () => {
    render(
      <>
        <Harness name="Один" />
        <Harness name="Два" />
      </>,
    );
    fireEvent.click(screen.getByText('Открыть Один'));
    await screen.findByText('Счёт 0');
    fireEvent.click(screen.getByText('Открыть Два'));
    await waitFor(() => expect(pageScrollLockCount()).toBe(2));
    const [first] = screen.getAllByLabelText('Close dialog');
    fireEvent.click(first);
    await waitFor(() => expect(pageScrollLockCount()).toBe(1));
    fireEvent.click(screen.getByLabelText('Close dialog'));
    await waitFor(() => expect(pageScrollLockCount()).toBe(0));
  });

  it('fails outside a window', () => {
    const spy = vi.spyOn(console, 'error').mockImplementation(() => {});
    const quiet = (event: ErrorEvent) => event.preventDefault();
    window.addEventListener('error', quiet);
    expect(() => render(<Counter />)).toThrow('useQzDialog() must be used inside <QzDialog>');
    window.removeEventListener('error', quiet);
    spy.mockRestore();
  });
});
