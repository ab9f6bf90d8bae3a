// The answer debug trace methods: POST /api/DiViriv/trace/by-message {chat_message_id}, /trace/run {run_id,
// include_artifacts}, /trace/artifact {artifact_id, raw}, /trace/status {}; each answers the envelope.
//
// State (merged through /__control/state): `traceByMessage` {chat message id -> `data` of the by-message answer},
// `traceRuns` {run id -> list of traces}, `traceArtifacts` {artifact id -> `data` of the artifact answer, or
// {refuse: err} for an answer with `success` false}. A message without an entry answers an empty trace list.
// Fixtures: `agentTrace` (a run with retrieval, a tool call, generation and delivery) and `agentArtifacts`.
import { chatApiUser, envelope, failure } from './http.mjs';

const PREFIX = '/api/DiViriv/trace/';

function artifactAnswer(ctx) {
  const found = ctx.state.traceArtifacts?.[String(ctx.fields.artifact_id ?? '')];
  if (!found) return failure(ctx.res, 'Artifact не найден', 'artifact_not_found');
  if (found.refuse) return failure(ctx.res, found.refuse, 'artifact_denied');
  envelope(ctx.res, found);
}

const METHODS = {
  'by-message': (ctx) =>
    envelope(ctx.res, ctx.state.traceByMessage?.[String(ctx.fields.chat_message_id ?? '')] ?? { traces: [] }),
  run: (ctx) => envelope(ctx.res, { traces: ctx.state.traceRuns?.[String(ctx.fields.run_id ?? '')] ?? [] }),
  artifact: artifactAnswer,
  status: (ctx) => envelope(ctx.res, { enabled: true, tables_ready: true }),
};

export function handleAnswerDebug(ctx) {
  if (!ctx.path.startsWith(PREFIX) || ctx.method !== 'POST') return false;
  const method = METHODS[ctx.path.slice(PREFIX.length)];
  if (!method) return false;
  if (chatApiUser(ctx)) method(ctx);
  return true;
}

// ---- fixtures ------------------------------------------------------------------------------------------------

const at = (seconds) => new Date(Date.parse('2026-03-12T08:10:00Z') + seconds * 1000).toISOString();

function event(id, category, type, extra = {}) {
  return { id, seq: id, run_id: 7001, category, event_type: type, status: 'ok', created_at: at(id), ...extra };
}

