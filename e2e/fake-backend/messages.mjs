// Message fixtures for the timeline: a long chat, a conversation with links, service rows and unsafe HTML, and
// one with attachments (pictures and documents served by message-files.mjs, files waiting on the server).
// Tests hand them to the backend through the control API (`setState`).
import { mediaRenditions } from './message-files.mjs';
import { OPERATOR_PERSON_ID } from './state.mjs';

const CUSTOMER = { person_id: 21, name: 'Анна Клиентова', avatar: '' };
const OPERATOR = { person_id: OPERATOR_PERSON_ID, name: 'Оператор Пар', avatar: '' };

const stamp = (ms) => new Date(ms).toISOString().replace('T', ' ').slice(0, 19);

export function chatRecord(sessionId, sessionPk, extra = {}) {
  return {
    session_id: sessionId,
    session_pk: sessionPk,
    type: 'private',
    chat_name: '',
    users: [
      { person_id: OPERATOR_PERSON_ID, user_name: OPERATOR.name, role: 'operator', active: 1 },
      { person_id: CUSTOMER.person_id, user_name: CUSTOMER.name, role: 'customer', active: 1 },
    ],
    ...extra,
  };
}

export function message(id, text, { own = false, at, from, ...extra } = {}) {
  return {
    id,
    chat_message_id: id,
    text,
    date: stamp(at ?? Date.parse('2026-01-05T09:00:00Z') + id * 60_000),
    from: from ?? (own ? OPERATOR : CUSTOMER),
    is_own: own ? 1 : 0,
    timeline: { version: 1, sort_key: `t${String(id).padStart(8, '0')}`, cursor: `c${id}` },
    ...extra,
  };
}

/** `count` messages, a few minutes apart, alternating senders in runs. */
export function longChat(count, start = Date.parse('2025-10-01T08:00:00Z')) {
  return Array.from({ length: count }, (_, index) => {
    const id = index + 1;
    const own = Math.floor(index / 3) % 2 === 1;
    const text =
      id % 7 === 0
        ? `Сообщение ${id}: подробности по заказу, посмотрите https://example.org/orders/${id} и напишите, если что-то не так.`
        : `Сообщение ${id}`;
    return message(id, text, { own, at: start + index * 170_000 });
  });
}

/** A conversation of two days with links, a bot command, a service notice and unsafe HTML. */
export function conversation(day = Date.parse('2026-03-10T07:00:00Z')) {
  const at = (minutes) => day + minutes * 60_000;
  return [
    message(1, 'Здравствуйте! Подскажите, пожалуйста, где посмотреть статус заказа?', { at: at(0) }),
    message(2, 'Добрый день, Анна! Статус виден в личном кабинете: https://shop.example.org/account', {
      own: true,
      at: at(3),
    }),
    message(3, 'Или напишите боту команду /status@shop_bot — он ответит сразу.', { own: true, at: at(3.5) }),
    message(4, 'Спасибо! А можно изменить адрес доставки?', { at: at(9) }),
    message(5, 'Звоните: +7 (495) 123-45-67 или пишите на support@example.org', { own: true, at: at(12) }),
    message(6, 'Оператор подключился к диалогу', {
      at: at(12.5),
      service_notice: { event_id: 501, channel_label: 'Telegram' },
    }),
    message(7, '👍👍', { at: at(14) }),
    message(8, 'Уточните, пожалуйста, номер заказа и новый адрес.', { own: true, at: at(24 * 60 + 5) }),
    message(9, 'Заказ 48213, новый адрес — ул. Ленина, 5, кв. 12. Документы на docs.example.ru (файл report.pdf).', {
      at: at(24 * 60 + 9),
    }),
    message(
      10,
      '<b>Готово!</b> Адрес изменён. <img src="x" onerror="window.__pwned=1"><a href="javascript:window.__pwned=2">подробнее</a> <a href="//evil.example/x">зеркало</a>',
      { own: true, at: at(24 * 60 + 15), parse_mode: 'html' },
    ),
    message(11, 'Отлично, спасибо за помощь!', { at: at(24 * 60 + 16) }),
  ];
}

