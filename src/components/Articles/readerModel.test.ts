import { describe, expect, it } from 'vitest';
import type { ArticleDocument, ArticleNode } from '../../api/decoders/article';
import { articleChartSeries, articleLength, articleMediaOf } from './readerModel';
import { insertedContent } from './useArticleEditor';

const para = (text: string): ArticleNode => ({ type: 'paragraph', content: [{ type: 'text', text }] });
const doc = (...blocks: ArticleNode[]): ArticleDocument => ({ schema: 'qz.article.v1', blocks });

describe('reader length', () => {
  it.each([
    ['three short paragraphs', doc(para('a'), para('b'), para('c')), false, 'a\n\nb\n\nc'],
    ['six blocks', doc(...Array.from({ length: 6 }, () => para('a'))), true, 'a\n\na\n\na\n\na\n\na\n\na'],
    ['801 characters', doc(para('я'.repeat(801))), true, `${'я'.repeat(600)}…`],
    ['800 characters', doc(para('я'.repeat(800))), false, `${'я'.repeat(600)}…`],
  ])('%s', (_name, document, long, excerpt) => {
    expect(articleLength(document)).toEqual({ long, excerpt });
  });
});

describe('reader media', () => {
  const resolve = (path: string) => new URL(path, 'https://chat.example.ru/').href;
  const files = [
    { fileid: 5, name: 'plan.png', url: '/files/plan.png' },
    { id: 6, name: 'x.pdf', url: 'javascript:alert(1)' },
  ];
  it.each([
    [
      'a file of the message, resolved against the backend',
      { file_id: 5, kind: 'photo' },
      'https://chat.example.ru/files/plan.png',
      'plan.png',
    ],
    ['a file that is not among the message files', { file_id: 9, kind: 'photo', alt: 'Схема' }, '', 'Схема'],
    ['an unsafe address', { file_id: 6, kind: 'document' }, '', 'x.pdf'],
    ['no file id', { kind: 'video' }, '', 'Вложение'],
  ])('%s', (_name, attrs, url, text) => {
    expect(articleMediaOf(attrs, files, resolve)).toMatchObject({ url, text });
  });
});

describe('chart series', () => {
  it.each([
    ['not JSON', 'nope', []],
    ['not an array', '{"a":1}', []],
    [
      'points need a finite number; empty series go',
      JSON.stringify([
        { name: 'A', points: [{ label: 'x', value: 1 }, { value: '2' }, { value: 3 }] },
        { name: 'B', points: [] },
      ]),
      [
        {
          name: 'A',
          points: [
            { label: 'x', value: 1 },
            { label: '', value: 3 },
          ],
        },
      ],
    ],
  ])('%s', (_name, series, expected) => {
    expect(articleChartSeries(series)).toEqual(expected);
  });

  it('keeps at most eight series', () => {
    const series = JSON.stringify(Array.from({ length: 10 }, (_, i) => ({ name: `s${i}`, points: [{ value: i }] })));
    expect(articleChartSeries(series)).toHaveLength(8);
  });
});

it('inserts text lines apart by hard breaks', () => {
  expect(insertedContent('a\n\nb')).toEqual([
    { type: 'text', text: 'a' },
    { type: 'hardBreak' },
    { type: 'hardBreak' },
    { type: 'text', text: 'b' },
  ]);
});
