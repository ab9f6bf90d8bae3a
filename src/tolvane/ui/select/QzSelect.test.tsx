import { act, fireEvent, render, screen, waitFor, within } from '@testing-library/react';
import userEvent from '@testing-library/user-event';
import '../testing/domStubs';
import { buildRemoteUrl, normalizeLocalOptions, readRemotePage } from './options';
import { nextVirtualMode, QzSelect } from './QzSelect';

const names = Array.from({ length: 130 }, (_, index) => ({ id: index + 1, name: `Сотрудник ${index + 1}` }));

function fakeDirectory() {
  const requests: URL[] = [];
  const fetchMock = vi.fn(async (input: RequestInfo | URL) => {
    const url = new URL(String(input));
    requests.push(url);
    const search = url.searchParams.get('search') ?? '';
    // "85" and "80" stand for searches that leave that many people.
    const count = search ? Number(search) : names.length;
    return new Response(JSON.stringify({ items: names.slice(0, count), hasMore: false }), {
      headers: { 'Content-Type': 'application/json' },
    });
  });
  vi.stubGlobal('fetch', fetchMock);
  return { requests, fetchMock };
}

afterEach(() => vi.unstubAllGlobals());

describe('QzSelect rows', () => {
  it('renders only the visible rows at 130 remote options, stays virtual at 85 and turns plain at 80', async () => {
    const { requests } = fakeDirectory();
    const user = userEvent.setup();
    render(<QzSelect apiConfig={{ url: '/api/staff', params: { role: ['admin', ''], team: null } }} searchDelay={0} />);
    const trigger = screen.getByRole('button');
    await waitFor(() => expect(trigger.textContent).toContain('-- выберите --'));
    await user.click(trigger);
    const list = await screen.findByRole('listbox');

    const rowsNow = () => within(list).getAllByRole('option').length;
    await waitFor(() => expect(within(list).getAllByRole('option').length).toBeGreaterThan(0));
    expect(list.hasAttribute('data-virtual')).toBe(true);
    // A 240 px list of 36 px rows shows 7 of them; 6 more are kept on each side.
    expect(rowsNow()).toBeLessThanOrEqual(7 + 12 + 1);

    const search = screen.getByPlaceholderText('Поиск...');
    expect(document.activeElement).toBe(search);
    // Whole texts at once: typing "8" first would be a search of its own.
    fireEvent.change(search, { target: { value: '85' } });
    await waitFor(() => expect(requests.at(-1)?.searchParams.get('search')).toBe('85'));
    await waitFor(() => expect(screen.getByRole('listbox').hasAttribute('data-virtual')).toBe(true));
    await waitFor(() =>
      expect(within(screen.getByRole('listbox')).getAllByRole('option').length).toBeLessThanOrEqual(7 + 12 + 1),
    );

    fireEvent.change(search, { target: { value: '80' } });
    await waitFor(() => expect(within(screen.getByRole('listbox')).getAllByRole('option')).toHaveLength(80));
    expect(screen.getByRole('listbox').hasAttribute('data-virtual')).toBe(false);

    const first = requests[0];
    expect(first.pathname).toBe('/api/staff');
    expect(first.searchParams.getAll('role')).toEqual(['admin']);
    expect(first.searchParams.has('team')).toBe(false);
    expect(first.searchParams.get('page')).toBe('1');
    expect(requests.at(-1)?.searchParams.get('q')).toBe('80');
  });

  it.each([
    [false, 130, true],
    [true, 85, true],
    [false, 85, false],
    [true, 80, false],
    [false, 120, true],
    [true, 81, true],
  ])('virtual %s with %d rows → %s', (was, count, next) => {
    expect(nextVirtualMode(was, count)).toBe(next);
  });
});

