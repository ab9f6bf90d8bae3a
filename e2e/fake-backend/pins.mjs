// Pinned messages and forwarding of the Chat API: messagePin, messageUnpin, messageUnpinAll, messagePinsList and
// messageForward. Pin frames for other clients are the tests' to push through the control API.
//
// State (merged through /__control/state): `pins` {session key -> pin records, oldest first}, `nextPinId`,
// `forwardFailTargets` (session keys whose copy fails: the answer counts them in `failed`), `forwardRefusal`
// ({err}: the whole forward is refused with `success` false).
import { envelope, failure } from './http.mjs';

function messageOf(state, chat, id) {
  return (state.messages[chat.session_id] ?? []).find((message) => message.id === Number(id)) ?? null;
}

function pinsOf(state, chat) {
  state.pins ??= {};
  return (state.pins[chat.session_id] ??= []);
}

/** The list answer: newest first, the current pin being the newest. */
function listAnswer(state, chat) {
  const items = [...pinsOf(state, chat)].reverse();
  return { session_id: chat.session_id, count: items.length, items, current: items[0] ?? null };
}

export function pinMethods(chatOf) {
  const withChat =
    (handler, field = 'session_id') =>
    (ctx, body) => {
      const chat = chatOf(ctx.state, body[field]);
      if (!chat) return failure(ctx.res, 'Чат не найден', 'chat_not_found');
      return handler(ctx, body, chat);
    };
  return {
    messagePinsList: withChat((ctx, _body, chat) => envelope(ctx.res, listAnswer(ctx.state, chat))),
    messagePin: withChat((ctx, body, chat) => {
      const message = messageOf(ctx.state, chat, body.message_id);
      if (!message) return failure(ctx.res, 'Сообщение не найдено', 'message_not_found');
      const pins = pinsOf(ctx.state, chat);
      let pin = pins.find((entry) => entry.message_id === message.id);
      if (!pin) {
        ctx.state.nextPinId ??= 500;
        pin = {
          pin_id: ctx.state.nextPinId++,
          message_id: message.id,
          chat_message_id: message.chat_message_id ?? message.id,
          session_id: chat.session_id,
          session_pk: chat.session_pk,
          preview: String(message.text ?? ''),
          date: message.date,
          message_sort_at: message.date,
          pinned_at: new Date().toISOString().replace('T', ' ').slice(0, 19),
        };
        pins.push(pin);
      }
      message.is_pinned = 1;
      message.pin = { pin_id: pin.pin_id, id: pin.pin_id, session_id: chat.session_id };
      envelope(ctx.res, { pin, ...listAnswer(ctx.state, chat) });
    }),
    messageUnpin: withChat((ctx, body, chat) => {
      const pins = pinsOf(ctx.state, chat);
      const at = pins.findIndex(
        (entry) => entry.pin_id === Number(body.pin_id) || entry.message_id === Number(body.message_id),
      );
      if (at < 0) return failure(ctx.res, 'Закрепление не найдено', 'pin_not_found');
      const [pin] = pins.splice(at, 1);
      const message = messageOf(ctx.state, chat, pin.message_id);
      if (message) {
        delete message.is_pinned;
        delete message.pin;
      }
      envelope(ctx.res, { pin, ...listAnswer(ctx.state, chat) });
    }),
    messageUnpinAll: withChat((ctx, _body, chat) => {
      for (const pin of pinsOf(ctx.state, chat).splice(0)) {
        const message = messageOf(ctx.state, chat, pin.message_id);
        if (message) {
          delete message.is_pinned;
          delete message.pin;
        }
      }
      envelope(ctx.res, listAnswer(ctx.state, chat));
    }),
    messageForward: withChat((ctx, body, chat) => {
      const { state } = ctx;
      if (state.forwardRefusal) return failure(ctx.res, state.forwardRefusal.err ?? '', 'forward_refused');
      const ids = Array.isArray(body.source_message_ids) ? body.source_message_ids : [];
      const sources = ids.map((id) => messageOf(state, chat, id)).filter(Boolean);
      const targets = Array.isArray(body.target_session_ids) ? body.target_session_ids : [];
      const failing = new Set(state.forwardFailTargets ?? []);
      let failed = 0;
      for (const key of targets) {
        const target = chatOf(state, key);
        if (!target || failing.has(key)) {
          failed += 1;
          continue;
        }
        for (const source of sources) {
          const id = state.nextMessageId++;
          (state.messages[target.session_id] ??= []).push({
            ...source,
            id,
            chat_message_id: id,
            is_own: 1,
            meta: { ...(source.meta ?? {}), forwarded: 1, forwarded_from: { name: source.from?.name ?? '' } },
            timeline: { version: 1, sort_key: `t${String(id).padStart(8, '0')}`, cursor: `c${id}` },
          });
        }
      }
      envelope(ctx.res, { forwarded: targets.length - failed, failed });
    }, 'source_session_id'),
  };
}
