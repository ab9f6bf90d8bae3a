import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import { autofillWrites } from './autofill';
import { dateError, dateTimeError, normalizeDateTime } from './dates';
import { readFormDocument, readNode, type FormNode } from './document';
import { checkboxInactiveFilled, filesSettings, inputSettings, radioOptions, selectSource } from './options';
import { KIND_RULES, readMultipleSelect } from './kinds';
import { readDataListSettings, readTableSettings } from './blockSettings';
import { readRecordBlock } from './recordBlock';
import { resolveTemplate } from './templates';
import { FORM_TEXTS } from './texts';
import { buildPayload, hydrateValues, setAt, validateValues } from './values';

// Node applies a new TZ at once; the zone has a gap on 2025-03-30 (02:00 → 03:00). Test files share a page.
const savedZone = process.env.TZ;
beforeAll(() => {
  process.env.TZ = 'Europe/Berlin';
});
afterAll(() => {
  if (savedZone === undefined) delete process.env.TZ;
  else process.env.TZ = savedZone;
});

const node = (type: string, props: Record<string, unknown> = {}, children: unknown[] = [], id = `${type}1`) =>
  readNode({ id, type, props, children });

describe('document envelope', () => {
  it.each([
    ['root without a type', { version: 1, id: 'f', root: { id: 'root' } }, false],
    ['version as numeric text', { version: '2', id: 'f', root: { id: 'root', type: 'root' } }, false],
    ['blank id', { version: 2, id: '  ', root: { id: 'root', type: 'root' } }, false],
    ['infinite version', { version: Infinity, id: 'f', root: { id: 'root', type: 'root' } }, false],
    ['extra keys', { version: 2, id: 'f', root: { id: 'root', type: 'root' }, extra: 1 }, true],
  ])('%s', (_name, payload, ok) => {
    const result = readFormDocument(payload);
    expect(result.ok).toBe(ok);
    if (!result.ok) expect(result.error).toBe(FORM_TEXTS.invalidSchema);
  });
});

describe('validation texts', () => {
  it.each([
    ['2025-02-30', null, null, FORM_TEXTS.badDate],
    ['30.02.2025', null, null, FORM_TEXTS.dateFormat],
    ['2025-02-28T10:00', null, null, null],
    ['2025-04-15', '2025-05-01', '2025-04-01', null],
    ['2025-04-15', '2025-05-01', null, 'Дата должна быть не раньше 2025-05-01'],
    ['2025-04-15', null, '2025-04-01', 'Дата должна быть не позже 2025-04-01'],
    ['2025-04-15', 'soon', '2025-04-30', null],
  ])('date %s within [%s, %s]', (value, min, max, expected) => {
    expect(dateError(value, min, max)).toBe(expected);
  });

  it.each([
    ['2025-13-01T10:00', false, FORM_TEXTS.badDateTime],
    ['2025-03-30T02:30', false, FORM_TEXTS.badDateTime],
    ['10:00 2025-01-01', true, FORM_TEXTS.dateTimeFormatSeconds],
    ['tomorrow', false, FORM_TEXTS.dateTimeFormat],
    ['2025-03-30 01:59:59', true, null],
  ])('datetime %s (seconds %s)', (value, withSeconds, expected) => {
    expect(dateTimeError(value, null, null, withSeconds)).toBe(expected);
  });

  it('checks date-time bounds as instants and skips crossed ones', () => {
    expect(dateTimeError('2025-05-01T09:00', '2025-05-01T10:00', null, false)).toBe(
      'Дата/время должны быть не раньше 2025-05-01T10:00',
    );
    expect(dateTimeError('2025-05-01T11:00', null, '2025-05-01T08:00:00Z', false)).toBe(
      'Дата/время должны быть не позже 2025-05-01T10:00',
    );
    expect(dateTimeError('2025-01-01T00:00', '2025-06-01T00:00', '2025-05-01T00:00', false)).toBeNull();
  });

  it.each([
    ['input', {}, '  ', FORM_TEXTS.required],
    ['input', {}, 'x', null],
    ['textarea', {}, ' \n ', FORM_TEXTS.required],
    ['textarea', { format: 'JSON' }, '{a:1}', FORM_TEXTS.invalidJson],
    ['textarea', { name: 'payload_json', required: false }, '', null],
    ['checkbox', {}, false, FORM_TEXTS.required],
    ['select', { multiple: true }, ' , ;', FORM_TEXTS.required],
    ['select', {}, '  ', FORM_TEXTS.required],
    ['radio', {}, 0, null],
    ['files', {}, '0', FORM_TEXTS.required],
    ['color', {}, ' ', FORM_TEXTS.required],
    ['editorjs', {}, { blocks: [] }, FORM_TEXTS.required],
    ['date', {}, null, FORM_TEXTS.required],
  ] as const)('%s %j holding %j', (kind, props, value, expected) => {
    const field = node(kind, { name: 'f', required: true, ...props });
    const rules = KIND_RULES[kind];
    expect(rules.validate(rules.hydrate(value, {}, field), {}, field)).toBe(expected);
  });
});

