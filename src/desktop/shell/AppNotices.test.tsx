import { act, render, screen } from '@testing-library/react';
import { describe, expect, it } from 'vitest';
import { showApiAlert } from '../../api/alertBus';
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
});
