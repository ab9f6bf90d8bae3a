import { describe, expect, it } from 'vitest';
import {
  ARTICLE_TEXTS,
  articleDocumentOf,
  articleFileId,
  articleFromEditor,
  articleFromPlainText,
  articleMediaFileIds,
  articlePlainText,
  articleRichWrapper,
  articleSendKey,
  chartText,
  keepNewerArticle,
  validateArticle,
  type ArticleDocument,
  type ArticleNode,
} from './article';
import { articleClientMessageId } from '../../components/ChatInput/state/payload';
import {
  articleFromHtml,
  articleMessagePayload,
  articleSafeLink,
  articleSimpleHtml,
  editableArticleOf,
} from './articleHtml';

const text = (value: string, marks?: ArticleNode['marks']): ArticleNode =>
  marks ? { type: 'text', text: value, marks } : { type: 'text', text: value };
const para = (...content: ArticleNode[]): ArticleNode => ({ type: 'paragraph', content });
const doc = (...blocks: ArticleNode[]): ArticleDocument => ({ schema: 'qz.article.v1', blocks });

const details: ArticleNode = {
  type: 'details',
  attrs: { open: true },
  content: [
    { type: 'detailsSummary', content: [text('Подробнее')] },
    { type: 'detailsContent', content: [para(text('скрыто'))] },
  ],
};

function deep(levels: number): ArticleNode {
  let node: ArticleNode = para(text('x'));
  for (let index = 1; index < levels - 1; index += 1) node = { type: 'blockquote', content: [node] };
  return node;
}

describe('article structure and extraction', () => {
  it.each([
    ['a valid article', doc(para(text('a'))), true],
    ['another schema', { schema: 'qz.article.v2', blocks: [] }, false],
    ['4000 nodes', doc(...Array.from({ length: 2000 }, () => para(text('a')))), true],
    ['4001 nodes', doc(...Array.from({ length: 2000 }, () => para(text('a'))), para()), false],
    ['16 levels', doc(deep(16)), true],
    ['17 levels', doc(deep(17)), false],
    ['a text that is a number', doc({ type: 'text', text: 5 } as unknown as ArticleNode), false],
    [
      '21 marks',
      doc(
        text(
          'a',
          Array.from({ length: 21 }, () => ({ type: 'bold' })),
        ),
      ),
      false,
    ],
  ])('%s', (_name, document, found) => {
    const rich = { blocks: [{ type: 'other' }, { component: 'qz.article', props: { document } }] };
    expect(articleDocumentOf(rich) !== null).toBe(found);
  });

  it('collects media file ids', () => {
    const media = (id: unknown): ArticleNode => ({ type: 'media', attrs: { file_id: id, kind: 'photo' } });
    expect([...articleMediaFileIds(doc(media(4), media(0), media('5'), media(9)))]).toEqual([4, 9]);
    expect(articleMediaFileIds({ blocks: 'x' }).size).toBe(0);
  });
});

describe('article validation', () => {
  const longText = 'я'.repeat(32_769);
  it.each([
    ['partial', { ...doc(para(text('a'))), partial: true }, ARTICLE_TEXTS.notEditable],
    ['unknown node', doc({ type: 'iframe' }), ARTICLE_TEXTS.notEditable],
    ['unknown mark', doc(para(text('a', [{ type: 'blink' }]))), ARTICLE_TEXTS.notEditable],
    ['too large', doc(para(text('x'.repeat(262_200)))), ARTICLE_TEXTS.tooLarge],
    ['too many characters', doc(para(text(longText))), ARTICLE_TEXTS.tooManyChars],
    ['501 blocks', doc(...Array.from({ length: 501 }, () => para())), ARTICLE_TEXTS.tooManyNodes],
    [
      '51 media',
      doc(...Array.from({ length: 51 }, () => ({ type: 'media', attrs: { file_id: 1 } }))),
      ARTICLE_TEXTS.tooManyMedia,
    ],
    [
      'a row of 21 columns',
      doc({
        type: 'table',
        content: [
          {
            type: 'tableRow',
            content: [
              { type: 'tableCell', attrs: { colspan: 20 }, content: [para(text('a'))] },
              { type: 'tableCell', content: [para(text('b'))] },
            ],
          },
        ],
      }),
      ARTICLE_TEXTS.tooManyColumns,
    ],
    ['empty', doc(para()), ARTICLE_TEXTS.empty],
    ['a formula alone', doc({ type: 'blockMath', attrs: { latex: 'x' } }), null],
    ['a media node alone', doc({ type: 'media', attrs: { file_id: 3 } }), null],
  ])('%s', (_name, document, message) => {
    expect(validateArticle(document)).toBe(message);
  });

  it('allows an empty article when asked', () => {
    expect(validateArticle(doc(para()), true)).toBeNull();
  });
});