describe('values', () => {
  it('reads a multiple select from text', () => {
    expect(readMultipleSelect('a| b ,,c')).toEqual(['a', 'b', 'c']);
    expect(readMultipleSelect('["x", " y ", ""]')).toEqual(['x', 'y']);
    expect(readMultipleSelect('[broken')).toEqual(['[broken']);
  });

  it('turns a zoned instant into local time and rejects a local time in the clock-change gap', () => {
    expect(normalizeDateTime('2025-03-30T00:30:00Z', false)).toBe('2025-03-30T01:30');
    expect(normalizeDateTime('2025-03-30T01:30:00Z', false)).toBe('2025-03-30T03:30');
    expect(normalizeDateTime('2025-03-30T04:30:00+0300', true)).toBe('2025-03-30T03:30:00');
    expect(normalizeDateTime('2025-03-30 02:15', false)).toBeNull();
    expect(normalizeDateTime('2025-03-30 03:15:45', false)).toBe('2025-03-30T03:15');
    expect(normalizeDateTime(new Date(2025, 9, 26, 2, 30), true)).toBe('2025-10-26T02:30:00');
  });

  const form: FormNode = node('root', {}, [
    {
      id: 'tabs',
      type: 'tabs',
      children: [
        {
          id: 'general',
          type: 'tab',
          props: { name: 'general' },
          children: [
            { id: 'p', type: 'panel', children: [{ id: 'title', type: 'input', props: { name: 'title' } }] },
            { id: 'locked', type: 'input', props: { name: 'locked', disabled: true, required: true } },
          ],
        },
      ],
    },
    {
      id: 'items',
      type: 'repeater',
      props: { name: 'items' },
      children: [
        { id: 'sku', type: 'qzSelect', props: { name: 'sku' } },
        { id: 'off', type: 'input', props: { name: 'off', active: false } },
        { id: 'note', type: 'input', props: { name: 'note', serialize: false } },
      ],
    },
    { id: 'meta', type: 'panel', props: { name: 'meta' }, children: [] },
    { id: 'bad', type: 'input', props: { name: '__proto__' } },
  ]);

  it('nests values by named containers and repeater rows', () => {
    const values = hydrateValues(form, {
      general: { title: 7, extra: 1 },
      items: [{ sku: ' a ' }, {}, { sku: 'c', off: 'x' }],
      __proto__: { polluted: true },
    });
    expect(values).toEqual({
      general: { title: '7', locked: '' },
      items: [
        { sku: 'a', note: '' },
        { sku: null, note: '' },
        { sku: 'c', note: '' },
      ],
      meta: {},
    });
    expect(buildPayload(form, values)).toEqual({
      general: { title: '7' },
      items: [{ sku: 'a' }, { sku: null }, { sku: 'c' }],
      meta: {},
    });
    expect(validateValues(form, values)).toEqual([
      { path: ['general', 'locked'], message: FORM_TEXTS.required, nodeId: 'locked', kind: 'input' },
    ]);
  });

  it('validates and saves the tabs of a set whose tabs are all inactive, as they are all shown', () => {
    const tabs = node('root', {}, [
      {
        id: 't',
        type: 'tabs',
        children: [
          {
            id: 'a',
            type: 'tab',
            props: { active: false },
            children: [{ id: 'x', type: 'input', props: { name: 'x', required: true } }],
          },
          {
            id: 'b',
            type: 'tab',
            props: { active: false },
            children: [{ id: 'y', type: 'input', props: { name: 'y', active: false } }],
          },
        ],
      },
    ]);
    expect(buildPayload(tabs, { x: 'v', y: 'w' })).toEqual({ x: 'v' });
    expect(validateValues(tabs, {}).map((error) => error.nodeId)).toEqual(['x']);
  });

  it('creates missing levels when writing', () => {
    expect(setAt({}, ['items', 2, 'name'], 'x')).toEqual({ items: [{}, {}, { name: 'x' }] });
    expect(setAt({ a: 1 }, ['__proto__', 'x'], 1)).toEqual({ a: 1 });
  });
});

