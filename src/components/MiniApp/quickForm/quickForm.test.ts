import { describe, expect, it } from 'vitest';
import type { QuickFormSchema } from '../quickFormSchema';
import { quickFormConfig } from './quickFormConfig';
import { quickFieldKind, quickFormDefaults, quickFormDocument, quickFormValues } from './quickFormDocument';

const launch = (payload: unknown, code = 'qzform.quick') => ({
  initDataUnsafe: { payload },
  miniApp: { code },
  buttonText: 'Заявка',
});

function config(payload: Record<string, unknown>, code?: string): QuickFormSchema {
  const result = quickFormConfig(launch(payload, code));
  if (!result) throw new Error('not a quick form');
  return result;
}

describe('quick form values', () => {
  it.each([
    ['integer', '12abc', 12],
    ['int', ' 7 ', 7],
    ['integer', 'abc', 'abc'],
    ['number', '3,5', 3.5],
    ['number', '1,25,5', 1.25],
    ['number', '2.75', 2.75],
    ['number', 'abc', 'abc'],
    ['text', '  Иван  ', 'Иван'],
    ['checkbox', 'yes', true],
    ['checkbox', 'off', false],
    ['checkbox', 2, true],
    ['multiselect', ['a', 3], ['a', '3']],
    ['multiselect', 'a', []],
    ['date', '2026-12-19', '2026-12-19'],
  ])('a %s field holding %j sends %j', (type, value, expected) => {
    const schema = config({ fields: [{ name: 'f', type }] });
    expect(quickFormValues(schema, { f: value }).f).toEqual(expected);
  });

  it('hidden fields send their default, or the empty text; shown ones come from the form', () => {
    const schema = config({
      fields: [
        { name: 'source', type: 'hidden', default: 'bot' },
        { name: 'ref', hidden: true },
        { name: 'amount', type: 'number' },
      ],
      defaults: { source: 'campaign' },
    });
    expect(quickFormValues(schema, { amount: '3,5' })).toEqual({ source: 'campaign', ref: '', amount: 3.5 });
  });

  it('a complete document without a field list sends the form payload as it is', () => {
    const qzSchema = { version: 1, id: 'f', root: { id: 'root', type: 'root', children: [] } };
    const schema = config({ qzform_schema: qzSchema });
    expect(quickFormDocument(schema)).toBe(qzSchema);
    expect(quickFormValues(schema, { x: ' 1 ' })).toEqual({ x: ' 1 ' });
  });
});

describe('quick form description', () => {
  it('is read only for quick-form launches with fields or a document root', () => {
    expect(quickFormConfig(launch({ fields: [{ name: 'a' }] }, 'shop'))).toBeNull();
    expect(quickFormConfig(launch({ code: 'qzform.quick' }))).toBeNull();
    expect(quickFormConfig(launch({ renderer: 'quick_form', fields: [{ name: 'a' }] }, 'shop'))).not.toBeNull();
  });

  it('reads titles, buttons and close-after from the payload', () => {
    const schema = config({
      form: { title: 'Анкета', code: 'lead' },
      submit: { text: 'Готово', close_after: 'no' },
      cancel_text: 'Назад',
      items: { phone: { type: 'tel', label: 'Телефон' } },
    });
    expect(schema).toMatchObject({
      title: 'Анкета',
      submitText: 'Готово',
      cancelText: 'Назад',
      closeAfterSubmit: false,
      formCode: 'lead',
    });
    expect(schema.fields.map((field) => [field.name, field.type])).toEqual([['phone', 'phone']]);
  });

  it('multiselect becomes a multiple select; select with `multiple` stays single', () => {
    const schema = config({
      fields: [
        { name: 'tags', type: 'multiselect', options: ['a', 'b'] },
        { name: 'city', type: 'select', multiple: true, options: { msk: 'Москва', '': 'пусто' } },
      ],
    });
    expect(schema.fields.map(quickFieldKind)).toEqual(['multiselect', 'select']);
    const nodes = (quickFormDocument(schema).root as { children: { props: Record<string, unknown> }[] }).children;
    expect(nodes.map((node) => node.props.multiple)).toEqual([true, false]);
    expect(nodes[1].props.options).toEqual([{ value: 'msk', label: 'Москва', disabled: false }]);
  });

  it('builds safe ids, number inputs and defaults from the payload', () => {
    const schema = config({
      form_id: '  Заявка №1 / lead ',
      fields: [
        { name: 'сумма', type: 'integer' },
        { name: 'agree', type: 'checkbox', default: 'on' },
        { name: 'tags', type: 'checkboxes' },
        { name: 'weight', type: 'number' },
      ],
      values: { tags: 'x' },
    });
    const document = quickFormDocument(schema);
    expect(document.id).toBe('1___lead');
    const nodes = (document.root as { children: { id: string; props: Record<string, unknown> }[] }).children;
    expect(nodes[0].id).toBe('miniapp_field_1');
    expect(nodes[0].props).toMatchObject({ inputType: 'number', inputMode: 'numeric', step: 1 });
    // The decimal comma must survive typing, so a number field is a text input with the decimal keyboard.
    expect(nodes[3].props).toMatchObject({ inputType: 'text', inputMode: 'decimal' });
    expect(quickFormDefaults(schema)).toEqual({ agree: true, tags: [] });
  });
});
