// The Chat API's scheduling methods: scheduled messages per chat (schedule, list, update, send now, cancel) and
// publications into several chats ("batches": dry run, create, list, runs, targets and their actions). State lives
// in `state.scheduled` (made on first use; tests may seed it as {messages, batches, runs, targets, nextId}).
import { chatApiUser, envelope, failure } from './http.mjs';

const PREFIX = '/api/Chat/';
const LISTED = ['scheduled', 'failed', 'processing'];

function store(state) {
  state.scheduled ??= {};
  const s = state.scheduled;
  s.messages ??= [];
  s.batches ??= [];
  s.runs ??= [];
  s.targets ??= [];
  s.nextId ??= 100;
  return s;
}

/** "2026-12-25T18:30:00+03:00" → the local text and the UTC text the backend keeps. */
function timesOf(value) {
  const text = String(value ?? '');
  const match = /^(\d{4}-\d{2}-\d{2})T(\d{2}:\d{2})(?::(\d{2}))?([+-]\d{2}:\d{2}|Z)$/.exec(text);
  if (!match) return null;
  const utc = new Date(text);
  if (!Number.isFinite(utc.getTime())) return null;
  return {
    scheduled_at_local: `${match[1]} ${match[2]}:${match[3] ?? '00'}`,
    scheduled_at_utc: utc.toISOString().replace('T', ' ').slice(0, 19),
  };
}

const byId = (list, id) => list.find((item) => Number(item.id) === Number(id));
const statuses = (body) => (Array.isArray(body.status) ? body.status.map(String) : LISTED);

function payloadOf(body) {
  const { session_id: _s, scheduled_at: _a, timezone: _t, qz_session: _q, target_session_ids: _ids, ...rest } = body;
  const { type: _type, schedule_kind: _kind, ...payload } = rest;
  return payload;
}

function runsOf(s, batchId) {
  return s.runs.filter((run) => Number(run.batch_id) === Number(batchId));
}

function act(s, body, res, change) {
  const batch = byId(s.batches, body.batch_id);
  if (!batch) return failure(res, 'Публикация не найдена', 'batch_not_found');
  change(batch);
  envelope(res, { ...batch });
}

