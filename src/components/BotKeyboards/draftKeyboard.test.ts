import { describe, expect, it } from 'vitest';
import {
  addRefusal,
  bannerProblems,
  cleanKeyboard,
  formRefusal,
  moveButton,
  normalizeLinkInput,
} from './draftKeyboard';

const b = (text: string, url = 'https://a.ru') => ({ text, url });

describe('draft inline keyboard', () => {
  it.each([
    ['shop.example.ru/catalog', 'https://shop.example.ru/catalog'],
    ['HTTP://x.ru', 'HTTP://x.ru'],
    ['ftp://x.ru', 'ftp://x.ru'],
    ['  просто текст ', 'просто текст'],
  ])('normalises %s', (input, output) => expect(normalizeLinkInput(input)).toBe(output));

  it('refuses ftp links, empty text and links', () => {
    expect(formRefusal('Каталог', 'ftp://x.ru')).toBe('Ссылка должна начинаться с http:// или https://');
    expect(formRefusal(' ', 'https://x.ru')).toBe('Введите текст кнопки');
    expect(formRefusal('Каталог', '')).toBe('Введите ссылку');
    expect(formRefusal('Каталог', 'shop.example.ru/catalog')).toBeNull();
  });

  it('keeps the limits: a fifth button in a row, a ninth row, moving down into a full row', () => {
    const full = [[b('1'), b('2'), b('3'), b('4')], [b('5')]];
    expect(addRefusal(full, 0)).toBe('В строке максимум 4 кнопки');
    expect(
      addRefusal(
        Array.from({ length: 8 }, () => [b('x')]),
        8,
      ),
    ).toBe('Максимум 8 строк');
    expect(moveButton([[b('a')], full[0]], { row: 0, col: 0 }, 'down')).toBe('В строке максимум 4 кнопки');
  });

  it('cleans the keyboard: text-less buttons and empty rows go, open_url actions come', () => {
    expect(cleanKeyboard([[b(' ')], []])).toBeNull();
    expect(cleanKeyboard([[{ text: 'A', url: 'https://a.ru', style: 'danger' }]])).toEqual({
      type: 'inline',
      rows: [[{ text: 'A', url: 'https://a.ru', action: { type: 'open_url', url: 'https://a.ru' }, style: 'danger' }]],
    });
  });

  it('asks for a link button in fallback mode, once per problem, two at most', () => {
    expect(bannerProblems([[b('A', ''), b('B', '')]], 'fallback')).toEqual([
      'У кнопки «A» нет URL.',
      'У кнопки «B» нет URL.',
    ]);
    expect(bannerProblems([[b('A', '')]], 'fallback')).toEqual([
      'У кнопки «A» нет URL.',
      'Для fallback нужна хотя бы одна URL-кнопка.',
    ]);
  });
});