describe('article plain text', () => {
  it.each([
    ['paragraphs apart by a blank line', doc(para(text('a')), para(text('b'))), 'a\n\nb'],
    [
      'a table row',
      doc({ type: 'table', content: [{ type: 'tableRow', content: [para(text('a')), para(text('b'))] }] }),
      'a | b',
    ],
    ['details', doc(details), 'Подробнее\nскрыто'],
    [
      'a hard break and inline math',
      doc(para(text('a'), { type: 'hardBreak' }, { type: 'inlineMath', attrs: { latex: 'x^2' } })),
      'a\nx^2',
    ],
    [
      'media with a caption',
      doc({ type: 'media', attrs: { file_id: 1 }, content: [text('подпись')] }),
      'Вложение\nподпись',
    ],
    ['an invalid document', { blocks: null }, '[Неподдерживаемая статья]'],
    ['an unsupported node', doc({ type: 'unsupported' }), '[Неподдерживаемый блок]'],
  ])('%s', (_name, document, expected) => {
    expect(articlePlainText(document)).toBe(expected);
  });

  it('writes a chart with its series', () => {
    const series = JSON.stringify([
      { name: 'Выручка', points: [{ label: 'Янв', value: 1 }, { value: 2 }] },
      { points: [] },
    ]);
    expect(chartText({ title: 'Итоги', series })).toBe('[График: Итоги]\nВыручка: Янв — 1; 2\n');
    expect(chartText({ series: 'not json' })).toBe('[График]');
  });
});

describe('article conversions', () => {
  it('cleans the editor JSON', () => {
    const json = {
      type: 'doc',
      content: [
        {
          type: 'paragraph',
          attrs: { textAlign: null },
          content: [
            text('a', [
              {
                type: 'link',
                attrs: {
                  href: 'https://x.ru',
                  target: '_blank',
                  rel: 'noopener noreferrer nofollow',
                  class: null,
                  title: null,
                },
              },
            ]),
          ],
        },
        { type: 'orderedList', attrs: { start: 1, type: null }, content: [] },
        { type: 'tableCell', attrs: { colspan: 1, rowspan: 1, colwidth: null, align: null } },
      ],
    };
    expect(articleFromEditor(json).blocks).toEqual([
      { type: 'paragraph', content: [text('a', [{ type: 'link', attrs: { href: 'https://x.ru' } }])] },
      { type: 'orderedList', attrs: { start: 1 }, content: [] },
      { type: 'tableCell', attrs: { colspan: 1, rowspan: 1 } },
    ]);
    expect(() => articleFromEditor({ type: 'paragraph' })).toThrow('Некорректный документ');
  });

  it('reads plain text one paragraph per line', () => {
    expect(articleFromPlainText('a\n\nb').blocks).toEqual([para(text('a')), { type: 'paragraph' }, para(text('b'))]);
  });

  it.each([
    [
      'bold and a link',
      doc(para(text('a', [{ type: 'bold' }]), text('b', [{ type: 'link', attrs: { href: 'https://x.ru/?a=1&b="' } }]))),
      '<b>a</b><a href="https://x.ru/?a=1&amp;b=&quot;">b</a>',
    ],
    [
      'escaping and a spoiler',
      doc(para(text('<x>', [{ type: 'spoiler' }]))),
      '<span class="tg-spoiler">&lt;x&gt;</span>',
    ],
    [
      'code and a quote',
      doc(
        { type: 'codeBlock', attrs: { language: 'c++' }, content: [text('a<b')] },
        { type: 'blockquote', content: [para(text('q'))] },
      ),
      '<pre><code class="language-c++">a&lt;b</code></pre>\n<blockquote>q</blockquote>',
    ],
    ['details', doc(details), null],
    ['a centred paragraph', doc({ type: 'paragraph', attrs: { textAlign: 'center' }, content: [text('a')] }), null],
    [
      'a quote in a quote',
      doc({ type: 'blockquote', content: [{ type: 'blockquote', content: [para(text('q'))] }] }),
      null,
    ],
    ['an unsafe link', doc(para(text('a', [{ type: 'link', attrs: { href: 'javascript:alert(1)' } }]))), null],
    ['a highlight', doc(para(text('a', [{ type: 'highlight' }]))), null],
    ['an odd language', doc({ type: 'codeBlock', attrs: { language: 'a"b' }, content: [text('x')] }), null],
  ])('simple HTML: %s', (_name, document, html) => {
    expect(articleSimpleHtml(document)).toBe(html);
  });

  it('builds the message payload: HTML when simple, else plain text with the wrapper', () => {
    const simple = doc(para(text('a', [{ type: 'bold' }])));
    expect(articleMessagePayload(simple)).toEqual({ text: '<b>a</b>', parse_mode: 'html' });
    expect(articleMessagePayload(simple, true)).toEqual({ text: '<b>a</b>', parse_mode: 'html', rich: null });
    const rich = doc(details);
    expect(articleMessagePayload(rich)).toEqual({
      text: 'Подробнее\nскрыто',
      parse_mode: 'plain',
      rich: articleRichWrapper(rich),
    });
    expect((articleRichWrapper(rich).blocks as unknown[])[0]).toMatchObject({
      id: 'article_1',
      type: 'article',
      component: 'qz.article',
      version: '1.0.0',
    });
  });

  it.each([
    [
      '<b>a</b> <a href="https://x.ru">b</a>',
      [para(text('a', [{ type: 'bold' }]), text(' '), text('b', [{ type: 'link', attrs: { href: 'https://x.ru' } }]))],
    ],
    ['a\nb', [para(text('a'), { type: 'hardBreak' }, text('b'))]],
    [
      'x\n<blockquote>q</blockquote>\ny',
      [para(text('x')), { type: 'blockquote', content: [para(text('q'))] }, para(text('y'))],
    ],
    [
      '<pre><code class="language-js">1 < 2</code></pre>',
      [{ type: 'codeBlock', attrs: { language: 'js' }, content: [text('1 < 2')] }],
    ],
    ['<span class="tg-spoiler">s</span>', [para(text('s', [{ type: 'spoiler' }]))]],
    ['<a href="javascript:alert(1)">j</a>', [para(text('j'))]],
    ['', [{ type: 'paragraph' }]],
  ])('from HTML %j', (html, blocks) => {
    expect(articleFromHtml(html)?.blocks).toEqual(blocks);
  });

  it.each([
    '<img src=x onerror=alert(1)>',
    '<b style="color:red">a</b>',
    '<h1>a</h1>',
    '<script>alert(1)</script>',
    '<table><tr><td>a</td></tr></table>',
  ])('refuses HTML outside the allow-list: %s', (html) => {
    expect(articleFromHtml(html)).toBeNull();
  });
});

