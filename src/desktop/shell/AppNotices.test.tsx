import { act, render, screen } from '@testing-library/react';
import { describe, expect, it } from 'vitest';
import { showApiAlert, showApiNotice } from '../../api/alertBus';
import { AppNotices } from './AppNotices';

describe('AppNotices', () => {
  it('shows what the API client raises on the alert bus', async () => {
    const view = render(<AppNotices />);
    act(() => showApiAlert('Ошибка сети. Проверьте соединение.'));
    expect(await screen.findByText('Ошибка сети. Проверьте соединение.')).toBeTruthy();
    view.unmount();
    // Unmounted: the bus has no observer any more, and raising is harmless.
    expect(() => showApiAlert('после')).not.toThrow();
  });

  it('shows notices on the bus as toasts of their kind', async () => {
    const view = render(<AppNotices />);
    act(() => showApiNotice('Не удалось загрузить файл'));
    act(() => showApiNotice('Файл слишком большой', 'warning'));
    const failure = await screen.findByText('Не удалось загрузить файл');
    const warning = await screen.findByText('Файл слишком большой');
    expect(failure.closest('[data-type]')?.getAttribute('data-type')).toBe('error');
    expect(warning.closest('[data-type]')?.getAttribute('data-type')).toBe('warning');
    view.unmount();
  });
});
