import { describe, expect, it } from 'vitest';
import { lanOfferKeyOf } from './lanOffer';

describe('LAN offer', () => {
  it.each<[string, Record<string, unknown>, string]>([
    ['the offer uuid first', { offer_uuid: ' u ', id: 'i' }, 'u'],
    ['then the id', { offer_uuid: '', id: 7 }, '7'],
    ['a zero uuid falls through', { offer_uuid: 0, id: 'i' }, 'i'],
    ['a blank uuid does not', { offer_uuid: ' ', id: 'i' }, ''],
    ['none', {}, ''],
  ])('key: %s', (_name, offer, expected) => {
    expect(lanOfferKeyOf(offer)).toBe(expected);
  });
});
