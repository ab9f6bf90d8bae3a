import { act, fireEvent, render, screen } from '@testing-library/react';
import { describe, expect, it, vi } from 'vitest';

const api = vi.hoisted(() => ({
  linkNameGet: vi.fn(() => Promise.resolve({ success: true, data: { name: 'anna' } })),
  linkNameSet: vi.fn((body: { name: string }) => Promise.resolve({ success: true, data: { name: body.name } })),
}));
vi.mock('../../api/groupApi', () => api);

const { LinkNameCard } = await import('./LinkNameCard');

describe('the link-name card', () => {
  it('strips leading "@" as typed, and saving the unchanged name is disabled', async () => {
    await act(async () => {
      render(<LinkNameCard />);
    });
    const input = screen.getByRole('textbox', { name: 'Имя для ссылки' });
    const save = screen.getByRole('button', { name: 'Сохранить' });
    expect((input as HTMLInputElement).value).toBe('anna');
    expect((save as HTMLButtonElement).disabled).toBe(true);
    fireEvent.change(input, { target: { value: '@@ANNA' } });
    expect((input as HTMLInputElement).value).toBe('ANNA');
    expect((save as HTMLButtonElement).disabled).toBe(true);
    fireEvent.change(input, { target: { value: '@@boris_1' } });
    expect((save as HTMLButtonElement).disabled).toBe(false);
    await act(async () => {
      fireEvent.click(save);
    });
    expect(api.linkNameSet).toHaveBeenCalledWith({ name: 'boris_1' }, { suppressErrorAlert: true });
    expect(screen.getByRole('button', { name: 'Снять' })).toBeTruthy();
  });
});
