import { describe, expect, it } from 'vitest';
import { resolvedObjectOf, type ResolvedObject } from '../../api/decoders/objects';
import { compactObjectModel, mediumObjectModel, objectInitial } from './objectModels';

const object = (fields: Record<string, unknown>): ResolvedObject =>
  resolvedObjectOf({ uuid: '@OBJECT:QZ_CRM:C-1', type_code: 'QZ_CRM', ...fields }, 'compact')!;

describe('object display models', () => {
  it('hides the avatar when the primary image is null, even with an avatar in the data', () => {
    const model = compactObjectModel(object({ data: { _primary: { image: null }, avatar: '/a.png', name: 'Анна' } }));
    expect([model.showAvatar, model.image, model.title]).toEqual([false, '', 'Анна']);
  });

  it('reads the image from lists and size records', () => {
    expect(compactObjectModel(object({ data: { image: [{ medium: '/m.png', large: '/l.png' }] } })).image).toBe(
      '/m.png',
    );
  });

  it('shows a price of 0, and none when there is no price', () => {
    expect(compactObjectModel(object({ data: { price: 0 } })).price).toBe('0');
    expect(mediumObjectModel(object({ data: {} })).price).toBe('');
  });

  it('keeps only listed fields that are not title-like, at most three', () => {
    const model = compactObjectModel(
      object({
        data: { Title: 'x', phone: '+7 900', id: 4, city: '', a: 1, b: 2, c: 3 },
        view: { fields: ['Title', 'phone', 'id', 'city', 'phone'] },
      }),
    );
    expect(model.fields).toEqual([{ key: 'phone', value: '+7 900' }]);
    const raw = compactObjectModel(
      object({ data: { a: 1, b: 2, c: 3, d: 4 }, view_raw: { medium: { fields: ['a', 'b', 'c', 'd'] } } }),
    );
    expect(raw.fields.map((field) => field.key)).toEqual(['a', 'b', 'c']);
  });

  it('falls back to the fields the view names in the larger card', () => {
    const model = mediumObjectModel(
      object({
        data: { label: 'Заказ', state: 'new', price: 5 },
        view: { title: 'label', subtitle: 'state', fields: ['state', 'price'] },
      }),
    );
    expect([model.title, model.subtitle, model.fields, model.typeTitle]).toEqual([
      'Заказ',
      'new',
      [{ key: 'state', value: 'new' }],
      'QZ_CRM',
    ]);
    expect(mediumObjectModel(object({ data: {} })).title).toBe('(без названия)');
  });

  it.each([
    ['  анна', 'А'],
    ['', '•'],
  ])('initial of %j is %j', (title, initial) => expect(objectInitial(title)).toBe(initial));
});
