import { describe, expect, it } from 'vitest';
import { richBlockOf, type RichBlock } from '../../../api/decoders/richMessage';
import { resultBundleOf, sizeText, cardViewOf } from './cardModel';
import { etaText, logTailViewOf, percentOf, progressViewOf, stepsViewOf, toneOf } from './progressModel';
import { plainTextOf, tableViewOf } from './tableModel';

const block = (type: string, props: Record<string, unknown>, extra: Record<string, unknown> = {}): RichBlock =>
  richBlockOf({ id: 'b1', type, props, ...extra }, 0)!;

const BACKEND = 'http://127.0.0.2:4000';
const tools = {
  resolve: (path: string) => (path.startsWith('/') && !path.startsWith('//') ? BACKEND + path : path),
  backendBase: BACKEND,
};

describe('progress', () => {
  it.each([
    [{ progress: 0.42 }, 42],
    [{ progress: 42 }, 42],
    [{ current: 3, total: 4 }, 75],
    [{ percent: 150 }, 100],
    [{ percent: '12.5' }, 12.5],
    [{ job: { percent: 30 }, progress: 0.9 }, 30],
    [{ progress: { value: 0.5 } }, 50],
    [{ current: 3, total: 0 }, null],
    [{ progress: -3 }, 0],
    [{}, null],
  ])('percent of %j is %j', (fields, percent) => expect(percentOf(fields)).toBe(percent));

  it('progress 0.42 shows 42 % and a determinate bar', () => {
    const view = progressViewOf(block('progress', { title: 'Импорт', progress: 0.42, eta_seconds: 90 }));
    expect(view).toMatchObject({ percent: 42, indeterminate: false, label: '42 %', footer: '42 % · ~2 мин' });
  });

  it('without a percent: indeterminate, "Выполняется…"', () => {
    expect(progressViewOf(block('progress', {}))).toMatchObject({ indeterminate: true, label: 'Выполняется…' });
    expect(progressViewOf(block('progress', { indeterminate: 'no' })).indeterminate).toBe(false);
  });

  it.each([
    [0, ''],
    [-5, ''],
    [45, '~45 сек'],
    [59.6, '~60 сек'],
    [600, '~10 мин'],
    [3600, '~1 ч'],
    [2 * 3600 + 5 * 60, '~2 ч 5 мин'],
    [3 * 3600 + 59.8 * 60, '~4 ч'],
    ['abc', ''],
  ])('eta of %j is %j', (seconds, text) => expect(etaText(seconds)).toBe(text));

  it('status pill: label and tone from the status object, the codes or the plain fields', () => {
    const pill = (fields: Record<string, unknown>) => progressViewOf(block('progress', fields)).status;
    expect(pill({ status: { label: 'Готово', code: 'done' } })).toEqual({ label: 'Готово', tone: 'success' });
    expect(pill({ status_label: 'В очереди', status_code: 'queued' })).toEqual({ label: 'В очереди', tone: 'warning' });
    expect(pill({ status: 'failed' })).toEqual({ label: 'failed', tone: 'danger' });
    expect(pill({})).toBeNull();
    expect(toneOf('whatever')).toBe('info');
  });
});

describe('steps and log tails', () => {
  it('status words, the current step and the default labels', () => {
    const view = stepsViewOf(
      block('steps', {
        current_step: 'b',
        items: [
          { id: 'a', label: 'Загрузка', status: 'done' },
          { key: 'b', status: 'IN_PROGRESS', percent: 33.4 },
          { title: 'Проверка', state: 'weird' },
          'not an object',
          { name: 'Отмена', status: 'canceled' },
        ],
      }),
    );
    expect(view?.steps.map((step) => [step.key, step.label, step.word, step.dot, step.percent, step.current])).toEqual([
      ['a', 'Загрузка', 'готово', 'done', null, false],
      ['b', 'Шаг 2', 'в работе', 'running', 33, true],
      ['step_2', 'Проверка', 'weird', 'pending', null, false],
      ['step_3', 'Отмена', 'отменено', 'cancelled', null, false],
    ]);
    expect(stepsViewOf(block('steps', { items: [] }))).toBeNull();
    expect(stepsViewOf(block('timeline', { timeline: Array(20).fill({}) }))?.steps).toHaveLength(12);
  });

  it('the last max-lines entries, with their meta line and level', () => {
    const lines = Array.from({ length: 30 }, (_, i) => ({ message: `m${i}`, level: i === 29 ? 'FATAL' : 'info' }));
    const view = logTailViewOf(block('log_tail', { lines, max_lines: 3 }));
    expect(view?.lines.map((line) => [line.message, line.level])).toEqual([
      ['m27', 'info'],
      ['m28', 'info'],
      ['m29', 'error'],
    ]);
    expect(logTailViewOf(block('log_tail', { lines }))?.lines).toHaveLength(12);
    expect(logTailViewOf(block('log_tail', { lines, maxLines: 500 }))?.lines).toHaveLength(30);
    expect(
      logTailViewOf(block('log_tail', { events: [{ text: 'x', ts: '10:00', source: 'api', level: 'warn' }] }))
        ?.lines[0],
    ).toEqual({ meta: '10:00 · warn · api', message: 'x', level: 'warning' });
    expect(logTailViewOf(block('log_tail', { items: [42] }))?.lines[0]).toEqual({
      meta: '',
      message: '42',
      level: 'info',
    });
    expect(logTailViewOf(block('log_tail', {}))).toBeNull();
  });
});

