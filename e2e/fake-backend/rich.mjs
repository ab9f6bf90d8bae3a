// Rich message bodies: fixtures of every block type, and the rich action endpoint.
//
//   POST /DaRarur/rich/action   {callback_data, action_id, action_type} or {target, action_id, action_type, args,
//                               policy}; answers the envelope with `data` {ok, notice, next_state?, rich?}
//
// State (merged through /__control/state): `richActionAnswers` {callback data or target -> answer body} answers
// an action exactly so (a body with `success` false is a refusal); without one, table paging answers the page's
// view state, approvals "Одобрено" / "Отклонено", anything else "Принято". Calls are recorded like every request.
import { chatApiUser, envelope, send } from './http.mjs';
import { message } from './messages.mjs';

export const RICH_ACTION_PATH = '/DaRarur/rich/action';
const SCHEMA = 'qz.rich_message.v1';

export const rich = (blocks, extra = {}) => ({ schema: SCHEMA, blocks, ...extra });

function defaultAnswer(fields) {
  const target = String(fields.target ?? '').toLowerCase();
  if (target === 'qzrich.table.page') {
    const args = fields.args ?? {};
    return {
      ok: true,
      notice: `Страница ${args.page}`,
      next_state: { state: { page: args.page, page_size: args.page_size } },
    };
  }
  if (target === 'dararur.approval.approve') return { ok: true, notice: 'Одобрено' };
  if (target === 'dararur.approval.reject') return { ok: true, notice: 'Отклонено' };
  return { ok: true, notice: 'Принято' };
}

function richAction(ctx) {
  if (!chatApiUser(ctx)) return;
  const fields = ctx.fields;
  const key = String(fields.callback_data ?? '') || String(fields.target ?? '');
  const answer = ctx.state.richActionAnswers?.[key];
  if (answer) return send(ctx.res, 200, answer);
  envelope(ctx.res, defaultAnswer(fields));
}

export function handleRich(ctx) {
  if (ctx.path !== RICH_ACTION_PATH || ctx.method !== 'POST') return false;
  richAction(ctx);
  return true;
}

// ---- fixtures ------------------------------------------------------------------------------------------------

const BOT = { person_id: 90, name: 'Робот отчётов', avatar: '' };

function progressBlocks() {
  return [
    {
      id: 'import',
      type: 'progress',
      props: {
        title: 'Импорт каталога',
        subtitle: 'Загружаем позиции из 1С',
        status: { label: 'В работе', code: 'running' },
        progress: 0.42,
        eta_seconds: 380,
        updated_at: '10:42',
      },
      actions: [{ id: 'cancel', label: 'Остановить', target: 'diviriv.job.cancel' }],
    },
    {
      id: 'wait',
      type: 'progress',
      props: { title: 'Ожидание очереди', status_label: 'В очереди', status_code: 'queued' },
    },
  ];
}

function stepBlocks() {
  return [
    {
      id: 'deploy_steps',
      type: 'steps',
      props: {
        title: 'Выкладка релиза 4.2',
        current_step: 'tests',
        items: [
          { id: 'build', label: 'Сборка', status: 'done', description: '3 мин 12 сек' },
          { id: 'tests', label: 'Тесты', status: 'running', percent: 64 },
          { id: 'review', label: 'Проверка', status: 'pending' },
          { id: 'publish', label: 'Публикация', status: 'skipped' },
          { id: 'notify', label: 'Оповещение', status: 'failed', description: 'Сервис рассылки не ответил' },
        ],
      },
    },
    {
      id: 'log',
      type: 'log_tail',
      props: {
        title: 'Журнал',
        max_lines: 4,
        lines: [
          { ts: '10:40:01', level: 'info', source: 'import', message: 'Старт импорта' },
          { ts: '10:40:05', level: 'info', source: 'import', message: 'Прочитано 1 200 строк' },
          { ts: '10:41:17', level: 'warn', source: 'prices', message: 'У 3 позиций нет цены' },
          { ts: '10:42:00', level: 'success', source: 'import', message: 'Партия 1 из 3 загружена' },
          { ts: '10:42:09', level: 'error', source: 'images', message: 'Не найдено изображение SKU-4411' },
        ],
      },
    },
  ];
}

