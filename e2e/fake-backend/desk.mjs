// The help-desk family: POST /api/DiZiri/<method>, answers in the envelope's `data` (camelCase records).
//
// State `desk`: { init, requests: [request…] (each with `personId`, `timeline`), nextId, threadKey, setup,
// setupResult }. Requests carry `revision`; a change with another `expected_revision` fails with
// request_revision_conflict (status 409). `nextStatesByState` maps a state to the states allowed after it.
// `fail`: { <method>: err_code } fails that method once.
import { chatApiUser, envelope, failure } from './http.mjs';

const NEXT = {
  new: ['in_progress', 'rejected'],
  accepted: ['in_progress'],
  in_progress: ['waiting_customer', 'resolved'],
  waiting_customer: ['resolved', 'in_progress'],
  resolved: ['closed', 'in_progress'],
  closed: ['in_progress'],
  rejected: ['accepted'],
};
const CLOSED = ['resolved', 'closed', 'rejected'];

const deskOf = (state) => (state.desk ??= { requests: [] });
const requestOf = (desk, id) => (desk.requests ?? []).find((request) => request.id === Number(id));
const shown = (request) => {
  const { personId: _person, timeline: _timeline, ...rest } = request;
  return { ...rest, nextStates: NEXT[request.state] ?? [] };
};

function guarded(ctx, desk, change) {
  const request = requestOf(desk, ctx.fields.request_id);
  if (!request) return failure(ctx.res, 'request_not_found', 'request_not_found', 404);
  if (Number(ctx.fields.expected_revision) !== request.revision) {
    return failure(ctx.res, 'request_revision_conflict', 'request_revision_conflict', 409);
  }
  change(request);
  request.revision += 1;
  envelope(ctx.res, { request: shown(request) });
}

const METHODS = {
  init: (ctx, desk) => envelope(ctx.res, desk.init ?? { allowed: false, needsSetup: false, reason: 'desk_disabled' }),
  requestListByPerson: (ctx, desk) => {
    const mine = (desk.requests ?? []).filter((request) => request.personId === Number(ctx.fields.person_id));
    const open = mine.filter((request) => !CLOSED.includes(request.state));
    const items = Number(ctx.fields.include_closed) === 1 ? mine : open;
    envelope(ctx.res, { items: items.map(shown), counts: { open: open.length, total: mine.length } });
  },
  requestView: (ctx, desk) => {
    const request = requestOf(desk, ctx.fields.request_id);
    if (!request) return failure(ctx.res, 'request_not_found', 'request_not_found', 404);
    envelope(ctx.res, { request: shown(request) });
  },
  requestTimeline: (ctx, desk) => envelope(ctx.res, { items: requestOf(desk, ctx.fields.request_id)?.timeline ?? [] }),
  requestCreate: (ctx, desk) => {
    const id = (desk.nextId = (desk.nextId ?? 100) + 1);
    const category = (desk.init?.categories ?? []).find((item) => item.code === ctx.fields.category_code);
    const request = {
      id,
      ref: `D-${id}`,
      personId: Number(ctx.fields.person_id),
      subject: ctx.fields.subject,
      body: ctx.fields.body,
      state: 'new',
      priority: ctx.fields.priority ?? 'normal',
      category: { title: category?.title ?? '', requiresResolutionNote: false },
      revision: 1,
      assigneeUserId: ctx.fields.assignee_user_id ?? 0,
      openedAt: '2026-03-02T10:00:00Z',
      sla: { remainingMinutes: 240 },
      workItems: [],
    };
    (desk.requests ??= []).push(request);
    envelope(ctx.res, { request: shown(request) });
  },
  requestChangeState: (ctx, desk) =>
    guarded(ctx, desk, (request) => {
      request.state = ctx.fields.state;
      if (typeof ctx.fields.resolution_note === 'string') request.resolutionNote = ctx.fields.resolution_note;
    }),
  requestUpdate: (ctx, desk) =>
    guarded(ctx, desk, (request) => {
      for (const [field, key] of [
        ['subject', 'subject'],
        ['assignee_user_id', 'assigneeUserId'],
        ['priority', 'priority'],
        ['internal_note', 'internalNote'],
      ]) {
        if (Object.hasOwn(ctx.fields, field)) request[key] = ctx.fields[field];
      }
    }),
  requestRoute: (ctx, desk) => {
    const request = requestOf(desk, ctx.fields.request_id);
    if (!request) return failure(ctx.res, 'request_not_found', 'request_not_found', 404);
    request.workItems = [{ taskId: 501, projectName: 'Поддержка', columnName: 'Входящие' }];
    request.revision += 1;
    envelope(ctx.res, { request: shown(request) });
  },
  requestThreadOpen: (ctx, desk) => envelope(ctx.res, { thread: { sessionKey: desk.threadKey ?? '', url: '' } }),
  setupStatus: (ctx, desk) => envelope(ctx.res, { setup: desk.setup ?? {} }),
  setupApply: (ctx, desk) => {
    desk.init = { ...(desk.init ?? {}), allowed: true, needsSetup: false };
    envelope(ctx.res, desk.setupResult ?? { setup: { enabled: true }, steps: [] });
  },
};

const PREFIX = '/api/DiZiri/';

export function handleDesk(ctx) {
  if (ctx.method !== 'POST' || !ctx.path.startsWith(PREFIX)) return false;
  if (!chatApiUser(ctx)) return true;
  const method = ctx.path.slice(PREFIX.length);
  const desk = deskOf(ctx.state);
  const failOnce = desk.fail && Object.hasOwn(desk.fail, method) ? desk.fail[method] : '';
  if (failOnce) {
    delete desk.fail[method];
    failure(ctx.res, failOnce, failOnce, 400);
    return true;
  }
  const run = Object.hasOwn(METHODS, method) ? METHODS[method] : null;
  if (!run) failure(ctx.res, 'not_found', 'desk_internal_error', 404);
  else run(ctx, desk);
  return true;
}
