import { describe, expect, it } from 'vitest';
import { actionListsOf, confirmOf, windowSettingsOf } from './tableActionEntries';
import {
  addressTemplate,
  conditionHolds,
  evaluateValue,
  mergeLocked,
  plainTemplate,
  urlTemplate,
} from './tableConditions';
import { parseDateValue } from './tableDates';
import { badgeClassOf, cellText } from './tableDisplay';
import { defaultSortOf, filterTypeOf, tableColumnsOf } from './tableDocument';
import { bindingsOf, facetPanelOf, rowCountOf, selectionOf, urlStateOf } from './tableSettings';
import { fnv1a36 } from './tableValues';

describe('conditions', () => {
  const row = { status: 'b', x: 'filled', empty: '  ', n: 0, flag: 'yes', nested: { v: 2 } };
  it.each([
    [undefined, true],
    [false, false],
    ['off', false],
    [[true, { field: 'status', value: 'b' }], true],
    [{ field: 'status', op: 'in', value: ['a', 'b'] }, true],
    [{ field: 'status', op: 'not_in', value: ['a', 'b'] }, false],
    [{ not: { field: 'x', op: 'empty' } }, true],
    [{ field: 'empty', op: 'is-empty' }, true],
    [{ field: 'missing', op: 'notempty' }, false],
    [{ field: 'status', notEquals: 'a' }, true],
    [{ field: 'status', op: '<>', value: 'b' }, false],
    [{ field: 'nested.v', eq: 2 }, true],
    [{ field: 'n', value: '0' }, true],
    [{ field: 'n', op: 'truthy' }, false],
    [{ field: 'flag', op: 'truthy' }, true],
    [{ field: 'n', op: 'falsy' }, true],
    [
      {
        any: [
          { field: 'status', value: 'z' },
          { field: 'x', op: 'notEmpty' },
        ],
      },
      true,
    ],
    [
      {
        all: [
          { field: 'status', value: 'b' },
          { field: 'x', op: 'empty' },
        ],
      },
      false,
    ],
    [{ value: 'anything' }, true],
  ])('%j holds %s', (condition, expected) => {
    expect(conditionHolds(condition, row)).toBe(expected);
  });
});

describe('templates', () => {
  const row = { id: 7, name: 'Анна', path: '../x?y=1', client: { id: 3 }, none: null };
  const context = { inlineValue: 'new', id: 'ctx' };
  it.each([
    ['url form encodes row values', urlTemplate('/c/{{ path }}', row), '/c/..%2Fx%3Fy%3D1'],
    ['url form reads dotted paths', urlTemplate('/c/{{client.id}}', row), '/c/3'],
    ['missing and null give empty text', urlTemplate('a{{nope}}b{{none}}c', row), 'abc'],
    ['plain form prefers the context', plainTemplate('{{id}}:{{inlineValue}}:{{name}}', row, context), 'ctx:new:Анна'],
    ['plain form keeps text as it is', plainTemplate('Удалить {{path}}?', row), 'Удалить ../x?y=1?'],
    ['addresses encode every substitution', addressTemplate('/api/x/{{path}}', row), '/api/x/..%2Fx%3Fy%3D1'],
  ])('%s', (_name, actual, expected) => {
    expect(actual).toBe(expected);
  });

  it('evaluates value expressions', () => {
    const selection = {
      selectedRows: [
        { id: 1, code: 'a' },
        { id: 2, code: '' },
      ],
      selectedRowKeys: ['1', '2'],
      selectedField: 'id',
      inlineValue: 'v',
    };
    expect(
      evaluateValue(
        {
          a: { field: 'client.id' },
          b: { context: 'inlineValue' },
          c: { selectedValue: true },
          d: { selectedValues: 'code' },
          e: { selectedRowKeys: true, as: 'json' },
          f: { template: '#{{id}}' },
          g: { literal: { field: 'kept' } },
          h: ['{{name}}', 5],
        },
        row,
        selection,
      ),
    ).toEqual({ a: 3, b: 'v', c: 'v', d: ['a'], e: '[1,2]', f: '#7', g: { field: 'kept' }, h: ['Анна', 5] });
    expect(evaluateValue({ selectedValues: true }, row, { selectedRowKeys: ['9'] })).toEqual(['9']);
  });

  it('keeps locked keys on the screen value', () => {
    expect(mergeLocked({ client_id: 9, y: 1 }, { client_id: 7 }, ['client_id'])).toEqual({ client_id: 7, y: 1 });
    expect(mergeLocked({ client_id: 9, y: 1 }, {}, ['client_id'])).toEqual({ y: 1 });
  });
});

