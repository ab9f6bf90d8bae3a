import { describe, expect, it } from 'vitest';
import { applyExternalFilters, externalFilterOf, externalFiltersSignature } from './tableExternalFilters';
import { LocalDataSource } from './tableDataSources';
import { clampPageIndex, defaultQuery } from './tableQuery';
import {
  decodeBase64Url,
  encodeUrlState,
  normalizeUrlState,
  readUrlState,
  urlStateValue,
  writeUrlSearch,
} from './tableUrlState';

const ALL = normalizeUrlState(true, 'orders')!.include;

describe('address state', () => {
  it('writes only the page that differs, as base64url JSON, and reads it back', () => {
    const base = defaultQuery();
    const value = urlStateValue({ ...base, pageIndex: 2 }, base, ALL);
    expect(value).toEqual({ v: 1, page: 3 });
    const encoded = encodeUrlState(value!);
    expect(encoded).toMatch(/^[A-Za-z0-9_-]+$/);
    expect(decodeBase64Url(encoded)).toBe('{"v":1,"page":3}');
    expect(readUrlState(encoded, base, ALL)).toEqual({ ...base, pageIndex: 2 });
  });

  it('round-trips texts outside ASCII and the search fields', () => {
    const base = defaultQuery();
    const query = { ...base, extra: { search: ' Иван ', searchFields: 'name|mail|name' } };
    const encoded = encodeUrlState(urlStateValue(query, base, ALL)!);
    expect(readUrlState(encoded, base, ALL).extra).toEqual({ search: 'Иван', searchFields: ['name', 'mail'] });
  });

  it.each([['not base64!'], [encodeUrlState({ v: 2, page: 4 })], [encodeUrlState({ page: 4 })], ['e30']])(
    'ignores %s',
    (encoded) => {
      expect(readUrlState(encoded, defaultQuery({ pageSize: 50 }), ALL)).toEqual(defaultQuery({ pageSize: 50 }));
    },
  );

  it('removes the parameter for the base query and deletes the plain paging parameters', () => {
    expect(urlStateValue(defaultQuery(), defaultQuery(), ALL)).toBeNull();
    expect(writeUrlSearch('?qzq.t=abc&page=2&limit=5&filters%5Bx%5D=1&FILTERS[y]=2&keep=1', 'qzq.t', null)).toBe(
      '?FILTERS%5By%5D=2&keep=1',
    );
    expect(writeUrlSearch('?page=2', 'qzq.t', 'eyJ2IjoxfQ')).toBe('?qzq.t=eyJ2IjoxfQ');
  });

  it('normalises the key and clamps the debounce', () => {
    expect(normalizeUrlState({ key: '..orders list/1..', debounceMs: 99999 }, 'x')).toMatchObject({
      key: 'orders_list_1',
      debounceMs: 2000,
    });
    expect(normalizeUrlState({ enabled: false }, 'x')).toBeNull();
  });
});

describe('query helpers and sources', () => {
  it('clamps a page change to the last page', () => {
    expect(clampPageIndex(10, 30, 25)).toBe(1);
    expect(clampPageIndex(3, 0, 25)).toBe(0);
  });

  it('sorts local data with missing values first when ascending', async () => {
    const source = new LocalDataSource([{ a: 2 }, { a: null }, { a: 1 }]);
    const asc = await source.load({ ...defaultQuery(), sortBy: [{ id: 'a' }] });
    expect(asc.rows.map((row) => row.a)).toEqual([null, 1, 2]);
    const desc = await source.load({ ...defaultQuery(), sortBy: [{ id: 'a', desc: true }] });
    expect(desc.rows.map((row) => row.a)).toEqual([2, 1, null]);
  });

  it('reads external shorthand filters and removes only its own in merge mode', () => {
    expect(externalFilterOf('status', 'new')).toMatchObject({ operator: 'contains', type: 'text', source: 'external' });
    expect(externalFilterOf('n', 5)).toMatchObject({ operator: 'equal', type: 'numberRange' });
    expect(externalFilterOf('d', { from: '2026-01-01' })).toMatchObject({ operator: 'in_range', type: 'dateRange' });
    expect(externalFilterOf('x', '  ')).toBeNull();
    const own = { id: 'mine', field: 'mine', type: 'text', operator: 'equal', value: 'a', source: 'header' };
    const first = applyExternalFilters({ mine: own }, { status: 'new' }, [], 'merge');
    const second = applyExternalFilters(first.filters, {}, first.ids, 'merge');
    expect(Object.keys(second.filters)).toEqual(['mine']);
    expect(externalFiltersSignature({ a: 'x', b: 1 })).toBe(externalFiltersSignature({ b: 1, a: 'x' }));
  });
});
