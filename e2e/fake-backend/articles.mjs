// Articles: the message fields an article travels in (`rich` holding the "qz.rich_message.v1" wrapper with the
// "qz.article.v1" document, `parse_mode`), kept on send and edit the way the backend keeps them (an edit with
// `rich` null drops the old body), and fixtures of article messages.
import { message } from './messages.mjs';

const ARTICLE = 'qz.article.v1';

/** The article fields of a send body, as the stored message carries them. */
export function articleFieldsOf(body) {
  const out = {};
  if (typeof body.parse_mode === 'string') out.parse_mode = body.parse_mode;
  if (body.rich && typeof body.rich === 'object') out.rich = body.rich;
  return out;
}

/** An edit: `rich` null removes the article, a wrapper replaces it; `parse_mode` follows the body. */
export function applyArticleEdit(stored, body) {
  if (typeof body.parse_mode === 'string') stored.parse_mode = body.parse_mode;
  if (body.rich === null) stored.rich = null;
  else if (body.rich && typeof body.rich === 'object') stored.rich = body.rich;
}

// ---- fixtures ------------------------------------------------------------------------------------------------

export const text = (value, marks) => (marks ? { type: 'text', text: value, marks } : { type: 'text', text: value });
export const para = (...content) => ({ type: 'paragraph', content });
export const articleDocument = (blocks, extra = {}) => ({ schema: ARTICLE, blocks, ...extra });

/** The rich wrapper of a document, with its plain text as the fallback. */
export function articleRich(document, fallback = '') {
  return {
    schema: 'qz.rich_message.v1',
    blocks: [{ id: 'article_1', type: 'article', component: 'qz.article', version: '1.0.0', props: { document } }],
    fallback: { text: fallback },
    actions: [],
  };
}

const cell = (value, header = false) => ({ type: header ? 'tableHeader' : 'tableCell', content: [para(text(value))] });
const row = (cells, header = false) => ({ type: 'tableRow', content: cells.map((value) => cell(value, header)) });

/** An article with formulas, a table, a details block, a task list and a chart. */
export function formulaArticle() {
  return articleDocument([
    { type: 'heading', attrs: { level: 2 }, content: [text('Итоги квартала')] },
    para(
      text('Выручка выросла на '),
      text('12 %', [{ type: 'bold' }]),
      text(', маржа считается как '),
      { type: 'inlineMath', attrs: { latex: 'm = \\frac{R - C}{R}' } },
      text('.'),
    ),
    { type: 'blockMath', attrs: { latex: '\\sum_{i=1}^{n} x_i^2 = \\int_0^1 f(t)\\,dt' } },
    {
      type: 'table',
      content: [
        row(['Месяц', 'Выручка', 'Рост'], true),
        row(['Январь', '1,2 млн', '4 %']),
        row(['Февраль', '1,4 млн', '8 %']),
      ],
    },
    {
      type: 'details',
      attrs: { open: true },
      content: [
        { type: 'detailsSummary', content: [text('Методика')] },
        { type: 'detailsContent', content: [para(text('Данные из отчётов филиалов.'))] },
      ],
    },
    {
      type: 'taskList',
      content: [
        { type: 'taskItem', attrs: { checked: true }, content: [para(text('Сверить счета'))] },
        { type: 'taskItem', attrs: { checked: false }, content: [para(text('Отправить отчёт'))] },
      ],
    },
  ]);
}

/** An article whose formula tries a javascript: link, with a chart, a broken chart and a missing file. */
export function hrefArticle() {
  const series = JSON.stringify([
    {
      name: 'Москва',
      points: [
        { label: 'Янв', value: 12 },
        { label: 'Фев', value: 18 },
        { label: 'Мар', value: 9 },
      ],
    },
    {
      name: 'Казань',
      points: [
        { label: 'Янв', value: 7 },
        { label: 'Фев', value: 11 },
        { label: 'Мар', value: 14 },
      ],
    },
  ]);
  return articleDocument([
    para(text('Ссылка в формуле: ')),
    { type: 'blockMath', attrs: { latex: '\\href{javascript:alert(1)}{x}' } },
    { type: 'chart', attrs: { kind: 'bar', title: 'Продажи', series }, content: [text('Тысячи рублей')] },
    { type: 'chart', attrs: { kind: 'pie', series: 'не JSON' } },
    { type: 'media', attrs: { file_id: 404, kind: 'photo', alt: 'Схема склада' } },
  ]);
}

/** A conversation of article messages from the customer (ids 1-3). */
export function articleConversation(day = Date.parse('2026-03-12T10:00:00Z')) {
  const at = (minutes) => day + minutes * 60_000;
  const formula = formulaArticle();
  const href = hrefArticle();
  return [
    message(1, 'Отчёт', { at: at(0), rich: articleRich(formula, 'Итоги квартала'), parse_mode: 'plain', version: 3 }),
    message(2, 'Формула', { at: at(1), rich: articleRich(href, 'Ссылка в формуле'), parse_mode: 'plain', version: 1 }),
    message(3, 'Обычное сообщение', { at: at(2) }),
  ];
}