describe('the document reader', () => {
  it('reads ui columns by value field and drops nameless ones', () => {
    const columns = tableColumnsOf({ ui: { columns: [{ value: { field: 'name' } }, { header: 'x' }] } });
    expect(columns.map(({ id, field, title }) => ({ id, field, title }))).toEqual([
      { id: 'name', field: 'name', title: 'name' },
    ]);
  });

  it('falls back to model columns and then to the answer metadata', () => {
    expect(tableColumnsOf({ model: { columns: [{ field: 'a', filter: { enabled: true } }] } })[0]).toMatchObject({
      id: 'a',
      filterable: true,
    });
    expect(tableColumnsOf({}, [{ name: 'total', label: 'Сумма', type: 'money' }])[0]).toMatchObject({
      id: 'total',
      title: 'Сумма',
      type: 'money',
    });
  });

  it.each([
    ['dropdown', 'string', 'select'],
    ['multi-select', '', 'multiSelect'],
    ['number_range', '', 'numberRange'],
    ['datetime', '', 'dateRange'],
    ['checkbox', '', 'boolean'],
    [undefined, 'money', 'numberRange'],
    [undefined, 'timestamp', 'dateRange'],
    [undefined, 'bool', 'boolean'],
    [undefined, 'email', 'text'],
  ])('filter %s on %s is %s', (setting, type, expected) => {
    expect(filterTypeOf(setting, type)).toBe(expected);
  });

  it('reads default sort, selection, panel and row count', () => {
    expect(
      defaultSortOf({ runtime: { sort: [{ column: 'a', dir: 'DESC' }, { id: '__actions__' }, { key: 'b' }] } }),
    ).toEqual([{ id: 'a', desc: true }, { id: 'b' }]);
    const bindings = bindingsOf({ keyField: 'uuid', lockedOpenParamKeys: 'a, b;c' });
    expect(bindings.lockedKeys).toEqual(['a', 'b', 'c']);
    expect(selectionOf({ ui: { toolbar: { checkboxes: 'yes' } } }, bindings)).toEqual({
      enabled: true,
      mode: 'multiple',
      keyField: 'uuid',
    });
    expect(selectionOf({ selection: { enabled: 'off' }, checkboxes: true }, bindings).enabled).toBe(false);
    expect(selectionOf({ ui: { rowSelection: { mode: 'one' } } }, bindings).mode).toBe('single');
    expect(facetPanelOf({ ui: { filters: { panel: { enabled: 'on', fields: 'a|b c' }, showPanel: false } } })).toEqual({
      enabled: true,
      shownFields: ['a', 'b', 'c'],
      hiddenFields: [],
    });
    expect(facetPanelOf({ filterPanel: false }).enabled).toBe(false);
    expect(facetPanelOf({ ui: { filters: { panel: {}, showPanel: 'no' } } }).enabled).toBe(false);
    expect(rowCountOf({ ui: { rowCount: { placement: 'header', forms: 'строка|строки|строк' } } })).toEqual({
      enabled: true,
      placement: 'top',
      forms: ['строка', 'строки', 'строк'],
    });
    expect(rowCountOf({ toolbar: { row_count: { enabled: 'off' } } }).enabled).toBe(false);
  });

  it('scopes the address state key by instance and parameters', () => {
    const scope = { tableName: 'orders', instanceKey: '', nested: false, params: {} };
    expect(urlStateOf({ ui: { urlState: true } }, scope)?.key).toBe('orders');
    const scoped = urlStateOf({ ui: { urlState: { key: 'o' } } }, { ...scope, instanceKey: 'k1', params: { b: 1 } });
    expect(scoped?.key).toBe(`o:k${fnv1a36('o')}:i${fnv1a36('k1')}:k1:p${fnv1a36('{"b":1}')}`);
    const shared = urlStateOf({ ui: { urlState: { shared: true } } }, { ...scope, instanceKey: 'k1' });
    expect(shared?.key).toBe('orders');
    expect(fnv1a36('')).toBe((2166136261).toString(36));
  });
});

