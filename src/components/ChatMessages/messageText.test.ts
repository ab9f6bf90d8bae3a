import { useRuntime } from '../../test/apiWorld';
import { markSearchMatches, messageHtml, trimLinkText } from './messageText';

// Images of HTML texts load only from the backend's origin.
beforeAll(() => useRuntime({ apiBaseUrl: 'https://i.example/api' }));

/** The markup with every element's attributes in name order (the sanitiser rebuilds them in its own order). */
function normal(html: string): string {
  const body = new DOMParser().parseFromString(`<body>${html}`, 'text/html').body;
  for (const element of Array.from(body.querySelectorAll('*'))) {
    const attributes = Array.from(element.attributes)
      .map((attribute) => [attribute.name, attribute.value])
      .sort(([a], [b]) => (a < b ? -1 : 1));
    for (const [name] of attributes) element.removeAttribute(name);
    for (const [name, value] of attributes) element.setAttribute(name, value);
  }
  return body.innerHTML;
}

// The text pipeline end to end: escaped or prepared HTML, command and automatic links, then the sanitiser.
describe('messageHtml', () => {
  test.each([
    ['plain text is escaped', 'a < b & "c"', 'plain', 'a &lt; b &amp; "c"'],
    [
      'a command with a bot suffix at the start of a line',
      'привет\n/start@my_bot сейчас',
      'plain',
      'привет\n<a href="#" data-qz-command="/start@my_bot" class="qz-chat-command" role="button" tabindex="0">/start@my_bot</a> сейчас',
    ],
    ['a slash inside a word is no command', 'и/или', 'plain', 'и/или'],
    [
      'a command inside code stays text',
      '<code>/start</code> (/help)',
      'html',
      '<code>/start</code> (<a href="#" data-qz-command="/help" class="qz-chat-command" role="button" tabindex="0">/help</a>)',
    ],
    [
      'an address with a scheme, trailing punctuation left out',
      'см. https://a.example/p?q=1.',
      'plain',
      'см. <a href="https://a.example/p?q=1" target="_blank" rel="noopener noreferrer" class="qz-chat-link">https://a.example/p?q=1</a>.',
    ],
    [
      'www. with a path ending in ")." is linked without ")."',
      '(см. www.a.example/x).',
      'plain',
      '(см. <a href="https://www.a.example/x" target="_blank" rel="noopener noreferrer" class="qz-chat-link">www.a.example/x</a>).',
    ],
    [
      'a closing bracket of an open one stays in the link',
      'https://en.example.org/wiki/Foo_(bar)',
      'plain',
      '<a href="https://en.example.org/wiki/Foo_(bar)" target="_blank" rel="noopener noreferrer" class="qz-chat-link">https://en.example.org/wiki/Foo_(bar)</a>',
    ],
    [
      'a bare domain ending in a file extension stays text',
      'открой report.pdf и main.js',
      'plain',
      'открой report.pdf и main.js',
    ],
    ['a one-letter label before the last stays text', 'x.ru', 'plain', 'x.ru'],
    [
      'a bare domain in any script',
      'сайт пример.рф',
      'plain',
      'сайт <a href="https://пример.рф" target="_blank" rel="noopener noreferrer" class="qz-chat-link">пример.рф</a>',
    ],
    [
      'an e-mail address',
      'пишите: help@shop.example.org!',
      'plain',
      'пишите: <a href="mailto:help@shop.example.org" target="_blank" rel="noopener noreferrer" class="qz-chat-link">help@shop.example.org</a>!',
    ],
    [
      'a phone with spaces, brackets and hyphens',
      'звоните +7 (495) 123-45-67',
      'plain',
      'звоните <a href="tel:+74951234567" target="_blank" rel="noopener noreferrer" class="qz-chat-link">+7 (495) 123-45-67</a>',
    ],
    ['a plus with too few digits stays text', '+7 123 45', 'plain', '+7 123 45'],
    [
      'HTML images are wrapped and sized; their handlers and styles go',
      '<img src="https://i.example/a.png" style="width:9px" onerror="alert(1)">',
      'html',
      '<div class="qz-message-html-image-wrapper"><img src="https://i.example/a.png" data-ratio="2" class="qz-message-html-image" alt="" loading="lazy" decoding="async"></div>',
    ],
    [
      'an HTML image from another host is a link to it, and nothing loads',
      '<img src="https://pixel.example/t.gif?id=7" alt="">',
      'html',
      '<div class="qz-message-html-image-wrapper"><a href="https://pixel.example/t.gif?id=7" rel="noopener noreferrer" title="https://pixel.example/t.gif?id=7">Изображение (pixel.example)</a></div>',
    ],
    ['javascript: links lose their address', '<a href="javascript:alert(1)">x</a>', 'html', 'x'],
    ['links to another host without a scheme lose their address', '<a href="//evil.example">x</a>', 'html', 'x'],
    ['script is dropped with its text', 'ok<script>alert(1)</script>', 'html', 'ok'],
  ])('%s', (_name, text, parseMode, html) => {
    expect(normal(messageHtml(text, parseMode))).toBe(normal(html));
  });

  test('empty text renders nothing', () => {
    expect(messageHtml('', 'plain')).toBe('');
    expect(messageHtml(undefined, 'html')).toBe('');
  });

  test.each([
    ['https://a.example/x).', 'https://a.example/x'],
    ['a.example/x…»', 'a.example/x'],
  ])('trimLinkText(%s)', (input, output) => {
    expect(trimLinkText(input)).toBe(output);
  });
});

describe('markSearchMatches', () => {
  const safe = messageHtml('Заказ <b>ЗАКАЗ</b> https://a.example/заказ', 'html');

  test('matches are wrapped by splitting text nodes; markup inside the text is never edited', () => {
    expect(normal(markSearchMatches(safe, { query: 'заказ', markLinks: false, active: false }))).toBe(
      normal(
        '<mark class="deZavuSearchMatch">Заказ</mark> <b><mark class="deZavuSearchMatch">ЗАКАЗ</mark></b> ' +
          '<a href="https://a.example/заказ" target="_blank" rel="noopener noreferrer" class="qz-chat-link">https://a.example/<mark class="deZavuSearchMatch">заказ</mark></a>',
      ),
    );
  });

  test('links marked as links; an overlapping text match keeps the range a text one; active result', () => {
    const html = messageHtml('см https://a.example/q', 'plain');
    expect(markSearchMatches(html, { query: '', markLinks: true, active: true })).toContain(
      '<mark class="deZavuSearchMatch deZavuSearchMatchLink deZavuSearchMatchActive">https://a.example/q</mark>',
    );
    expect(markSearchMatches('https://a.example/q', { query: 'a.ex', markLinks: true, active: false })).toBe(
      '<mark class="deZavuSearchMatch">https://a.example/q</mark>',
    );
  });

  test('a query shorter than two characters marks nothing; a query that looks like markup stays text', () => {
    expect(markSearchMatches(safe, { query: 'з', markLinks: false, active: false })).toBe(safe);
    const text = messageHtml('a <b> c', 'plain');
    expect(markSearchMatches(text, { query: '<b>', markLinks: false, active: false })).toBe(
      'a <mark class="deZavuSearchMatch">&lt;b&gt;</mark> c',
    );
  });
});
