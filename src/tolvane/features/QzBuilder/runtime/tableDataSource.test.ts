import { describe, expect, it, vi } from 'vitest';
import type { TableQuery } from '../table/tableTypes';
import { INVALID_JSON, TableRequestError, type RunRequest } from './tableApi';
import { createRuntimeTableDataSource, type LatestTableState } from './tableDataSource';
import { tableColumnsOf } from './tableDocument';
import { actionRunKey, createActionsRegistry, handlerOutcome, runGuarded } from './tableHandlers';
import { normalizeAction } from './tableActionEntries';
import { pageAddressWithParams } from './tableTransports';

const query = (patch: Partial<TableQuery> = {}): TableQuery => ({
  pageIndex: 0,
  pageSize: 25,
  sortBy: [],
  filters: {},
  extra: {},
  ...patch,
});
const rows = (n: number) => Array.from({ length: n }, (_, i) => ({ id: i + 1 }));

function source(run: RunRequest, preview: RunRequest = vi.fn(), columns = tableColumnsOf({})) {
  const latestRef: { current: LatestTableState } = { current: { columns, params: { p: 1 }, usingRun: true } };
  const setUsingRun = vi.fn();
  const dataSource = createRuntimeTableDataSource({
    tableModule: 'orders',
    latestRef,
    setColumnsMeta: vi.fn(),
    setUsingRun,
    runRequest: run,
    previewRequest: preview,
  });
  return { dataSource, setUsingRun, latestRef };
}

describe('the builder data source', () => {
  it('asks one row more than a page and offers the next page when it comes', async () => {
    const run = vi.fn<RunRequest>().mockResolvedValue({ success: true, rows: rows(26) });
    const page = await source(run).dataSource.load(query({ pageIndex: 2 }));
    expect(run.mock.calls[0][0]).toMatchObject({
      limit: 26,
      offset: 50,
      with_total: 1,
      module: 'orders',
      params: { p: 1 },
    });
    expect(page.rows).toHaveLength(25);
    expect(page.total).toBe(2 * 25 + 26);
  });

  it.each([
    [{ total: '120' }, 120],
    [{ total: 7 }, 7],
    [{ has_more: true }, 11],
    [{}, 10],
  ])('reads the total of %j as %s', async (extra, total) => {
    const run = vi.fn<RunRequest>().mockResolvedValue({ success: true, rows: rows(10), ...extra });
    expect((await source(run).dataSource.load(query())).total).toBe(total);
  });

  it('clamps page size 5000 to a limit of 1000', async () => {
    const run = vi.fn<RunRequest>().mockResolvedValue({ success: true, rows: [] });
    await source(run).dataSource.load(query({ pageSize: 5000 }));
    expect(run.mock.calls[0][0]).toMatchObject({ limit: 1000, offset: 0 });
  });

  it('searches the text-like fields when none are chosen and maps sort ids to fields', async () => {
    const columns = tableColumnsOf({
      ui: {
        columns: [
          { id: 'n', field: 'name', type: 'string' },
          { field: 'age', type: 'int' },
          { field: 'mail', type: 'email' },
        ],
      },
    });
    const run = vi.fn<RunRequest>().mockResolvedValue({ success: true, rows: [] });
    await source(run, vi.fn(), columns).dataSource.load(
      query({ extra: { search: ' ivan ' }, sortBy: [{ id: 'n', desc: true }, { id: '__actions__' }] }),
    );
    expect(run.mock.calls[0][0]).toMatchObject({
      search: 'ivan',
      search_fields: ['name', 'mail'],
      sort: { field: 'name', dir: 'desc' },
    });
  });

  it.each([
    [404, true],
    [405, true],
    [200, true],
    [502, false],
  ])('an unparsable run answer with status %s goes to preview: %s', async (status, downgrades) => {
    const run = vi
      .fn<RunRequest>()
      .mockRejectedValue(new TableRequestError('Invalid server response', INVALID_JSON, status));
    const preview = vi.fn<RunRequest>().mockResolvedValue({ success: true, rows: rows(3) });
    const { dataSource, setUsingRun, latestRef } = source(run, preview);
    const load = dataSource.load(query({ pageSize: 500 }));
    if (downgrades) {
      expect((await load).rows).toHaveLength(3);
      expect(preview.mock.calls[0][0]).toMatchObject({ limit: 200 });
      expect(preview.mock.calls[0][0]).not.toHaveProperty('with_total');
      expect(setUsingRun).toHaveBeenCalledWith(false);
      expect(latestRef.current.usingRun).toBe(false);
    } else {
      await expect(load).rejects.toThrow('Invalid server response');
      expect(preview).not.toHaveBeenCalled();
      expect(latestRef.current.usingRun).toBe(true);
    }
  });

  it('drops the answer of a superseded load', async () => {
    let releaseFirst: (value: Record<string, unknown>) => void = () => {};
    const run = vi
      .fn<RunRequest>()
      .mockImplementationOnce(() => new Promise((resolve) => (releaseFirst = resolve)))
      .mockResolvedValueOnce({ success: true, rows: rows(2) });
    const { dataSource } = source(run);
    const first = dataSource.load(query());
    const second = await dataSource.load(query());
    releaseFirst({ success: true, rows: rows(9) });
    expect((await first).rows).toEqual([]);
    expect(second.rows).toHaveLength(2);
  });
});

describe('action transports', () => {
  it('keeps the second registration and its entry past the first unregister', async () => {
    const registry = createActionsRegistry();
    const first = registry.register(' a ', () => 1);
    registry.register('a', () => 2);
    first();
    expect(registry.has('a')).toBe(true);
    await expect(registry.run('a', {})).resolves.toBe(2);
    await expect(registry.run('', {})).rejects.toThrow('QzBuilder action handler is not registered: (empty)');
    expect(() => registry.register('b', 5 as never)).toThrow('QzBuilder action "b" handler must be a function');
  });

  it('reads effects from a handler result', () => {
    expect(handlerOutcome({ refresh: true, message: 'Готово' })).toEqual({
      effects: ['table.refresh'],
      success: 'Готово',
      error: undefined,
    });
    expect(handlerOutcome('table.reload').effects).toEqual(['table.reload']);
  });

  it('guards one run per key', async () => {
    const action = normalizeAction({ id: 'pay', type: 'api', url: '/api/pay/{{id}}' }, 0)!;
    const running = new Set<string>();
    let release = () => {};
    const work = vi.fn(() => new Promise<void>((resolve) => (release = resolve)));
    const key = actionRunKey(action, { id: 5 }, undefined, 'id');
    const first = runGuarded(running, key, work);
    await runGuarded(running, key, work);
    expect(work).toHaveBeenCalledTimes(1);
    expect(actionRunKey(action, { id: 6 }, undefined, 'id')).not.toBe(key);
    release();
    await first;
    expect(running.size).toBe(0);
  });

  it('merges parameters into a page address', () => {
    expect(pageAddressWithParams('#/forms/x?a=1#top', {})).toBe('#/forms/x?a=1#top');
    expect(pageAddressWithParams('/p?a=1#f', { a: 2, b: { c: 3 }, e: '', l: [1, '', { x: 1 }] })).toBe(
      '/p?a=2&b.c=3&l=1&l=%7B%22x%22%3A1%7D#f',
    );
  });
});