export function conversationEvents(day = Date.parse('2026-03-10T07:00:00Z')) {
  return [
    {
      id: 501,
      title: 'Оператор подключился',
      tone: 'success',
      icon: 'UserRound',
      actor: { label: 'Оператор Пар' },
      occurred_at: stamp(day + 12.5 * 60_000),
      sort_key: 'e501',
    },
    {
      id: 502,
      title: 'Диалог передан в отдел доставки',
      tone: 'neutral',
      icon: 'RotateCcw',
      actor: { label: 'Оператор Пар' },
      occurred_at: stamp(day + (24 * 60 + 1) * 60_000),
      sort_key: 'e502',
    },
  ];
}

/** An image attachment served by the fake (message-files.mjs); `sized` false leaves its size out of the record. */
export function imageFile(id, seed, { width = 1280, height = 960, sized = true, ...extra } = {}) {
  return {
    id,
    type: 'img',
    name: `photo-${id}.jpg`,
    ...mediaRenditions(seed, width, height),
    ...(sized ? { width, height } : {}),
    file_size: 180_000 + id * 7_919,
    ...extra,
  };
}

/** A document attachment served by the fake. */
export function documentFile(id, name, size, extra = {}) {
  return { id, type: 'doc', name, url: `/files/${id}/${encodeURIComponent(name)}`, file_size: size, ...extra };
}

/** A file that an outside channel holds and the server has not fetched yet. */
export function pendingFile(id, name, size, provider, extra = {}) {
  return {
    id,
    type: 'doc',
    name,
    file_size: size,
    storage_mode: 'remote_pending',
    downloadable: true,
    provider,
    ...extra,
  };
}

/** A conversation with attachments: an album, a captioned picture, documents and files waiting on the server. */
export function attachmentConversation(day = Date.parse('2026-03-12T08:00:00Z')) {
  const at = (minutes) => day + minutes * 60_000;
  return [
    message(1, 'Добрый день! Отправляю фото повреждённой упаковки.', { at: at(0) }),
    message(2, '', {
      at: at(1),
      files: [
        imageFile(11, 'box-front'),
        imageFile(12, 'box-side', { width: 960, height: 1280 }),
        imageFile(13, 'label'),
      ],
    }),
    message(3, 'Спасибо! Вот акт и инструкция по возврату.', {
      own: true,
      at: at(6),
      files: [
        documentFile(21, 'Акт осмотра №4821.pdf', 248_320),
        documentFile(22, 'Инструкция по возврату товара для покупателей.docx', 1_572_864),
      ],
    }),
    message(4, 'А это чек из WhatsApp:', {
      at: at(9),
      files: [
        pendingFile(31, 'Чек 12.03.jpg', 412_000, 'whatsapp:waapi', { type: 'img' }),
        pendingFile(32, 'Гарантийный талон.pdf', 96_256, 'whatsapp:waapi'),
      ],
    }),
    message(5, '', {
      at: at(10),
      files: [pendingFile(41, 'Видео распаковки.mp4', 24_117_248, 'vk', { type: 'video' })],
    }),
    message(6, 'Так выглядит место для подписи', {
      own: true,
      at: at(14),
      files: [imageFile(51, 'signature', { width: 1600, height: 900 })],
    }),
    message(7, '', { at: at(15), files: [imageFile(61, 'unsized', { width: 800, height: 1000, sized: false })] }),
  ];
}

const icon = (name) => `/static/channel-icons/${name}.svg`;
const delivery = (name, personId, channel, status, stamps, extra = {}) => ({
  channel,
  provider: channel === 'telegram' ? 'botapi' : 'userapi',
  channel_account_uuid: `acc-${channel}`,
  status,
  user: { person_id: personId, name },
  timestamps: { created_at: '2026-03-10 09:20:00', ...stamps },
  ...extra,
});

/** The call cards' state for `cardConversation`: one live call (7001) and one ended call with a recording (7000). */
export function cardCalls(now = Date.now()) {
  return {
    7001: {
      call: { id: 7001, phone: '+7 999 123-45-67', direction: 'in', live: true, started_at: stamp(now - 120_000) },
      refinement: { state: 'none' },
    },
    7000: {
      call: { id: 7000, phone: '+7 495 765-43-21', direction: 'out', disposition: 'answered', durationSec: 187 },
      recording: { durationSec: 187, mimeType: 'audio/ogg' },
      refinement: { state: 'refined' },
    },
  };
}