function tableBlocks() {
  const rows = Array.from({ length: 7 }, (_, i) => ({
    sku: `SKU-${4400 + i}`,
    name: ['Чайник', 'Кружка', 'Термос', 'Поднос', 'Сахарница', 'Ложка', 'Блюдце'][i],
    qty: (i + 2) * 3,
    price: `${(i + 1) * 350} ₽`,
  }));
  return [
    {
      id: 'orders',
      type: 'table',
      props: {
        title: 'Остатки на складе',
        columns: [
          { key: 'sku', label: 'Артикул' },
          { key: 'name', label: 'Товар' },
          { key: 'qty', label: 'Кол-во' },
          { key: 'price', label: 'Цена' },
        ],
        rows,
        page_size: 4,
      },
      actions: [
        { id: 'page1', label: 'Стр. 1', target: 'qzrich.table.page', args: { page: 1, page_size: 4 } },
        { id: 'page2', label: 'Стр. 2', target: 'qzrich.table.page', args: { page: 2, page_size: 4 } },
      ],
    },
    {
      id: 'kpi',
      type: 'metric_grid',
      props: {
        title: 'Итоги дня',
        items: [
          { label: 'Заказы', value: 128 },
          { label: 'Выручка', value: '412 300 ₽' },
          { label: 'Средний чек', value: '3 221 ₽' },
          { label: 'Возвраты', value: 2 },
        ],
      },
    },
  ];
}

function cardBlocks() {
  return [
    {
      id: 'invoice',
      type: 'invoice_card',
      props: {
        title: 'Счёт № 2026-118',
        status: { label: 'Оплачен' },
        subtitle: 'ООО «Ромашка»',
        price: '48 500 ₽',
        fields: [
          { label: 'Дата', value: '12.03.2026' },
          { label: 'Срок оплаты', value: '19.03.2026' },
          { label: 'Менеджер', value: 'Оператор Пар' },
        ],
      },
      actions: [
        { id: 'approve', label: 'Одобрить', target: 'dararur.approval.approve' },
        { id: 'reject', label: 'Отклонить', target: 'dararur.approval.reject' },
      ],
    },
    {
      id: 'object_product',
      type: 'card',
      props: {
        title: 'Термос 0,75 л',
        object_type: 'PRODUCT',
        subtitle: 'Сталь, серый',
        price: '2 490 ₽',
        status: 'в наличии',
        image_url: '/media/thermos/300x300/small.svg',
        fields: [{ label: 'Артикул', value: 'SKU-4402' }],
      },
    },
    {
      id: 'report',
      type: 'artifact',
      props: { title: 'Отчёт за март', public_url: '/files/77/report-march.pdf', storage_ref: 's3://reports/77' },
    },
  ];
}

function bundleBlocks() {
  return [
    {
      id: 'bundle',
      type: 'result_bundle',
      props: {
        title: 'Выгрузка готова',
        summary: 'Сверка остатков по трём складам',
        status: { label: 'Готово', code: 'done' },
        metrics: [
          { label: 'Позиций', value: 1284 },
          { label: 'Расхождений', value: 17 },
        ],
        previews: [
          { type: 'table', title: 'Расхождения', rows_count: 17 },
          { type: 'chart', title: 'По складам', chart_type: 'bar', points_count: 3 },
        ],
        artifacts: [
          {
            title: 'Сверка.xlsx',
            filename: 'sverka.xlsx',
            kind: 'sheet',
            size_bytes: 48_213,
            url: '/files/78/sverka.xlsx',
          },
          { title: 'Токен выгрузки', copy_value: 'EXP-8841-QQ' },
        ],
      },
    },
    { id: 'note', type: 'text', text: 'Текстовый блок: обычный текст без разметки, <b>теги</b> не разбираются.' },
    { id: 'quote', type: 'quote', props: { text: 'Цитата из письма клиента.' } },
    { id: 'code', type: 'code', props: { text: 'SELECT sku, qty\n  FROM stock\n WHERE qty < 5;' } },
    { id: 'mystery', type: 'hologram' },
  ];
}

const MONTHS = ['янв', 'фев', 'мар', 'апр', 'май', 'июн'];