const METHODS = {
  messageSchedule(ctx, body) {
    const s = store(ctx.state);
    const times = timesOf(body.scheduled_at);
    if (!body.session_id) return failure(ctx.res, 'Чат не найден', 'chat_not_found');
    if (!times) return failure(ctx.res, 'Неверное время отправки', 'scheduled_at_invalid');
    const message = {
      id: s.nextId++,
      status: 'scheduled',
      ...times,
      timezone: String(body.timezone ?? ''),
      payload: payloadOf(body),
      last_error: null,
      session_key: String(body.session_id),
    };
    s.messages.push(message);
    envelope(ctx.res, { message: { ...message } });
  },
  scheduledMessagesList(ctx, body) {
    const s = store(ctx.state);
    const wanted = statuses(body);
    const items = s.messages.filter(
      (item) => item.session_key === String(body.session_id ?? '') && wanted.includes(item.status),
    );
    envelope(ctx.res, { items: items.map((item) => ({ ...item })) });
  },
  scheduledMessageUpdate(ctx, body) {
    const s = store(ctx.state);
    const message = byId(s.messages, body.id);
    if (!message || message.status !== 'scheduled') return failure(ctx.res, 'Сообщение не найдено', 'not_found');
    if (body.scheduled_at !== undefined) {
      const times = timesOf(body.scheduled_at);
      if (!times) return failure(ctx.res, 'Неверное время отправки', 'scheduled_at_invalid');
      Object.assign(message, times, { timezone: String(body.timezone ?? message.timezone) });
    }
    if (typeof body.text === 'string') message.payload = { ...message.payload, text: body.text };
    envelope(ctx.res, { message: { ...message } });
  },
  scheduledMessageCancel(ctx, body) {
    const message = byId(store(ctx.state).messages, body.id);
    if (!message) return failure(ctx.res, 'Сообщение не найдено', 'not_found');
    message.status = 'canceled';
    envelope(ctx.res, { id: message.id });
  },
  scheduledMessageSendNow(ctx, body) {
    const message = byId(store(ctx.state).messages, body.id);
    if (!message) return failure(ctx.res, 'Сообщение не найдено', 'not_found');
    message.status = 'sent';
    envelope(ctx.res, { id: message.id });
  },
  scheduledBatchDryRun(ctx, body) {
    const ids = Array.isArray(body.target_session_ids) ? body.target_session_ids : [];
    const known = ids.filter((id) => ctx.state.chats.some((chat) => chat.session_id === id));
    envelope(ctx.res, {
      can_create: known.length > 0,
      requires_confirmation: true,
      summary: { total: ids.length, valid: known.length, invalid: ids.length - known.length, warnings: 0 },
    });
  },
  scheduledBatchCreate(ctx, body) {
    const s = store(ctx.state);
    const times = timesOf(body.scheduled_at);
    const ids = Array.isArray(body.target_session_ids) ? body.target_session_ids.map(String) : [];
    if (!times || !ids.length) return failure(ctx.res, 'Нет доступных целей для публикации', 'no_targets');
    const batch = {
      id: s.nextId++,
      type: String(body.type ?? 'multi'),
      title: null,
      status: 'scheduled',
      schedule_kind: String(body.schedule_kind ?? 'once'),
      ...times,
      timezone: String(body.timezone ?? ''),
      targets_total: ids.length,
      targets_sent: 0,
      targets_failed: 0,
      payload: payloadOf(body),
      last_error: null,
    };
    s.batches.push(batch);
    const run = {
      id: s.nextId++,
      batch_id: batch.id,
      run_no: 1,
      status: 'scheduled',
      ...times,
      timezone: batch.timezone,
    };
    run.targets_total = ids.length;
    run.targets_sent = 0;
    s.runs.push(run);
    for (const key of ids) s.targets.push({ id: s.nextId++, run_id: run.id, session_key: key, status: 'scheduled' });
    envelope(ctx.res, { batch: { ...batch } });
  },
  scheduledBatchesList(ctx, body) {
    const wanted = Array.isArray(body.status) ? body.status.map(String) : null;
    const items = store(ctx.state).batches.filter((batch) => !wanted || wanted.includes(batch.status));
    envelope(ctx.res, { items: items.map((batch) => ({ ...batch })) });
  },
  scheduledBatchRunsList(ctx, body) {
    envelope(ctx.res, { items: runsOf(store(ctx.state), body.batch_id).map((run) => ({ ...run })) });
  },
  scheduledBatchTargetsList(ctx, body) {
    const items = store(ctx.state).targets.filter((target) => Number(target.run_id) === Number(body.run_id));
    envelope(ctx.res, { items: items.map((target) => ({ ...target })) });
  },
  scheduledBatchCancel: (ctx, body) => act(store(ctx.state), body, ctx.res, (batch) => (batch.status = 'canceled')),
  scheduledBatchSendNow: (ctx, body) => act(store(ctx.state), body, ctx.res, (batch) => (batch.status = 'completed')),
  scheduledBatchPause: (ctx, body) => act(store(ctx.state), body, ctx.res, (batch) => (batch.status = 'paused')),
  scheduledBatchResume: (ctx, body) => act(store(ctx.state), body, ctx.res, (batch) => (batch.status = 'scheduled')),
  scheduledBatchRetryFailed: (ctx, body) =>
    act(store(ctx.state), body, ctx.res, (batch) => {
      batch.status = 'processing';
      batch.targets_failed = 0;
    }),
  scheduledBatchTargetsRetry(ctx, body) {
    const s = store(ctx.state);
    const ids = (Array.isArray(body.ids) ? body.ids : []).map(Number);
    for (const target of s.targets)
      if (
        Number(target.run_id) === Number(body.run_id) &&
        ids.includes(Number(target.id)) &&
        target.status === 'failed'
      ) {
        target.status = 'scheduled';
        target.last_error = null;
      }
    envelope(ctx.res, { updated: ids.length });
  },
  scheduledBatchTargetsCancel(ctx, body) {
    const s = store(ctx.state);
    const ids = (Array.isArray(body.ids) ? body.ids : []).map(Number);
    for (const target of s.targets)
      if (Number(target.run_id) === Number(body.run_id) && ids.includes(Number(target.id))) target.status = 'canceled';
    envelope(ctx.res, { updated: ids.length });
  },
};

export function handleScheduled(ctx) {
  if (!ctx.path.startsWith(PREFIX) || ctx.method !== 'POST') return false;
  const method = METHODS[ctx.path.slice(PREFIX.length)];
  if (!method) return false;
  if (!chatApiUser(ctx)) return true;
  method(ctx, ctx.fields ?? {});
  return true;
}
