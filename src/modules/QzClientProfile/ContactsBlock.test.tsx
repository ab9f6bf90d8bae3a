import { fireEvent, render, screen, waitFor } from '@testing-library/react';
import { describe, expect, it, vi } from 'vitest';
import { ContactsBlock, movedContacts } from './ContactsBlock';

const mocks = vi.hoisted(() => ({
  post: vi.fn(async () => ({ success: true })),
  get: vi.fn(async () => ({ success: true, contacts: [] })),
  refresh: vi.fn(),
}));

vi.mock('../../api/customerApi', async (original) => ({
  ...(await original<typeof import('../../api/customerApi')>()),
  customerPost: mocks.post,
  customerGet: mocks.get,
}));
vi.mock('../../store/endpointsRefresh', () => ({ requestEndpointsRefresh: mocks.refresh }));

const contact = (id: number | null, value: string) => ({
  id,
  kind: 'email',
  value,
  label: '',
  preferred: false,
  active: true,
  source: '',
});

describe('contacts block', () => {
  it('asks the delivery channels to refresh the person after a change, and reloads the list', async () => {
    render(<ContactsBlock personId={21} initial={[contact(5, 'a@example.ru')]} lineAccount="" />);
    fireEvent.click(screen.getByRole('button', { name: 'Сделать основным' }));
    await waitFor(() => expect(mocks.refresh).toHaveBeenCalledWith({ person_id: 21 }));
    expect(mocks.post).toHaveBeenCalledWith('/api/QzCrmPerson/contact/setPreferred', { id: 5 }, { quiet: false });
    await waitFor(() => expect(mocks.get).toHaveBeenCalledWith('/api/QzCrmPerson/contact/list', { person_id: 21 }));
    await screen.findByText('Контактов нет');
  });

  it('moves a dragged contact to the target place; a shown-only target or the same place changes nothing', () => {
    const list = [contact(1, 'a'), contact(2, 'b'), contact(null, 'c'), contact(3, 'd')];
    expect(movedContacts(list, 3, 1).map((item) => item.value)).toEqual(['d', 'a', 'b', 'c']);
    expect(movedContacts(list, 1, 1)).toBe(list);
    expect(movedContacts(list, 1, 99)).toBe(list);
  });
});