function chartBlocks() {
  return [
    {
      id: 'sales',
      type: 'chart',
      props: {
        title: 'Продажи по городам',
        chart_type: 'bar',
        subtitle: 'Тысячи рублей, первое полугодие',
        series: {
          Москва: MONTHS.map((month, i) => ({ month, value: 120 + i * 18 + (i % 2) * 25 })),
          Казань: MONTHS.map((month, i) => ({ month, value: 70 + i * 11 })),
        },
      },
    },
    {
      id: 'traffic',
      type: 'chart',
      props: {
        title: 'Обращения за неделю',
        chart_type: 'area',
        x: ['пн', 'вт', 'ср', 'чт', 'пт', 'сб', 'вс'],
        y: [42, 58, 51, 77, 64, 23, 18],
        series_label: 'Обращения',
      },
    },
    {
      id: 'latency',
      type: 'chart',
      props: {
        title: 'Время ответа, мс',
        chart_type: 'line',
        series: [
          { name: 'p50', data: [120, 132, 101, 134, 90, 230, 210].map((value, i) => ({ hour: `${9 + i}:00`, value })) },
          {
            name: 'p95',
            data: [420, 380, 510, 460, 390, 720, 650].map((value, i) => ({ hour: `${9 + i}:00`, value })),
          },
        ],
      },
    },
  ];
}

function chartBlocksRound() {
  return [
    {
      id: 'channels',
      type: 'chart',
      props: {
        title: 'Каналы обращений',
        chart_type: 'donut',
        data: [
          { label: 'Telegram', value: 412 },
          { label: 'WhatsApp', value: 268 },
          { label: 'Сайт', value: 175 },
          { label: 'Почта', value: 64 },
          { label: 'Пусто', value: 0 },
        ],
      },
    },
    {
      id: 'share',
      type: 'chart',
      props: {
        title: 'Доля оплат',
        chart_type: 'pie',
        data: [
          { name: 'Карта', v: 61 },
          { name: 'СБП', v: 27 },
          { name: 'Счёт', v: 12 },
        ],
      },
    },
    {
      id: 'points',
      type: 'chart',
      props: {
        title: 'Чек и время на сайте',
        chart_type: 'scatter',
        data: [3, 7, 4, 9, 6, 11, 8, 12, 10, 14].map((value, i) => ({ label: `${i + 1} мин`, value: value * 250 })),
      },
    },
    {
      id: 'nps',
      type: 'chart',
      props: { title: 'NPS', chart_type: 'metric', data: [{ label: 'за март', value: 71.5 }] },
    },
    {
      id: 'big',
      type: 'chart',
      props: { title: 'Большой набор', chart_type: 'bar', data_ref: 'dataset://sales/2026' },
    },
  ];
}

function diffBlocks() {
  return [
    {
      id: 'patch',
      type: 'code_patch',
      props: {
        title: 'Исправление расчёта скидки',
        summary: 'Скидка больше не применяется дважды к товарам из акции',
        risk: { label: 'medium', level: 'medium', markers: ['checkout', 'prices'] },
        repository: 'shop/web',
        branch: 'fix/discount',
        base_ref: 'main',
        head_ref: 'fix/discount',
        patch_id: 'CP-1182',
        files: [
          {
            path: 'src/cart/discount.ts',
            language: 'TypeScript',
            hunks: [
              {
                header: '@@ -12,7 +12,8 @@ export function applyDiscount(cart: Cart)',
                lines: [
                  { type: 'context', text: '  const items = cart.items;', old_no: 12, new_no: 12 },
                  { type: 'delete', text: '  const total = sum(items) * (1 - cart.discount);', old_no: 13 },
                  { type: 'add', text: '  const base = sum(items.filter((item) => !item.promo));', new_no: 13 },
                  {
                    type: 'add',
                    text: '  const total = base * (1 - cart.discount) + sum(promoOf(items));',
                    new_no: 14,
                  },
                  { type: 'context', text: '  return round(total);', old_no: 14, new_no: 15 },
                ],
              },
            ],
          },
          {
            old_path: 'src/cart/promo.js',
            new_path: 'src/cart/promo.ts',
            status: 'renamed',
            additions: 2,
            deletions: 2,
          },
        ],
      },
      actions: [
        { id: 'dry', label: 'Проверить', target: 'qzrich.code_patch.dry_run' },
        { id: 'apply', label: 'Применить', target: 'qzrich.code_patch.apply', policy: { confirm: true } },
        { id: 'reject', label: 'Отклонить', target: 'qzrich.code_patch.reject' },
      ],
    },
    {
      id: 'raw',
      type: 'diff',
      props: {
        title: 'config.yaml',
        unified_diff:
          '--- a/config.yaml\n+++ b/config.yaml\n@@ -3,3 +3,3 @@\n timeout: 30\n-retries: 3\n+retries: 5\n log: info',
      },
    },
  ];
}

