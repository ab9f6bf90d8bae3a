// The task board families used by the client tasks module, all under /api:
//
//   GET  /TaskObjects/listByPerson   ?person_id; answers {objects} of state `taskBoard.objects[person_id]`
//   GET  /TaskBoardQuickTask/init    answers {projects, defaults} of state `taskBoard.setup`
//   GET  /TaskBoard/getTask          ?id; answers the task of that id among the linked objects
//   POST /TaskBoardQuickTask/create  appends a QZ_TASK object for each linked person and answers the task
//   POST /TaskBoardQuickTask/save    merges the body into the stored task
// `taskBoard.fail` { <path>: text } fails that path once with the text as `error`.
import { chatApiUser, send } from './http.mjs';

const boardOf = (state) => (state.taskBoard ??= { objects: {}, setup: { projects: [], defaults: {} } });
const allTasks = (board) =>
  Object.values(board.objects ?? {})
    .flat()
    .map((object) => object.data);

const ROUTES = {
  'GET /api/TaskObjects/listByPerson': (ctx, board) => {
    const person = String(ctx.url.searchParams.get('person_id') ?? '');
    send(ctx.res, 200, {
      success: true,
      data: { objects: Object.hasOwn(board.objects, person) ? board.objects[person] : [] },
    });
  },
  'GET /api/TaskBoardQuickTask/init': (ctx, board) => send(ctx.res, 200, { success: true, data: board.setup }),
  'GET /api/TaskBoard/getTask': (ctx, board) => {
    const task = allTasks(board).find((item) => String(item.id) === ctx.url.searchParams.get('id'));
    if (!task) return send(ctx.res, 200, { success: false, error: 'Задача не найдена' });
    send(ctx.res, 200, { success: true, data: task });
  },
  'POST /api/TaskBoardQuickTask/create': (ctx, board) => {
    const id = (board.nextId = (board.nextId ?? 900) + 1);
    const task = {
      id,
      name: ctx.fields.name,
      text: ctx.fields.text,
      end_date: ctx.fields.end_date ?? '',
      tags: ctx.fields.tags ?? [],
    };
    const person = String(ctx.fields.context?.person_id ?? '');
    if (person) (board.objects[person] ??= []).unshift({ type_code: 'QZ_TASK', data: task });
    send(ctx.res, 200, { success: true, data: task });
  },
  'POST /api/TaskBoardQuickTask/save': (ctx, board) => {
    const task = allTasks(board).find((item) => item.id === ctx.fields.task_id);
    if (!task) return send(ctx.res, 200, { success: false, error: 'Задача не найдена' });
    Object.assign(task, ctx.fields);
    send(ctx.res, 200, { success: true, data: null });
  },
};

export function handleTaskBoard(ctx) {
  const key = `${ctx.method} ${ctx.path}`;
  if (!Object.hasOwn(ROUTES, key)) return false;
  if (!chatApiUser(ctx)) return true;
  const board = boardOf(ctx.state);
  const failText = board.fail?.[ctx.path];
  if (failText) {
    delete board.fail[ctx.path];
    send(ctx.res, 200, { success: false, error: failText });
    return true;
  }
  ROUTES[key](ctx, board);
  return true;
}
