import { describe, expect, it } from 'vitest';
import { hasPillNamed, pillStyle, pillSuggestions } from './pillModel';

const pill = (id: number, name: string, color = '') => ({ id, name, color });

describe('pill suggestions', () => {
  const catalogue = [pill(1, 'vip', 'gold'), pill(2, 'Опт'), pill(3, ' новый ')];
  it.each([
    ['', [1, 2, 3]],
    ['VIP', [1]],
    ['о', [2, 3]],
    ['нет такого', []],
  ])('%j offers %j to a person without tags', (typed, ids) =>
    expect(pillSuggestions(catalogue, [], typed).map((entry) => entry.id)).toEqual(ids),
  );

  it('leaves out what the person has, by trimmed name in any case', () => {
    expect(pillSuggestions(catalogue, [pill(9, 'НОВЫЙ'), pill(8, 'опт')], '').map((entry) => entry.id)).toEqual([1]);
    expect(hasPillNamed([pill(1, 'VIP')], ' vip ')).toBe(true);
  });

  it('colours known codes and falls back for the rest', () => {
    expect(pillStyle('gold')).toEqual({ background: '#FFE08A', borderColor: '#FFE08A', color: '#6E3E00' });
    expect(pillStyle('constructor')).toEqual({ background: '#f8fcff', borderColor: '#e6eef5', color: '#151515' });
  });
});