describe('QzSelect choosing', () => {
  it('single mode sets the value and closes', async () => {
    const user = userEvent.setup();
    const onChange = vi.fn();
    render(
      <QzSelect options={['Москва', 'Казань', { value: 7, text: 'Пермь', colorCode: '#f00' }]} onChange={onChange} />,
    );
    await user.click(screen.getByRole('button'));
    expect(screen.queryByPlaceholderText('Поиск...')).toBeNull();
    // The arrows walk the rows; Enter picks one.
    screen.getByRole('option', { name: 'Москва' }).focus();
    await user.keyboard('{ArrowDown}{ArrowDown}{Enter}');
    expect(onChange).toHaveBeenCalledWith(7, expect.objectContaining({ id: 7, label: 'Пермь', color: '#f00' }));
    await waitFor(() => expect(screen.queryByRole('listbox')).toBeNull());
    expect(screen.getByRole('button').textContent).toContain('Пермь');
  });

  it('multiple mode: "Выбрать все в списке" adds the shown options, then removes them; chips can be removed', async () => {
    const user = userEvent.setup();
    const onChange = vi.fn();
    const options = Array.from({ length: 12 }, (_, index) => ({ id: `c${index}`, label: `Канал ${index}` }));
    render(<QzSelect multiple options={options} defaultValues={['c1']} onChange={onChange} />);
    await user.click(screen.getByRole('button', { name: /Канал 1/ }));
    await user.type(screen.getByPlaceholderText('Поиск...'), 'Канал 1');
    const all = screen.getByRole('checkbox', { name: /Выбрать все в списке/ });
    expect(all.getAttribute('aria-checked')).toBe('mixed');
    expect(all.textContent).toContain('1/3');
    await user.click(all);
    expect(onChange).toHaveBeenLastCalledWith(['c1', 'c10', 'c11'], expect.any(Array));
    expect(all.getAttribute('aria-checked')).toBe('true');
    await user.click(all);
    expect(onChange).toHaveBeenLastCalledWith([], []);
    await user.click(screen.getByRole('option', { name: 'Канал 10' }));
    await user.keyboard('{Escape}');
    await waitFor(() => expect(screen.queryByRole('listbox')).toBeNull());
    fireEvent.click(screen.getByRole('button', { name: 'Удалить' }));
    expect(onChange).toHaveBeenLastCalledWith([], []);
  });

  it('with nothing to show it does not open and says "Данные не найдены"', async () => {
    const user = userEvent.setup();
    render(<QzSelect options={[]} />);
    const trigger = screen.getByRole('button');
    expect(trigger.textContent).toContain('Данные не найдены');
    await user.click(trigger);
    expect(screen.queryByRole('listbox')).toBeNull();
  });
});

describe('QzSelect options', () => {
  it('drops a local list with a record lacking an id, logging why', () => {
    const error = vi.spyOn(console, 'error').mockImplementation(() => {});
    expect(normalizeLocalOptions([{ id: 1, name: 'a' }, { name: 'b' }])).toEqual([]);
    expect(error).toHaveBeenCalledWith('QzSelect: ошибка нормализации локальных опций', expect.any(Error));
    error.mockRestore();
  });

  it('builds the remote address: limit rounded down, initial ids on page 1 only, "q" only when free', () => {
    const config = { url: '/api/x?q=fixed', limitParam: 'per', limit: 20.7, searchParam: 'term', valueParam: 'ids' };
    const first = new URL(buildRemoteUrl(config, { page: 1, search: 'ив', initialIds: [3, 4] }, 'https://h.test'));
    expect(first.searchParams.get('per')).toBe('20');
    expect(first.searchParams.get('term')).toBe('ив');
    expect(first.searchParams.get('q')).toBe('fixed');
    expect(first.searchParams.get('ids')).toBe('[3,4]');
    const second = new URL(buildRemoteUrl(config, { page: 2, search: '', initialIds: [3] }, 'https://h.test'));
    expect(second.searchParams.has('ids')).toBe(false);
    expect(
      new URL(
        buildRemoteUrl({ url: '/a' }, { page: 1, search: '', initialIds: [5] }, 'https://h.test'),
      ).searchParams.get('value'),
    ).toBe('5');
  });

  it.each([
    [[1, 2], { ids: [1, 2], hasMore: true }],
    [
      { items: [], has_more: true },
      { ids: [], hasMore: true },
    ],
    [{ items: [{ id: 'a' }] }, { ids: ['a'], hasMore: true }],
    [{ items: [] }, { ids: [], hasMore: false }],
    [{ id: 9 }, { ids: [9], hasMore: true }],
    [null, { ids: [], hasMore: false }],
  ])('reads %j', (body, expected) => {
    const page = readRemotePage(body);
    expect({ ids: page.items.map((item) => item.id), hasMore: page.hasMore }).toEqual(expected);
  });

  it('a failed load is logged and the select stays usable', async () => {
    const error = vi.spyOn(console, 'error').mockImplementation(() => {});
    vi.stubGlobal(
      'fetch',
      vi.fn(async () => new Response('nope', { status: 500 })),
    );
    render(<QzSelect apiConfig={{ url: '/api/broken' }} searchDelay={0} />);
    await waitFor(() => expect(error).toHaveBeenCalledWith('QzSelect: ошибка загрузки опций', expect.any(Error)));
    await act(async () => {});
    expect(screen.getByRole('button').textContent).toContain('Данные не найдены');
    error.mockRestore();
  });
});