describe('tables', () => {
  const rows = Array.from({ length: 25 }, (_, i) => ({ n: i + 1, name: `row ${i + 1}`, extra: { a: 1 } }));
  const columns = [{ key: 'n', label: '№' }, { key: 'name' }, { key: 'extra' }, { label: 'no key' }];

  it('the current page of the rows, its footer and the view state that replaces it', () => {
    const table = block('table', { columns, rows, page_size: 10, page: 3 });
    const view = tableViewOf(table);
    expect(view).toMatchObject({ kind: 'rows', footer: 'Страница 3 из 3 · строк: 25' });
    if (view.kind !== 'rows') throw new Error('rows expected');
    expect(view.columns.map((column) => column.label)).toEqual(['№', 'name', 'extra']);
    expect(view.rows[0]).toEqual(['21', 'row 21', '{"a":1}']);
    expect(tableViewOf(table, { page: 1, page_size: 5 })).toMatchObject({ footer: 'Страница 1 из 5 · строк: 25' });
    expect(tableViewOf(block('table', { columns, rows, page: 99 }))).toMatchObject({
      footer: 'Страница 3 из 3 · строк: 25',
    });
    expect(tableViewOf(block('table', { columns, rows, state: { page_size: 1000 } }))).toMatchObject({
      footer: 'Страница 1 из 1 · строк: 25',
    });
  });

  it('without rows or columns: the data reference or the no-preview note', () => {
    expect(tableViewOf(block('table', { columns, data_ref: 'ds://42' }))).toMatchObject({ note: 'Dataset: ds://42' });
    expect(tableViewOf(block('table', { rows }))).toMatchObject({ note: 'Таблица без inline preview' });
  });

  it('text kinds read props, then the block, then the title', () => {
    expect(plainTextOf(richBlockOf({ type: 'text', props: { text: 'a' }, text: 'b' }, 0)!)).toBe('a');
    expect(plainTextOf(richBlockOf({ type: 'text', props: {}, text: 'b' }, 0)!)).toBe('b');
    expect(plainTextOf(richBlockOf({ type: 'heading', title: 'Заголовок' }, 0)!)).toBe('Заголовок');
  });
});

describe('cards and bundles', () => {
  it.each([
    [512, '512 B'],
    [1536, '1.5 KB'],
    [20 * 1024, '20 KB'],
    [5.25 * 1024 * 1024, '5.3 MB'],
    [3 * 1024 ** 3, '3.0 GB'],
    ['x', ''],
  ])('size of %j is %j', (bytes, text) => expect(sizeText(bytes)).toBe(text));

  it('an object card: its type badge, and images only from the backend', () => {
    const own = cardViewOf(block('card', { object_type: 'qz_task', image_url: '/img/a.png' }), tools);
    expect(own.object).toEqual({ type: 'qz_task', image: `${BACKEND}/img/a.png`, badge: 'QZ' });
    const foreign = cardViewOf(
      block('card', { objectRef: 'X:1', image: { url: 'https://evil.example/p.png' } }),
      tools,
    );
    expect(foreign.object).toMatchObject({ type: 'Объект', image: '' });
    expect(cardViewOf(block('card', { title: 'Счёт' }), tools).object).toBeNull();
    expect(cardViewOf(richBlockOf({ id: 'object_1', type: 'card' }, 0)!, tools).object).not.toBeNull();
  });

  it('result bundle: defaults, preview notes, artifact links and icons', () => {
    const view = resultBundleOf(
      richBlockOf(
        {
          type: 'result_bundle',
          props: {
            metrics: [{ value: 3 }, { label: 'Строк', total: 10 }],
            previews: [{ type: 'TABLE', rows_count: 5 }, { kind: 'chart', chart_type: 'bar', points: 7 }, {}],
            artifacts: [
              { filename: 'a.csv', kind: 'dataset', size_bytes: 2048, url: '/files/a.csv' },
              { title: 'Токен', copy_value: 'abc' },
              { name: 'evil', url: 'javascript:alert(1)' },
            ],
          },
        },
        0,
      )!,
      tools,
    );
    expect(view.title).toBe('Результат');
    expect(view.metrics).toEqual([
      { label: 'metric 1', value: '3' },
      { label: 'Строк', value: '10' },
    ]);
    expect(view.previews).toEqual([
      { badge: 'table', title: 'Preview', note: '5 строк' },
      { badge: 'chart', title: 'Preview', note: 'bar · 7 точек' },
      { badge: 'preview', title: 'Preview', note: '' },
    ]);
    expect(view.artifacts.map((a) => [a.title, a.meta, a.url, a.icon])).toEqual([
      ['a.csv', 'a.csv · dataset · 2.0 KB', `${BACKEND}/files/a.csv`, 'DATA'],
      ['Токен', '', '', 'TXT'],
      ['evil', '', '', 'FILE'],
    ]);
  });
});
