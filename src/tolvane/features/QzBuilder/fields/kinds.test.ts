import { createFieldKinds, type FieldNode } from './kinds';
import { backendAddress, inputAttrs, radioOptionsOf, selectIdsOf } from './kindSettings';

const kinds = createFieldKinds({ Uploader: () => null, pathKey: () => 'p', useDraftRegistry: () => null });
const mapped = (type: string, props: Record<string, unknown>, ctx = {}) => {
  const node: FieldNode = { id: 'n', type, props };
  return kinds.get(type)?.mapProps?.(node, ctx) ?? {};
};

describe('the field kind table', () => {
  it('synonyms share their kind entry', () => {
    expect(kinds.get('qzRadio')).toBe(kinds.get('radio'));
    expect(kinds.get('qzColor')?.type).toBe('color');
  });

  it('input settings come from the node, else from attrs (names case-insensitive, lengths numeric)', () => {
    expect(
      mapped('input', {
        title: 'Телефон',
        readonly: true,
        attrs: [
          { name: 'Input-Mode', value: 'tel' },
          { name: 'MAXLENGTH', value: '12' },
          { name: 'type', value: 'tel' },
        ],
        inputType: 'text',
      }),
    ).toMatchObject({ label: 'Телефон', readOnly: true, inputMode: 'tel', maxLength: 12, type: 'text' });
    expect(inputAttrs([{ name: '__proto__', value: 1 }])).toEqual({});
  });

  it('radio options drop ids that are neither text nor number; a multiple select splits text', () => {
    expect(radioOptionsOf({ items: '[{"value":2},{"id":{"x":1}},{"id":"a","text":"А"}]' })).toEqual([
      { id: 2, label: '2', disabled: false },
      { id: 'a', label: 'А', disabled: false },
    ]);
    expect(selectIdsOf('a| b ,,c')).toEqual(['a', 'b', 'c']);
  });

  it('a checkbox inside an embedded form is filled unless the node says otherwise; files default to multiple', () => {
    expect(mapped('checkbox', {}, { __qz_forms_embed: true })).toMatchObject({ inactiveFilled: true });
    expect(mapped('checkbox', { disabledFilled: false }, { __qz_forms_embed: true })).toMatchObject({
      inactiveFilled: false,
    });
    expect(mapped('files', { readOnly: true })).toMatchObject({ multiple: true, disabled: true });
  });

  it('the select only takes option addresses on the backend', () => {
    const origins = new Set(['https://api.example']);
    expect(backendAddress('https://api.example/api/list', origins)).toBe('https://api.example/api/list');
    expect(backendAddress('https://evil.example/list', origins)).toBeNull();
    expect(backendAddress('//evil.example/list', origins)).toBeNull();
    expect(backendAddress('/api/../../x', origins)).toBeNull();
    expect(backendAddress('javascript:alert(1)', origins)).toBeNull();
    expect(mapped('select', { url: 'https://evil.example/list', options: ['x'] })).toMatchObject({ options: ['x'] });
  });
});
