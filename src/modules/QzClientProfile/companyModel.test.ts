import { describe, expect, it } from 'vitest';
import { companyFromLookup, companySearchParams, taxNumberKind } from './companyModel';

describe('company register search', () => {
  it.each([
    ['7707083893', { inn: '7707083893' }],
    ['Ромашка', { q: 'Ромашка' }],
    ['77 07', { inn: '7707' }],
    ['770', { q: '770' }],
  ])('%s searches by %o', (query, params) => expect(companySearchParams(query)).toEqual(params));

  it.each([
    ['7707083893', 'ИНН'],
    ['770708389312', 'ИНН'],
    ['1027700132195', 'ОГРН'],
    ['77070838931', null],
    ['ООО 7707083893', null],
  ])('%s is a tax number of kind %s', (query, kind) => expect(taxNumberKind(query)).toBe(kind));
});

describe('companyFromLookup', () => {
  it('takes the name, the valid numbers, the city and the address; drops malformed numbers', () => {
    const suggestion = {
      value: '',
      data: {
        inn: '7707-083893',
        kpp: '12345',
        ogrn: '1027700132195',
        name: { short_with_opf: 'ООО «Ромашка»' },
        address: { value: 'г Москва, ул Ленина, 1', data: { city: '', settlement: 'Зеленоград' } },
        site: 'romashka.ru',
      },
    };
    expect(companyFromLookup(suggestion)).toEqual({
      name: 'ООО «Ромашка»',
      apply_lookup: 1,
      on_duplicate: 'merge',
      lookup_raw: suggestion,
      inn: '7707083893',
      ogrn: '1027700132195',
      city: 'Зеленоград',
      address_legal: 'г Москва, ул Ленина, 1',
      website: 'romashka.ru',
    });
  });

  it('uses the typed number when the data has none, and refuses data without a name', () => {
    expect(companyFromLookup({ value: 'ИП Иванов', data: {} }, '770708389312')).toMatchObject({ inn: '770708389312' });
    expect(companyFromLookup({ data: { inn: '7707083893', name: {} } })).toBeNull();
  });
});
