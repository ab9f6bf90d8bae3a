import { autoLinkHref, findAutoLinks, trimLinkText } from './messageText';

// The rules written as the one regular expression they are defined by (quadratic on long words, so only ever run
// on short texts here): the scanner must find exactly what this finds.
const STOP = '[^\\s<>«»“”"]';
const REFERENCE = new RegExp(
  [
    `([\\p{L}\\p{N}._%+-]+@(?:[\\p{L}\\p{N}](?:[\\p{L}\\p{N}-]*[\\p{L}\\p{N}])?\\.)+\\p{L}{2,24})`,
    `(https?:\\/\\/${STOP}+)`,
    `(www\\.${STOP}+)`,
    `((?<![\\p{L}\\p{N}_@.-])(?:[\\p{L}\\p{N}](?:[\\p{L}\\p{N}-]*[\\p{L}\\p{N}])?\\.)+\\p{L}{2,24}(?:[/?#]${STOP}*)?)`,
    `((?<![\\p{L}\\p{N}])\\+\\d[\\d\\u00A0 ()-]{8,20}\\d)`,
  ].join('|'),
  'gu',
);

function referenceLinks(text: string) {
  const links: { index: number; text: string; href: string }[] = [];
  REFERENCE.lastIndex = 0;
  for (let match = REFERENCE.exec(text); match; match = REFERENCE.exec(text)) {
    if (match[0].length > 2048) continue;
    const kind = match.findIndex((group, index) => index > 0 && group !== undefined);
    const linkText = trimLinkText(match[0]);
    const href = linkText ? autoLinkHref(kind, linkText) : null;
    if (!href) continue;
    links.push({ index: match.index, text: linkText, href });
    REFERENCE.lastIndex = match.index + linkText.length;
  }
  return links;
}

/** A small deterministic generator (mulberry32). */
function random(seed: number) {
  let state = seed;
  return () => {
    state = (state + 0x6d2b79f5) | 0;
    let t = Math.imul(state ^ (state >>> 15), 1 | state);
    t = (t + Math.imul(t ^ (t >>> 7), 61 | t)) ^ t;
    return ((t ^ (t >>> 14)) >>> 0) / 4294967296;
  };
}

// Pieces the texts are made of: every character class the rules name, in every script they allow, and the
// prefixes they look for.
const PIECES = [
  ...'abcwxyzяЖё𝐀ß',
  ...'0189٣',
  ...'.@-_%+/?#:()[]{}<>«»“”"\',;!…',
  ' ',
  '\u00a0',
  '\n',
  '\ud800',
  'http://',
  'https://',
  'www.',
  'mail@',
  'example.com',
  '.ru',
  '.pdf',
  '+7 ',
  '(495) ',
  '123-45-67',
  '+7 (912) 345-67-89',
  '+44\u00a020 7946 0958',
  '12 34',
  'user.name@mail',
  'abcdefghijklmnopqrstuvwxyz',
];

function randomText(next: () => number): string {
  const length = 1 + Math.floor(next() * 40);
  let text = '';
  for (let index = 0; index < length; index += 1) text += PIECES[Math.floor(next() * PIECES.length)];
  return text;
}

describe('automatic links', () => {
  test('the scanner finds what the rules find, on 20,000 generated texts', () => {
    const next = random(20240611);
    for (let round = 0; round < 20_000; round += 1) {
      const text = randomText(next);
      expect(findAutoLinks(text), JSON.stringify(text)).toEqual(referenceLinks(text));
    }
  });

  test.each([
    ['e-mail before a bare domain', 'a.b@c.example.org x', ['mailto:a.b@c.example.org']],
    ['a final label takes at most 24 letters', `mail@ab.${'c'.repeat(30)}`, [`mailto:mail@ab.${'c'.repeat(24)}`]],
    ['the most labels that end in letters', 'site.example.123 more', ['https://site.example']],
    ['a bare domain with a query', 'see shop.example?id=1.', ['https://shop.example?id=1']],
    ['a bare domain never starts after an underscore', 'x_site.example', []],
    ['an astral letter is a letter', '𝐀𝐀.example', ['https://𝐀𝐀.example']],
    ['a phone ends at its last digit within 20 middle characters', '+1 2 3 4 5 6 7 8 9 0 1 2', ['tel:+12345678901']],
    ['a phone after a letter is no phone', 'a+12345678901', []],
    ['a scheme with nothing after it', 'http:// https://x', ['https://x']],
  ])('%s', (_name, text, hrefs) => {
    expect(findAutoLinks(text).map((link) => link.href)).toEqual(hrefs);
    expect(findAutoLinks(text)).toEqual(referenceLinks(text));
  });

  // These took seconds to minutes with the pattern; the scanner reads each character a bounded number of times.
  test.each([
    ['a word of 1,000,000 letters', 'a'.repeat(1_000_000), 0],
    ['a word of 1,000,000 letters and a full stop', `${'a'.repeat(1_000_000)}.`, 0],
    ['1,000,000 characters of labels and dots', 'ab.'.repeat(333_333), 0],
    ['a local part of 1,000,000 characters', `${'a.'.repeat(500_000)}@`, 0],
    ['1,000,000 characters of addresses', 'https://a.example/x '.repeat(50_000), 50_000],
  ])('%s', (_name, text, links) => {
    expect(findAutoLinks(text)).toHaveLength(links);
  });
});
