// Bot keyboards and mini apps: callback sends, inline callbacks, mini-app launches, events and close reports, and
// fixtures of a bot conversation with inline and reply keyboards.
//
//   message/send with `meta.callback_id`   a callback to the bot: answered {accepted, callback_id}, no message is
//                                          stored (the bot answers later with a `chat_callback_ack` frame, which a
//                                          test pushes through /__control/push)
//   inlineCallback                         answered {accepted}
//   miniAppLaunch                          answered (inside `data`) {session_uuid "mas-N", launch_key, launch_url,
//                                          init_data, init_data_unsafe, mini_app}; the launch URL is the one of
//                                          `miniApps` {launch key or code -> launch URL}, else the button's;
//                                          `miniAppPayloads` {launch key or code -> payload} goes into
//                                          `init_data_unsafe.payload` (a quick form's description)
//   miniAppEvent, miniAppClose             answered {ok}
//
// Every call is recorded like any request.
import { chatApiUser, envelope, failure } from './http.mjs';
import { message } from './messages.mjs';

const PREFIX = '/api/Chat/';

function launch(ctx, body) {
  const miniApp = body.mini_app ?? {};
  const key = String(body.launch_key ?? miniApp.launch_key ?? '');
  const code = String(miniApp.code ?? body.meta?.mini_app_code ?? '');
  const url = ctx.state.miniApps?.[key] ?? ctx.state.miniApps?.[code] ?? body.meta?.launch_url ?? '';
  if (!url) return failure(ctx.res, 'Web App не настроен', 'mini_app_not_found');
  ctx.state.nextMiniAppSession = (ctx.state.nextMiniAppSession ?? 0) + 1;
  const session = `mas-${ctx.state.nextMiniAppSession}`;
  const payload = ctx.state.miniAppPayloads?.[key] ?? ctx.state.miniAppPayloads?.[code];
  envelope(ctx.res, {
    session_uuid: session,
    launch_key: key || `launch-${session}`,
    launch_url: url,
    init_data: `session=${session}&hash=fake`,
    init_data_unsafe: { session, user: { id: 7 }, ...(payload ? { payload } : {}) },
    mini_app: { ...miniApp, code: code || 'shop' },
  });
}

const METHODS = {
  inlineCallback: (ctx, body) => envelope(ctx.res, { accepted: true, callback_id: body.callback_id ?? null }),
  miniAppLaunch: launch,
  miniAppEvent: (ctx) => envelope(ctx.res, { ok: true }),
  miniAppClose: (ctx) => envelope(ctx.res, { ok: true }),
};

export function handleKeyboards(ctx) {
  if (!ctx.path.startsWith(PREFIX) || ctx.method !== 'POST') return false;
  const name = ctx.path.slice(PREFIX.length);
  const callback = name === 'message/send' && ctx.fields?.meta?.callback_id;
  const method = callback
    ? (c, body) =>
        envelope(c.res, { accepted: true, callback_id: body.meta.callback_id }, { session_id: body.session_id })
    : METHODS[name];
  if (!method) return false;
  if (!chatApiUser(ctx)) return true;
  method(ctx, ctx.fields);
  return true;
}

// ---- fixtures ------------------------------------------------------------------------------------------------

const BOT = { person_id: 95, name: 'Бот магазина', avatar: '' };

/** A bot conversation: an inline keyboard of every kind, then a reply keyboard with a request button. */
export function keyboardConversation({ miniAppKey = 'launch-shop-1', ownChat = '' } = {}) {
  const inline = {
    type: 'inline',
    rows: [
      [
        { text: 'Подтвердить заказ', callback_data: 'order:confirm', style: 'primary' },
        { text: 'Отменить', callback_data: 'order:cancel', style: 'danger' },
      ],
      [
        { text: 'Сайт магазина', url: 'https://shop.example.com/catalog' },
        { text: 'Опасная ссылка', url: 'javascript:alert(1)' },
      ],
      [{ text: 'Открыть магазин', web_app: { url: 'https://shop.example.com/app', launch_key: miniAppKey } }],
      ...(ownChat ? [[{ text: 'Чат поддержки', url: ownChat }]] : []),
    ],
  };
  const reply = {
    type: 'reply',
    rows: [
      [{ text: 'Каталог' }, { text: 'Корзина', command: '/cart' }],
      [{ text: 'Отправить геопозицию', request_location: true }],
    ],
  };
  return [
    message(1, 'Здравствуйте! Я помогу оформить заказ.', { from: BOT }),
    message(2, 'Ваш заказ №4512 собран. Подтвердите, пожалуйста.', { from: BOT, keyboard: inline }),
    message(3, 'Выберите раздел:', { from: BOT, keyboard: reply }),
  ];
}

/** A later bot message that takes the reply keyboard away. */
export function removeKeyboardMessage(id) {
  return message(id, 'Спасибо, клавиатура больше не нужна.', { from: BOT, keyboard: { type: 'remove' } });
}
