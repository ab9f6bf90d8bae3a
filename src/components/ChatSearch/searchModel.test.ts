import { describe, expect, it } from 'vitest';
import {
  counterText,
  emptyStateOf,
  hintOf,
  localResults,
  serverPageOf,
  stepIndex,
  uniqueResults,
  type BarState,
} from './searchModel';

const bar = (patch: Partial<BarState>): BarState => ({
  query: '',
  filter: 'all',
  status: 'idle',
  count: 0,
  hasMore: false,
  loadingMore: false,
  localCount: 0,
  tagLabel: '',
  ...patch,
});

describe('server pages', () => {
  it('skip items without a message id, label them and page only with a cursor', () => {
    const page = serverPageOf(
      {
        data: [
          {
            message_id: 5,
            chat_message_id: 50,
            snippet: '  Заказ   №5  ',
            match_ranges: [
              { start: 0, length: 5 },
              { start: -1, length: 2 },
            ],
          },
          { messageId: 6, files: [{ title: 'счёт.pdf' }] },
          { message_id: 7, match_types: ['image'] },
          { message_id: 0, snippet: 'нет' },
          { message_id: 5, snippet: 'дубль' },
          { message_id: 8, text: 'x'.repeat(120) },
        ],
        has_more: true,
        next_cursor: 'c2',
      },
      'all',
    );
    expect(page.results.map((r) => [r.messageId, r.label.length > 60 ? r.label.length : r.label])).toEqual([
      [5, 'Заказ №5'],
      [6, 'Файл: счёт.pdf'],
      [7, 'Изображение'],
      [8, 100],
    ]);
    expect(page.results[0].matchRanges).toEqual([{ start: 0, length: 5 }]);
    expect(page).toMatchObject({ cursor: 'c2', hasMore: true });
    expect(serverPageOf({ results: [], hasMore: true }, 'all').hasMore).toBe(false);
  });

  it('a second page that repeats a message adds it once', () => {
    const first = serverPageOf({ data: [{ message_id: 1 }, { message_id: 2 }] }, 'all').results;
    const second = serverPageOf({ data: [{ message_id: 2 }, { message_id: 3 }] }, 'all').results;
    expect(uniqueResults([...first, ...second]).map((r) => r.messageId)).toEqual([1, 2, 3]);
  });
});

describe('the local fallback', () => {
  const messages = [
    { id: 1, chat_message_id: 1, text: 'Привет, как доставка?' },
    { id: 2, chat_message_id: 2, text: 'Смотрите https://shop.example/track', files: [] },
    { id: 3, chat_message_id: 3, text: '', files: [{ type: 'img', url: '/f/%D1%84%D0%BE%D1%82%D0%BE.png' }] },
    { id: 4, chat_message_id: 4, text: 'Счёт', files: [{ name: 'schet.pdf' }] },
  ];
  it.each([
    ['text, newest first', 'доставка', 'all', [1]],
    ['one character finds nothing', 'д', 'all', []],
    ['links', '', 'links', [2]],
    ['images by their decoded name', 'фото', 'images', [3]],
    ['files other than images', '', 'files', [4]],
  ] as const)('%s', (_name, query, filter, ids) => {
    const found = localResults(messages, query, filter);
    expect(found.map((r) => r.messageId)).toEqual(ids);
    expect(found.every((r) => r.source === 'local')).toBe(true);
  });

  it('labels the window around the match', () => {
    const text = `${'а'.repeat(50)} находка ${'б'.repeat(80)}`;
    const [result] = localResults([{ id: 9, text }], 'находка', 'all');
    expect(result.label.startsWith('…')).toBe(true);
    expect(result.label.endsWith('…')).toBe(true);
    expect(result.label).toContain('находка');
  });
});

describe('stepping and the bar', () => {
  it('next from none picks the newest, previous the oldest, both wrap', () => {
    expect([
      stepIndex(-1, 3, 'next'),
      stepIndex(2, 3, 'next'),
      stepIndex(-1, 3, 'previous'),
      stepIndex(0, 3, 'previous'),
    ]).toEqual([0, 0, 2, 2]);
    expect(stepIndex(-1, 0, 'next')).toBe(-1);
  });

  it.each([
    [-1, 0, false, '0 / 0'],
    [-1, 4, false, '1 / 4'],
    [2, 4, true, '3 / 4+'],
  ])('counter %i of %i (more: %s) reads %s', (index, count, more, text) => {
    expect(counterText(index, count, more)).toBe(text);
  });

  it.each([
    [{ query: 'д' }, 'Минимум 2 символа'],
    [{ query: '' }, ''],
    [{ query: 'дом', status: 'loading' }, 'Поиск по всей истории...'],
    [{ query: 'дом', status: 'loading', tagLabel: 'vip' }, 'Поиск в текущем теге #vip...'],
    [{ query: 'дом', status: 'error', localCount: 2 }, 'Серверный поиск недоступен, показаны загруженные сообщения'],
    [{ query: 'дом', status: 'success', count: 50, hasMore: true }, 'Найдено 50+'],
    [{ query: 'дом', status: 'empty', filter: 'files' }, 'Файлы не найдены'],
  ] as const)('hint for %j', (patch, text) => {
    expect(hintOf(bar(patch))).toBe(text);
  });

  it('empty states by filter, with and without a query', () => {
    expect(emptyStateOf(bar({ filter: 'links', status: 'empty' }))).toEqual({
      title: 'Ссылок нет',
      description: 'В истории этого чата нет сообщений со ссылками.',
    });
    expect(emptyStateOf(bar({ query: 'дом', status: 'empty' })).description).toBe(
      'В истории чата нет сообщения по запросу «дом».',
    );
    expect(emptyStateOf(bar({ query: 'дом', status: 'error' })).action).toBe('retry');
  });
});