/** A help-desk request card (no blocks of its own: the card is in `meta.card`). */
export function requestCardRich() {
  return rich([], {
    kind: 'desk_request_card',
    meta: {
      object_ref: '@OBJECT:QZ_DESK_REQUEST:r-1042',
      card: {
        ref: 'REQ-1042',
        subject: 'Не приходит код подтверждения',
        id: 1042,
        revision: 3,
        category: 'Доступ к кабинету',
        status: 'В работе',
        tone: 'warning',
        due: '14:00 13 марта',
        resolution: '',
        steps: [
          { id: 'new', title: 'Заявка принята', state: 'done', note: '12 марта, 10:02' },
          { id: 'work', title: 'Проверяем доставку СМС', state: 'current', note: 'Инженер: Вера' },
          { id: 'done', title: 'Решение', state: 'ahead' },
          { id: 'x', note: 'без заголовка' },
        ],
        next: [
          { code: 'resolve', label: 'Решено', needsNote: true },
          { code: 'wait', label: 'Ждём клиента' },
        ],
      },
    },
  });
}

/** A task message: a card with the task, a progress block and the steps as subtasks. */
export function taskCardRich() {
  return rich(
    [
      {
        id: 'task_card',
        type: 'card',
        props: {
          title: 'Задача',
          task: {
            title: 'Подготовить отчёт по возвратам за март',
            created_at: '2026-03-10 09:15:00',
            end_date: '2026-03-14',
            description: 'Собрать возвраты по всем складам, сверить с бухгалтерией и приложить акты.',
            performers: [{ user: { name: 'Вера Смирнова' } }],
            priority: { name: 'Высокий' },
            files_count: 3,
            comments: [{ id: 1 }, { id: 2 }],
            comments_count: 5,
            tags: ['отчёт', { name: 'склад' }, 'март', 'бухгалтерия'],
          },
        },
      },
      { id: 'task_progress', type: 'progress', props: { current: 2, total: 3 } },
      {
        id: 'task_steps',
        type: 'steps',
        props: {
          items: [
            { label: 'Выгрузить возвраты', status: 'done' },
            { label: 'Сверить с бухгалтерией', status: 'done' },
            { label: 'Приложить акты', status: 'pending' },
          ],
        },
      },
    ],
    { kind: 'task_card', fallback: { short_text: 'Отчёт по возвратам' } },
  );
}

const LINK_ACTIONS = [
  { id: 'site', type: 'open_url', label: 'Открыть сайт', target: 'https://example.org/orders/42' },
  { id: 'evil', type: 'open_url', label: 'Зеркало', target: 'javascript:alert(1)' },
  { id: 'other', type: 'open_url', label: 'Другой хост', target: '//evil.example/steal' },
  { id: 'copy', type: 'copy', label: 'Скопировать номер', args: { copy_value: 'ORD-42' } },
];

/**
 * A conversation of rich messages, from a bot to the operator: progress, steps and a log, a table with paging
 * actions and metrics, cards with approval actions, an artifact, a result bundle with text kinds and an
 * unsupported block, charts of every kind, a diff and a code patch, a help-desk request card, a task card and link
 * actions (one safe, two unsafe).
 */
export function richConversation(day = Date.parse('2026-03-12T10:00:00Z')) {
  const at = (minutes) => day + minutes * 60_000;
  const bot = (id, minutes, text, body) => message(id, text, { at: at(minutes), from: BOT, rich: body });
  return [
    message(1, 'Запустите, пожалуйста, импорт каталога.', { own: true, at: at(0) }),
    bot(2, 1, 'Импорт каталога: 42 %', rich(progressBlocks())),
    bot(3, 2, 'Выкладка релиза 4.2', rich(stepBlocks())),
    bot(4, 3, 'Остатки на складе', rich(tableBlocks())),
    bot(5, 4, 'Счёт № 2026-118', rich(cardBlocks())),
    bot(6, 5, 'Выгрузка готова', rich(bundleBlocks())),
    bot(7, 6, 'Графики продаж', rich(chartBlocks())),
    bot(8, 7, 'Каналы и доли', rich(chartBlocksRound())),
    bot(9, 8, 'Патч CP-1182', rich(diffBlocks())),
    bot(10, 8.2, 'Заявка REQ-1042', requestCardRich()),
    bot(11, 8.4, 'Задача: отчёт по возвратам', taskCardRich()),
    bot(
      12,
      9,
      'Ссылки по заказу',
      rich([{ id: 'links', type: 'text', text: 'Ссылки по заказу 42' }], { actions: LINK_ACTIONS }),
    ),
  ];
}
