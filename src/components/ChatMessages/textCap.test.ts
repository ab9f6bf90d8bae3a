import { textParts } from './textCap';

describe('textParts', () => {
  const words = (count: number) => Array.from({ length: count }, (_, index) => `w${index % 10}`).join(' ');

  test.each([
    ['a text up to the cap stays whole', 'abc def', false, ['abc def']],
    [
      'plain text is cut at the last line break near the cap, the break dropped',
      'aa bb\ncc dd',
      false,
      ['aa bb', 'cc dd'],
    ],
    ['without a line break at the last whitespace, the whitespace dropped', 'aaa bbbbb cc', false, ['aaa', 'bbbbb cc']],
    ['a word longer than the cap is cut at the cap', 'abcdefghijkl', false, ['abcdefgh', 'ijkl']],
    ['never between the halves of a surrogate pair', 'abcdefg😀hij', false, ['abcdefg', '😀hij']],
    [
      'HTML is never cut inside a tag; one longer than the cap stays whole',
      'ab<b>c</b>de<i x="1">f</i>',
      true,
      ['ab<b>c', '</b>de', '<i x="1">', 'f</i>'],
    ],
    ['HTML is never cut inside a character reference', 'abcd&amp;efg', true, ['abcd', '&amp;efg']],
  ])('%s', (_name, text, html, parts) => {
    expect(textParts(text, html, 8)).toEqual(parts);
  });

  test('every part fits the cap; the parts and the separators dropped between them are the text', () => {
    const text = `${words(3000)}\n${'x'.repeat(20_000)}\n\n${words(2000)}`;
    const parts = textParts(text, false, 6000);
    expect(parts.length).toBeGreaterThan(5);
    let at = 0;
    for (const part of parts) {
      expect(part.length).toBeLessThanOrEqual(6000);
      if (!text.startsWith(part, at)) {
        expect(text[at]).toMatch(/\s/);
        at += 1;
      }
      expect(text.startsWith(part, at)).toBe(true);
      at += part.length;
    }
    expect(at).toBe(text.length);
  });
});
