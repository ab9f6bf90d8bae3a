import { act, fireEvent, render, screen } from '@testing-library/react';
import { useEffect } from 'react';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { LeftScreenStackProvider, useLeftScreens, type LeftScreens } from '../../tolvane/ui';

const settingsApi = vi.hoisted(() => ({
  setChannelOperatorMode: vi.fn<(uuid: string, on: boolean) => Promise<boolean>>(),
  refresh: vi.fn(() => Promise.resolve([])),
}));

vi.mock('../../api/settings', async (importOriginal) => {
  const actual = await importOriginal<typeof import('../../api/settings')>();
  return {
    ...actual,
    setChannelOperatorMode: settingsApi.setChannelOperatorMode,
    channelsCache: { ...actual.channelsCache, refresh: settingsApi.refresh },
  };
});
vi.mock('../../api/settings/chatProfile', () => ({ getChatProfile: () => new Promise(() => undefined) }));

const { LeftScreenLayer, CLOSING_MS } = await import('./LeftScreenLayer');
const { ChannelOperatorToggle } = await import('./ChannelOperatorToggle');

let screens: LeftScreens;
function Grab() {
  const value = useLeftScreens();
  useEffect(() => {
    screens = value;
  });
  return null;
}

function renderLayer(compact = false) {
  const view = (flag: boolean) => (
    <LeftScreenStackProvider>
      <Grab />
      <LeftScreenLayer compact={flag} />
    </LeftScreenStackProvider>
  );
  const result = render(view(compact));
  return { ...result, setCompact: (flag: boolean) => result.rerender(view(flag)) };
}

const shownId = () => document.querySelector('[data-qzchat-left-screen]')?.getAttribute('data-qzchat-left-screen');

describe('the left-screen layer', () => {
  beforeEach(() => vi.useFakeTimers());
  afterEach(() => vi.useRealTimers());

  it('keeps the last screen while it closes; a push meanwhile shows the new one and stays', () => {
    renderLayer();
    act(() => screens.push({ id: 'settings' }));
    expect(shownId()).toBe('settings');
    expect(screen.queryByRole('button', { name: 'Назад' })).toBeNull();
    act(() => screens.push({ id: 'settings.channels' }));
    expect(screen.getByRole('heading', { name: 'Каналы' })).toBeTruthy();
    fireEvent.click(screen.getByRole('button', { name: 'Закрыть' }));
    expect(document.querySelector('.qz-left-screen--closing')).not.toBeNull();
    act(() => {
      vi.advanceTimersByTime(CLOSING_MS - 1);
    });
    expect(shownId()).toBe('settings.channels');
    act(() => screens.push({ id: 'settings.profile' }));
    act(() => {
      vi.advanceTimersByTime(CLOSING_MS * 2);
    });
    expect(shownId()).toBe('settings.profile');
    expect(document.querySelector('.qz-left-screen--closing')).toBeNull();
    act(() => screens.close());
    act(() => {
      vi.advanceTimersByTime(CLOSING_MS);
    });
    expect(shownId()).toBeUndefined();
  });

  it('empties the stack when the list turns compact', () => {
    const view = renderLayer(false);
    act(() => screens.push({ id: 'settings' }));
    view.setCompact(true);
    expect(screens.stack).toEqual([]);
  });
});

describe('the operator-mode switch', () => {
  it('with enableNow a non-admin sees nothing until the one automatic save settles, then the refusal', async () => {
    let refuse: (error: unknown) => void = () => undefined;
    settingsApi.setChannelOperatorMode.mockImplementationOnce(
      () =>
        new Promise((_resolve, reject) => {
          refuse = reject;
        }),
    );
    const { container } = render(<ChannelOperatorToggle uuid="u1" initial={false} enableNow assumeAllowed={false} />);
    expect(container.textContent).toBe('');
    expect(settingsApi.setChannelOperatorMode).toHaveBeenCalledTimes(1);
    expect(settingsApi.setChannelOperatorMode).toHaveBeenCalledWith('u1', true);
    await act(async () => refuse(Object.assign(new Error('Доступ запрещён'), { status: 403 })));
    expect(container.textContent).toBe('Операторский режим канала включает администратор.');
  });

  it('puts the switch back when a save fails', async () => {
    settingsApi.setChannelOperatorMode.mockRejectedValueOnce(new Error('Ошибка сервера'));
    render(<ChannelOperatorToggle uuid="u2" initial />);
    const toggle = screen.getByRole('switch');
    await act(async () => {
      fireEvent.click(toggle);
    });
    expect((toggle as HTMLInputElement).checked).toBe(true);
  });
});