describe('settings', () => {
  it('reads options and remote sources', () => {
    expect(selectSource({ url: '/api/x', pageParam: 'p', options: [{ id: 1 }] }).apiConfig).toMatchObject({
      url: '/api/x',
    });
    expect(selectSource({ api: { url: ' ' }, staticOptions: '[{"id":"a"}, null]' })).toEqual({
      apiConfig: null,
      options: [{ id: 'a' }],
    });
    expect(radioOptions({ items: [{ value: 2 }, { id: {} }, { id: 'x', text: 'Икс', disabled: true }] })).toEqual([
      { id: 2, label: '2', disabled: false },
      { id: 'x', label: 'Икс', disabled: true },
    ]);
    expect(
      inputSettings({
        type: 'email',
        attrs: [
          { name: 'MaxLength', value: '12' },
          { name: 'Input-Mode', value: 'email' },
        ],
      }),
    ).toMatchObject({
      type: 'email',
      maxLength: 12,
      inputMode: 'email',
    });
  });

  it('reads checkbox and file settings with their defaults', () => {
    expect([
      checkboxInactiveFilled({}, {}),
      checkboxInactiveFilled({}, { __qz_forms_embed: true }),
      checkboxInactiveFilled({ disabledFilled: false }, { __qz_forms_embed: true }),
    ]).toEqual([undefined, true, false]);
    expect(filesSettings({ readonly: true })).toEqual({
      multiple: true,
      enableStorage: false,
      size: 'large',
      disabled: true,
    });
  });

  it('autofills relative and absolute targets from the picked option', () => {
    const select = node('select', {
      name: 'country',
      autofill: [
        { to: '../city', from: 'label' },
        { to: '/meta/region', source: 'meta.region' },
        { target: 'code', clearWhenEmpty: false },
        { to: 'fixed', value: 5 },
      ],
    });
    const option = { id: 'ru', label: 'Москва', meta: { region: 'EU' } };
    expect(autofillWrites(select, ['address', 'country'], option)).toEqual([
      { path: ['city'], value: 'Москва' },
      { path: ['meta', 'region'], value: 'EU' },
      { path: ['address', 'code'], value: 'ru' },
      { path: ['address', 'fixed'], value: 5 },
    ]);
    expect(autofillWrites(select, ['address', 'country'], [])).toEqual([
      { path: ['city'], value: null },
      { path: ['meta', 'region'], value: null },
      { path: ['address', 'fixed'], value: 5 },
    ]);
  });

  it('resolves template expressions', () => {
    const scope = { row: { n: 3, name: 'x' } };
    expect(resolveTemplate('{{ row.n }}', scope)).toBe(3);
    expect(resolveTemplate({ a: ['n={{row.n}}, {{row.missing}}!'] }, scope)).toEqual({ a: ['n=3, !'] });
  });
});

describe('record block', () => {
  it('fills defaults and drops unusable actions', () => {
    const block = readRecordBlock({
      mode: 'api',
      api: {
        fetch_url: ' /api/x/get ',
        fetch_policy: 'sometimes',
        actions: [
          { id: 'a', url: '/api/a', tone: 'loud', method: 'get' },
          { id: 'b' },
          { id: 'c', url: '/api/c', type: 'script' },
        ],
        record: { copy_profiles: { short: {} } },
      },
    });
    expect(block).toMatchObject({
      fetchUrl: '/api/x/get',
      fetchPolicy: 'if-params',
      keyPaths: ['id'],
      labels: { loading: 'Loading…' },
      toolbar: null,
      copy: { enabled: true, profile: 'short', title: 'Copy' },
    });
    expect(block.actions).toMatchObject([{ id: 'a', title: 'a', tone: 'secondary', method: 'GET' }]);
  });
});

describe('block settings', () => {
  it('reads a data list and a table block with their defaults', () => {
    const list = readDataListSettings({
      name: 'calls',
      actions: [{ url: '/api/x', tone: 'loud', confirm: { title: 'Точно?' } }, { id: 'no-url' }],
    });
    expect(list).toMatchObject({ emptyText: 'Нет данных', primaryField: 'name', secondaryFields: [] });
    expect(list.actions).toMatchObject([
      { id: 'action', title: 'action', method: 'POST', tone: 'secondary', confirm: { title: 'Точно?' } },
    ]);
    const table = readTableSettings({
      tableRef: { module: 'orders' },
      formModule: 'order',
      params: { client_id: '{{ record.id }}' },
      relation: { mappings: [{ child: 'client_id', parent: 'id' }, { value: 1 }], required: true },
      minHeight: '100',
      bindings: { tableInstanceKey: 'k' },
    });
    expect(table).toMatchObject({
      table: { module: 'orders', version: '', libVersion: 'qz_table_v1' },
      form: { module: 'order', libVersion: 'qz_form_v2' },
      params: { inherit: [], defaults: { client_id: '{{ record.id }}' }, extra: {} },
      relation: { mappings: [{ param: 'client_id', parent: 'id', required: false }], required: true },
      instanceKey: 'k',
      height: 240,
    });
  });
});