/**
 * A conversation of cards: a contact and a location from the customer, an answer delivered to three recipients
 * with one failure, a delivered one, an ended and a live call with a transcript line and a spoken answer, and a
 * page-snapshot request.
 */
export function cardConversation(day = Date.parse('2026-03-10T09:00:00Z'), now = Date.now()) {
  const at = (minutes) => day + minutes * 60_000;
  const incoming = (channel) => ({
    channel,
    provider: 'botapi',
    channel_account_uuid: `acc-${channel}`,
    channel_icon: icon(channel),
  });
  return [
    message(1, 'Добрый день! Отправляю контакт для доставки и адрес офиса.', {
      at: at(0),
      incoming: incoming('telegram'),
    }),
    message(2, '', {
      at: at(1),
      incoming: incoming('telegram'),
      entities: [
        {
          kind: 'contact',
          payload: {
            display_name: 'Анна Клиентова',
            phones: [{ raw: '+7 999 123-45-67', normalized: '+79991234567' }],
            emails: ['anna@example.org'],
            provider: 'telegram:botapi',
            verification: { hash_valid: true },
          },
        },
      ],
    }),
    message(3, '', {
      at: at(2),
      incoming: incoming('telegram'),
      location: {
        latitude: 55.751244,
        longitude: 37.618423,
        title: 'Офис на Тверской',
        address: 'Тверская ул., 7',
        accuracy: 15,
      },
    }),
    message(4, 'Спасибо! Отправил подтверждение всем участникам.', {
      own: true,
      at: at(5),
      channels: [
        {
          channel: 'telegram',
          provider: 'botapi',
          channel_account_uuid: 'acc-telegram',
          channel_icon: icon('telegram'),
        },
        {
          channel: 'whatsapp',
          provider: 'waapi',
          channel_account_uuid: 'acc-whatsapp',
          channel_icon: icon('whatsapp'),
        },
      ],
      sends: [
        delivery('Анна Клиентова', 21, 'telegram', 'read', {
          sent_at: '2026-03-10 09:21:00',
          read_at: '2026-03-10 09:22:00',
        }),
        delivery('Борис Петров', 22, 'whatsapp', 'failed', {}, { error: 'Пользователь заблокировал бота' }),
        delivery('Вера Смирнова', 23, 'max', 'sent', { sent_at: '2026-03-10 09:21:00' }),
      ],
    }),
    message(5, 'Адрес доставки записал.', {
      own: true,
      at: at(6),
      sends: [delivery('Анна Клиентова', 21, 'telegram', 'delivered', { delivered_at: '2026-03-10 09:26:00' })],
    }),
    message(6, 'Исходящий звонок', {
      own: true,
      at: at(30),
      meta: { call_card: 1, call: { id: 7000, phone: '+7 495 765-43-21', direction: 'out', durationSec: 187 } },
    }),
    message(7, 'Входящий звонок', {
      at: now - 120_000,
      meta: {
        call_card: 1,
        call: { id: 7001, phone: '+7 999 123-45-67', direction: 'in', started_at: stamp(now - 120_000) },
      },
    }),
    message(8, 'Здравствуйте, хочу уточнить время доставки.', {
      at: now - 90_000,
      meta: {
        call_id: 7001,
        call_transcript_sequence: 1,
        call_transcription: { stage: 'recording', original_text: 'Здравствуйте хочу уточнить время доставки' },
      },
    }),
    message(9, 'Конечно, курьер приедет с 14 до 16 часов.', {
      own: true,
      at: now - 60_000,
      meta: { call_id: 7001, call_voice: { spoken: true, duration_ms: 2400 } },
    }),
    message(10, 'Пришлите, пожалуйста, снимок страницы с ошибкой.', {
      own: true,
      at: now - 30_000,
      entities: [{ kind: 'screenshot_request', payload: { requested_by: OPERATOR_PERSON_ID } }],
    }),
  ];
}
