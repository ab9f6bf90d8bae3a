// Chat list fixtures for the fake backend: a handful of lifelike chats for pictures, and any number of plain ones
// for paging, virtualisation and benchmarks. Dates are zone-less UTC texts, as the backend writes them.
import { OPERATOR_PERSON_ID } from '../fake-backend/state.mjs';

const OPERATOR = { person_id: OPERATOR_PERSON_ID, user_name: 'Оператор Пар', role: 'operator', active: 1 };

export function backendDate(msAgo, now = Date.now()) {
  return new Date(now - msAgo).toISOString().replace('T', ' ').slice(0, 19);
}

function customer(id, name, online = false) {
  return { person_id: id, user_name: name, role: 'customer', active: 1, is_online: online };
}

function message(id, text, msAgo, extra = {}) {
  return { id, chat_message_id: id, text, date: backendDate(msAgo), files: [], ...extra };
}

const MIN = 60_000;
const HOUR = 60 * MIN;
const DAY = 24 * HOUR;

/** Twelve chats of different kinds: pinned, marked, unread, groups, a customer with two chats, files, a draftless self chat. */
export function lifelikeChats() {
  return [
    {
      session_id: 'SESSION-LIFE-01',
      session_pk: 201,
      type: 'private',
      users: [OPERATOR, customer(31, 'Анна Клиентова', true)],
      list_prefs: { is_pinned: true, pin_order: 10, color_token: 'urgent' },
      unread: { count: 3, has_unread: true, last_chat_message_id: 54 },
      awaiting_since: backendDate(25 * MIN),
      awaiting_sla_minutes: 30,
      providerCode: 'telegram:botapi',
      providerTitle: 'Telegram',
      last_message: message(54, 'Здравствуйте! Подскажите, когда придёт мой заказ №4821?', 4 * MIN),
    },
    {
      session_id: 'SESSION-LIFE-02',
      session_pk: 202,
      type: 'group',
      chat_name: 'Отдел продаж',
      users: [OPERATOR, { person_id: 32, user_name: 'Борис', role: 'user', active: 1 }],
      list_prefs: { is_pinned: true, pin_order: 20, color_token: null },
      last_message: message(12, 'Созвон перенесли на 15:30', 40 * MIN, { preview_prefix: 'Борис' }),
    },
    {
      session_id: 'SESSION-LIFE-03',
      session_pk: 203,
      type: 'private',
      users: [OPERATOR, customer(33, 'Игорь Петров')],
      unread: { count: 128, count_capped: '99+', has_unread: true },
      providerCode: 'whatsapp',
      providerTitle: 'WhatsApp',
      handover_requested: true,
      last_message: message(77, '', 65 * MIN, {
        files: [{ type: 'img' }, { type: 'img' }, { type: 'img' }, { type: 'img' }, { type: 'img' }],
      }),
    },
    {
      session_id: 'SESSION-LIFE-04',
      session_pk: 204,
      type: 'private',
      users: [OPERATOR, customer(34, 'Мария Соколова', true)],
      list_prefs: { is_pinned: false, pin_order: 0, color_token: 'work' },
      providerCode: 'web',
      last_message: message(9, 'Спасибо, всё получилось!', 3 * HOUR, { is_own: 1, isOwn: true }),
    },
    {
      session_id: 'SESSION-LIFE-05',
      session_pk: 205,
      type: 'private',
      users: [OPERATOR, customer(33, 'Игорь Петров')],
      providerCode: 'telegram:botapi',
      providerTitle: 'Telegram',
      last_message: message(5, 'Игорь: а можно оплатить картой?', 5 * HOUR),
    },
    {
      session_id: 'SESSION-LIFE-06',
      session_pk: 206,
      type: 'group',
      chat_name: 'Поддержка — дежурные',
      users: [OPERATOR],
      unread: { count: 0, manually_marked: true },
      last_message: message(41, 'Кто возьмёт ночную смену в пятницу?', DAY + HOUR),
    },
    {
      session_id: 'SESSION-LIFE-07',
      session_pk: 207,
      type: 'private',
      users: [OPERATOR, customer(37, 'ООО «Ромашка»')],
      providerCode: 'email',
      providerTitle: 'Почта',
      bot_runtime: { effective_mode: 'suggested', bot_name: 'Помощник' },
      last_message: message(3, '<p>Добрый день!<br>Прошу выставить счёт на <b>12 лицензий</b>.</p>', 2 * DAY, {
        parse_mode: 'HTML',
      }),
    },
    {
      session_id: 'SESSION-LIFE-08',
      session_pk: 208,
      type: 'private',
      users: [OPERATOR, customer(38, 'Денис Орлов')],
      unread: { count: 1, has_unread: true },
      last_message: message(2, '', 3 * DAY, { files: [{ type: 'video' }] }),
    },
    {
      session_id: 'SESSION-LIFE-09',
      session_pk: 209,
      type: 'private',
      users: [OPERATOR, customer(39, 'Елена Васильева')],
      providerCode: 'vk',
      providerTitle: 'ВКонтакте',
      last_message: message(8, 'Хорошо, жду звонка', 9 * DAY),
    },
    {
      session_id: 'SESSION-SELF-7',
      session_pk: 107,
      type: 'private',
      chat_kind: 'favorites',
      users: [OPERATOR],
      last_message: message(1, 'Шаблон ответа про доставку', 12 * DAY),
    },
  ];
}

/** `count` plain private chats, newest first, each with one customer and a last message. */
export function manyChats(count, { prefix = 'SESSION-BULK-', now = Date.now() } = {}) {
  return Array.from({ length: count }, (_, index) => {
    const n = index + 1;
    return {
      session_id: `${prefix}${String(n).padStart(5, '0')}`,
      session_pk: 10_000 + n,
      type: 'private',
      users: [OPERATOR, customer(100_000 + n, `Клиент ${n}`)],
      last_message: {
        id: n,
        chat_message_id: n,
        text: `Сообщение в чате ${n}`,
        date: backendDate(n * MIN, now),
        files: [],
      },
    };
  });
}