describe('actions', () => {
  it('normalises types, ids and kinds and drops taken ids', () => {
    const lists = actionListsOf({
      ui: { rowActions: [{ id: 'e', action: { type: 'open-form', title: 'Изменить' } }, { type: 'api' }] },
      actions: { row: [{ id: 'e', type: 'url' }, { enabled: false }, { kind: 'menu' }] },
    });
    expect(lists.row.map(({ id, type, kind, label }) => ({ id, type, kind, label }))).toEqual([
      { id: 'e', type: 'openForm', kind: 'edit', label: 'Изменить' },
      { id: 'action_1', type: 'apiCall', kind: 'custom', label: 'action_1' },
      { id: 'action_4', type: 'actionGroup', kind: 'menu', label: 'action_4' },
    ]);
  });

  it('builds confirmation questions from templates', () => {
    const [action] = actionListsOf({
      ui: { rowActions: [{ id: 'd', label: 'Удалить', confirm: { message: 'Запись {{id}}', okText: 'Да' } }] },
    }).row;
    expect(confirmOf(action, { id: 5 })).toEqual({
      text: 'Удалить\nЗапись 5',
      confirmText: 'Да',
      cancelText: undefined,
    });
  });

  it('reads window settings with the bindings as defaults', () => {
    const bindings = bindingsOf({ openIn: 'side_panel', drawer: { size: 'lg', fixedFooter: { sticky: true } } });
    expect(windowSettingsOf({}, bindings, true)).toEqual({
      mode: 'drawer',
      size: 'lg',
      side: 'right',
      placement: 'footer',
      pageHref: undefined,
    });
    expect(windowSettingsOf({ openIn: 'x', bottomToolbar: 'left' }, bindings, false)).toMatchObject({
      mode: 'modal',
      size: 'xl',
      placement: 'aside-left',
    });
  });
});

describe('cell text', () => {
  const column = (extra: object) => tableColumnsOf({ ui: { columns: [{ field: 'v', ...extra }] } })[0];
  it('formats floats by the format and money with an unknown currency as a number', () => {
    const grouped = new Intl.NumberFormat(undefined, { minimumFractionDigits: 2 }).format(1234.5);
    expect(cellText(column({ type: 'float', format: '0.00' }), { v: 1234.5 })).toBe(grouped);
    expect(cellText(column({ type: 'money', currency: 'NOPE1' }), { v: 10 })).toBe(new Intl.NumberFormat().format(10));
  });

  it('reads numeric dates as seconds or milliseconds', () => {
    expect(parseDateValue(1_700_000_000)?.date.getTime()).toBe(1_700_000_000_000);
    expect(parseDateValue(1_700_000_000_000)?.date.getTime()).toBe(1_700_000_000_000);
    expect(parseDateValue('0000-00-00 00:00:00')).toBeNull();
    expect(parseDateValue('2026-03-05')?.hasTime).toBe(false);
  });

  it('applies rules, booleans, options and date patterns', () => {
    const now = new Date(2026, 11, 19, 12, 0, 0);
    expect(
      cellText(column({ render: { rules: [{ when: { field: 'v', value: 1 }, text: 'один {{v}}' }] } }), { v: 1 }),
    ).toBe('один 1');
    expect(cellText(column({ type: 'bool' }), { v: 'off' })).toBe('Нет');
    expect(cellText(column({ options: [{ value: 'a', label: 'Альфа' }] }), { v: 'a' })).toBe('Альфа');
    expect(cellText(column({ type: 'date', format: 'j F Y' }), { v: '2026-03-05' }, now)).toBe('5 марта 2026');
    expect(cellText(column({ type: 'datetime', format: 'relative' }), { v: '2026-12-18 09:05' }, now)).toBe(
      'вчера в 09:05',
    );
    expect(cellText(column({ type: 'json' }), { v: '{ "a": 1 }' })).toBe('{"a":1}');
  });

  it('picks badge variants', () => {
    expect(badgeClassOf({}, 'Paid')).toBe('qz-rt-badge-success');
    expect(badgeClassOf({ variantMap: { x: 'danger' } }, 'X')).toBe('qz-rt-badge-destructive');
    expect(badgeClassOf({ variant: 'muted' }, 'x')).toBe('qz-rt-badge-neutral');
    expect(badgeClassOf({}, 'other')).toBe('qz-rt-badge-default');
  });
});