/** A run of the agent answering message 812: retrieval (five pipeline steps), a tool, the model, delivery. */
export function agentTrace({ runId = 7001, traceId = 'tr-7001', operator = true } = {}) {
  const events = [
    event(1, 'bot_runtime', 'step.start', { title: 'Старт агента', agent_code: 'support_agent' }),
    event(2, 'rag', 'step.retrieval_raw', { title: 'Поиск в справочниках', duration_ms: 140 }),
    event(3, 'rag', 'step.retrieval_dedupe', { title: 'Дедупликация' }),
    event(4, 'rag', 'step.retrieval_rerank', { title: 'Переранжирование', duration_ms: 55 }),
    event(5, 'rag', 'step.retrieval_compress', { title: 'Сжатие' }),
    event(6, 'rag', 'step.evidence_pack', { title: 'Пакет доказательств' }),
    event(7, 'tool', 'tool.call', {
      title: 'Статус заказа',
      summary: 'order_status(48213)',
      input: { order_id: 48213, note: '<img src=x onerror=alert(1)>' },
      output: { status: 'в пути' },
      duration_ms: 320,
    }),
    event(8, 'llm', 'step.nlp_stream', { title: 'Поток модели' }),
    event(9, 'llm', 'llm.generate', {
      title: 'Ответ модели',
      summary: 'gpt-class model, 412 tokens',
      meta: { provider: 'gateway', access_token: 'seeded-access-token-value-1234' },
      duration_ms: 1800,
    }),
    event(10, 'delivery', 'delivery.final', { title: 'Отправлено в чат', summary: 'chat_message 812' }),
  ].map((item) => ({ ...item, run_id: runId }));
  const sources = [
    {
      display_title: 'Сроки доставки по Москве',
      doc_id: 'doc-12',
      evidence_id: 'E1',
      score: 0.8734,
      collection_id: 'kb-delivery',
      collection_title: 'Доставка',
      query: 'когда привезут заказ 48213',
      why: 'Совпадают город и тип доставки',
      preview: 'Курьер привозит заказ на следующий день с 10 до 14.',
      url: 'https://docs.example.org/delivery?ref=trace',
    },
    {
      display_title: 'Статусы заказов',
      doc_id: 'doc-31',
      score_label: 'высокое',
      collection_id: 'kb-orders',
      collection_title: 'Заказы',
      preview: '«В пути» — заказ передан курьеру.',
    },
  ];
  const derived = {
    llm: { title: 'Генерация ответа', model: 'qz-large', provider: 'gateway', streaming: true },
    ...(operator
      ? {
          operator: {
            summary: {
              title: 'Агент ответил по справочнику доставки',
              text: 'Нашёл сроки доставки и проверил статус заказа функцией.',
              status_label: 'Готово',
              stats: { sources: 2, tools: 1, model: 'qz-large', streaming: true },
            },
            steps: [
              {
                id: 's1',
                title: 'Поиск в справочниках',
                text: 'Агент нашёл два документа.',
                group: 'knowledge',
                tone: 'green',
                timestamp: at(2),
                details: ['Справочники: Доставка, Заказы', 'Запрос: когда привезут заказ'],
                related: { source_groups: ['kb-delivery'] },
              },
              {
                id: 's2',
                title: 'Вызов функции',
                text: 'Статус заказа: в пути.',
                group: 'tool',
                tone: 'cyan',
                timestamp: at(7),
              },
              { id: 's3', title: 'Ответ модели', text: 'Ответ собран по источникам.', icon: 'spark', timestamp: at(9) },
            ],
            sources,
            tools: [
              {
                display_title: 'Статус заказа',
                tool_code: 'order_status',
                handler_type: 'mcp',
                handler_ref: 'orders.status',
                status: 'ok',
                status_label: 'выполнено',
                progress: 100,
                operator_text: 'Проверили статус заказа 48213.',
              },
            ],
            delivery: {
              items: [
                {
                  title: 'Финальное сообщение',
                  event_type: 'delivery.final',
                  status: 'ok',
                  chat_message_id: 812,
                  summary: 'Доставлено в чат',
                },
              ],
            },
            generation: {
              title: 'Генерация ответа',
              model: 'qz-large',
              text: 'Модель ответила по двум источникам.',
              provider: 'gateway',
              gateway_url: 'https://llm.example.org/v1',
              streaming: true,
              prompt_artifact_id: 501,
              details: ['Температура 0.2'],
            },
            notes: ['Внутренние рассуждения модели не сохраняются.'],
          },
        }
      : {}),
  };
  return {
    trace_id: traceId,
    run: { id: runId, status: 'completed', agent_code: 'support_agent', created_at: at(0) },
    summary: { status: 'completed' },
    events,
    artifacts: [
      {
        id: 501,
        title: 'Системный промпт',
        artifact_type: 'prompt',
        is_sensitive: true,
        content_length: 2048,
        content_hash: 'a1b2c3d4e5f60718293a',
      },
      { id: 502, title: 'Результат функции', artifact_type: 'tool_result', is_sensitive: false, content_length: 64 },
      { title: 'Черновик без id', artifact_type: 'draft' },
    ],
    derived,
  };
}

export function agentArtifacts() {
  return {
    501: { artifact: { id: 501 }, content_included: false, content_denied: true, reason: 'permission' },
    502: {
      artifact: {
        id: 502,
        content_text: '<b>не HTML</b> {"status":"в пути"}',
        content_json: { status: 'в пути' },
      },
      content_included: true,
      content_denied: false,
    },
  };
}
