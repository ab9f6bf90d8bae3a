import { describe, expect, it } from 'vitest';
import { readNode } from '../form/document';
import { readTableSettings } from '../form/blockSettings';
import { relationParams } from '../host/tableRelation';
import { copySeedUrl, effectiveRoot, preservedKeysOf, stableJson, validationNotice } from './recordLogic';

const required = (n: number) =>
  Array.from({ length: n }, (_, i) => ({ nodeId: `f${i}`, path: [`f${i}`], message: 'Обязательное поле' }));
const captionOf = (id: string) => ({ props: { label: `Поле ${id.slice(1)}` } });

describe('validation notice', () => {
  it.each([
    [1, 'Не заполнено поле: Поле 0'],
    [5, 'Не заполнены поля: Поле 0, Поле 1, Поле 2, Поле 3, Поле 4'],
    [7, 'Не заполнены поля: Поле 0, Поле 1, Поле 2 и ещё 4 поля…'],
    [8, 'Не заполнены поля: Поле 0, Поле 1, Поле 2 и ещё 5 полей…'],
    [24, 'Не заполнены поля: Поле 0, Поле 1, Поле 2 и ещё 21 поле…'],
    [17, 'Не заполнены поля: Поле 0, Поле 1, Поле 2 и ещё 14 полей…'],
  ])('%i unfilled fields', (n, text) => {
    expect(validationNotice(required(n), captionOf)).toBe(text);
  });

  it('skips file errors, removes duplicate captions and falls back to the first message', () => {
    const errors = [
      { nodeId: 'a', path: ['a'], message: 'Обязательное поле', kind: 'files' as const },
      { nodeId: 'b', path: ['b', 0], message: 'Обязательное поле' },
      { nodeId: 'b', path: ['b', 1], message: 'Обязательное поле' },
    ];
    expect(validationNotice(errors, () => ({ props: { title: ' Телефон ' } }))).toBe('Не заполнено поле: Телефон');
    expect(validationNotice([{ nodeId: 'x', path: ['x'], message: 'Invalid JSON' }], () => undefined)).toBe(
      'Invalid JSON',
    );
    expect(validationNotice([], () => undefined)).toBe('Validation error');
  });
});

it.each([
  [['/api/Deals/fetch?table=deals&x=1'], '/api/QzBuilderForm/recordCopySeed?table=deals&x=1'],
  [['', 'https://api.example.org/Deals/create?t=2'], '/api/QzBuilderForm/recordCopySeed?t=2'],
  [['/api/Deals/fetch'], '/api/QzBuilderForm/recordCopySeed'],
  [['', '', '', ''], ''],
])('the copy seed address of %j is %s', (endpoints, url) => {
  expect(copySeedUrl(endpoints)).toBe(url);
});

it('stable JSON sorts keys at every level and marks a repeated object on the path', () => {
  const loop: Record<string, unknown> = { b: 1 };
  loop.self = loop;
  expect(stableJson({ z: { b: 2, a: 1 }, a: [loop] })).toBe('{"a":[{"b":1,"self":"[Circular]"}],"z":{"a":1,"b":2}}');
  expect(stableJson({ a: 1, b: 2 })).toBe(stableJson({ b: 2, a: 1 }));
});

it('preserved keys come from the four lists of the table, nested and comma-separated', () => {
  expect(
    preservedKeysOf({
      lockedOpenParamKeys: ['client_id'],
      relation_param_keys: 'client_id, deal_id',
      relationParamKeys: [['x']],
    }),
  ).toEqual(['client_id', 'x', 'deal_id']);
});

it('edit mode disables key fields, create mode drops read-only ones, and nothing to change keeps the tree', () => {
  const root = readNode({
    id: 'root',
    type: 'root',
    children: [
      { id: 'id', type: 'input', props: { name: 'id' } },
      { id: 'code', type: 'input', props: { name: 'code' } },
    ],
  });
  expect(effectiveRoot(root, true, ['id'], ['code']).children.map((n) => n.props)).toEqual([
    { name: 'id', disabled: true },
    { name: 'code' },
  ]);
  expect(effectiveRoot(root, false, ['id'], ['code']).children[1].props.active).toBe(false);
  expect(effectiveRoot(root, false, ['id'], [])).toBe(root);
});

it('a table whose required relation comes from the record id waits for the record to be saved', () => {
  const settings = readTableSettings({
    module: 'contacts',
    relation: { mappings: [{ param: 'deal_id', source: 'form.params.id', required: true }] },
  });
  const args = { settings, values: {}, path: [] };
  expect(relationParams({ ...args, ctx: { form: { params: {} } } }).waiting).toBe(true);
  const saved = relationParams({ ...args, ctx: { form: { params: { id: 5 } } } });
  expect(saved).toEqual({ params: { deal_id: 5 }, lockedKeys: ['deal_id'], waiting: false });
});