describe('article links, ids and the guard', () => {
  it.each([
    ['https://example.ru/a?b=1', true],
    ['http://user:pass@example.ru/', false],
    ['javascript:alert(1)', false],
    ['JaVaScRiPt:alert(1)', false],
    ['https://a.ru/ b', false],
    ['https://a.ru/\\b', false],
    ['#section-1', true],
    ['tel:+7 (900)', false],
    ['tel:+7(900)123-45-67', true],
    ['mailto:a@b.ru', true],
    ['mailto:a@b.ru?subject=x', false],
    ['tg://resolve?domain=de_zavu', true],
    ['tg://resolve?domain=a.b', false],
    ['tg://user?id=42', true],
    ['data:text/html,x', false],
    ['', false],
  ])('safe link %s', (href, safe) => {
    expect(articleSafeLink(href)).toBe(safe ? href : null);
  });

  it.each([
    [{ fileid: 7, id: 1 }, 7],
    [{ id: '12' }, 12],
    [{ id: '0' }, null],
    [{ id: '1e3' }, null],
    [{ id: 2 ** 60 }, null],
    [null, null],
  ])('file id of %j', (file, id) => {
    expect(articleFileId(file)).toBe(id);
  });

  it('derives a send key from the payload', () => {
    expect(articleSendKey('p', { a: 1 })).toBe(articleSendKey('p', { a: 1 }));
    expect(articleSendKey('p', { a: 1 })).not.toBe(articleSendKey('p', { a: 2 }));
    expect(articleSendKey('p', { a: 1 })).toBe(articleClientMessageId('p', { a: 1 }));
    expect(articleSendKey('dezavu:x', {})).toMatch(/^dezavu:x:[0-9a-f]+$/);
  });

  const rich = articleRichWrapper(doc(details));
  it.each([
    [
      'an older copy does not replace a newer one',
      { version: 3, rich, text: 'new' },
      { version: 2, rich, text: 'old' },
      'new',
    ],
    ['a newer copy replaces', { version: 2, rich, text: 'old' }, { version: 3, rich, text: 'new' }, 'new'],
    ['plain messages follow the incoming copy', { version: 3, text: 'a' }, { version: 2, text: 'b' }, 'b'],
  ])('%s', (_name, stored, incoming, expected) => {
    expect(keepNewerArticle(stored, incoming).text).toBe(expected);
  });

  it('keeps the article when a copy comes without rich', () => {
    const kept = keepNewerArticle(
      { version: 3, rich, text: 't', parse_mode: 'plain' },
      { version: 3, text: 'bare', tags: [1] },
    );
    expect(kept).toEqual({ version: 3, rich, text: 't', parse_mode: 'plain', tags: [1] });
    expect(keepNewerArticle({ version: 3, rich, text: 't' }, { version: 4, rich: null, text: 'html' }).text).toBe(
      'html',
    );
  });
});

describe('the article a message is edited as', () => {
  const rich = articleRichWrapper(doc(details));
  it.each([
    ['its rich article', { rich, text: 'x', parse_mode: 'plain' }, 'details'],
    ['its HTML text', { text: '<b>a</b>', parse_mode: 'html' }, 'paragraph'],
    ['HTML outside the allow-list', { text: '<h1>a</h1>', parse_mode: 'html' }, null],
    ['plain text', { text: 'a' }, null],
  ])('%s', (_name, record, first) => {
    expect(editableArticleOf(record)?.blocks[0]?.type ?? null).toBe(first);
  });
});
