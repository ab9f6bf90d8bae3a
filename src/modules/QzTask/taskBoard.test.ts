import { linkedTasksOf, taskSetupOf } from '../../api/decoders/taskBoard';
import { findClientParticipants } from '../../api/decoders/chatClients';
import { buildTaskBody, emptyTaskForm, sourceUrlOf } from './taskBody';
import { formatDeadline, joinLocalDateTime, normalizeTaskDate, splitLocalDateTime, toServerDate } from './taskDates';
import { offeredPriorities, withLocationDefaults } from './taskFormModel';

const pad = (n: number) => String(n).padStart(2, '0');
const localOf = (date: Date) =>
  `${date.getFullYear()}-${pad(date.getMonth() + 1)}-${pad(date.getDate())}T${pad(date.getHours())}:${pad(date.getMinutes())}`;

describe('deadlines', () => {
  it.each([
    ['2025-03-01 10:00:00', localOf(new Date(Date.UTC(2025, 2, 1, 10, 0)))],
    ['2025-03-01T10:00', localOf(new Date(Date.UTC(2025, 2, 1, 10, 0)))],
    ['2025-03-01', '2025-03-01T00:00'],
    ['0000-00-00 00:00:00', ''],
    ['null', ''],
    ['', ''],
    ['не дата', ''],
  ])('%j reads as %j', (server, local) => {
    expect(normalizeTaskDate(server)).toBe(local);
  });

  it('a bare date shows without time; no date shows "Нет дедлайна"', () => {
    expect(formatDeadline('2025-03-01T00:00')).toBe('01.03.2025');
    expect(formatDeadline('2025-03-01T14:30')).toBe('01.03.2025 14:30');
    expect(formatDeadline(normalizeTaskDate('0000-00-00'))).toBe('Нет дедлайна');
  });

  it('a time without a date gives no deadline; "Без времени" keeps the date', () => {
    expect(joinLocalDateTime({ date: null, time: '14:30' })).toBe('');
    expect(joinLocalDateTime({ ...splitLocalDateTime('2025-03-01T14:30'), time: null })).toBe('2025-03-01T00:00');
    expect(splitLocalDateTime('2025-03-01T00:00')).toEqual({ date: '2025-03-01', time: null });
  });

  it('sends the local form as UTC text', () => {
    expect(toServerDate('2025-03-01T10:00')).toBe(new Date(2025, 2, 1, 10, 0).toISOString());
    expect(toServerDate('')).toBe('');
  });
});

describe('the task body', () => {
  const values = { ...emptyTaskForm(), name: '  Позвонить  ', text: ' ', column_id: 3, priority_id: '2' };

  it('a create sends the objects, the context and the files group as files_gid', () => {
    const body = buildTaskBody({
      mode: 'create',
      values,
      filesGroupId: 12,
      meta: { source_url: 'https://a.example/x', source_title: 'T', person_id: 21 },
      objects: [' uuid-1 ', '', 5],
    });
    expect(body).toEqual({
      name: 'Позвонить',
      text: '',
      priority_id: 2,
      column_id: 3,
      context: { source_url: 'https://a.example/x', source_title: 'T', person_id: 21 },
      files_gid: 12,
      objects: ['uuid-1'],
    });
  });

  it('a save sends task_id and the group as files', () => {
    const body = buildTaskBody({ mode: 'edit', values, filesGroupId: 12, meta: {}, objects: ['x'], taskId: 9 });
    expect(body).toMatchObject({ task_id: 9, files: 12 });
    expect(body).not.toHaveProperty('files_gid');
    expect(body).not.toHaveProperty('objects');
  });

  it.each([
    ['https://shop.example/a/b?session=secret#frag', 'https://shop.example/a/b'],
    ['dezavu://dezavu.localhost/index.html?x=1', 'dezavu://dezavu.localhost/index.html'],
    ['not a url', ''],
  ])('the source address of %s keeps origin and path only', (href, expected) => {
    expect(sourceUrlOf(href)).toBe(expected);
  });
});

describe('task records', () => {
  it('lists QZ_TASK objects by id, task_id or taskId and skips the rest', () => {
    const tasks = linkedTasksOf([
      { type_code: 'QZ_TASK', data: { task_id: 7, name: 'A' } },
      { type: { code: 'QZ_TASK' }, data: { taskId: '8', name: 'B' } },
      { type_code: 'QZ_TASK', data: { id: 0, name: 'C' } },
      { type_code: 'QZ_DEAL', data: { id: 9 } },
      null,
    ]);
    expect(tasks.map((task) => [task.id, task.name])).toEqual([
      [7, 'A'],
      [8, 'B'],
    ]);
  });

  it('two clients and a bot: the bot and the user never appear', () => {
    const chat = {
      participants: [
        { person_id: 7, userName: 'Я' },
        { person_id: 21, userName: ' Анна ', person_object_uuid: 'u-21' },
        { person_id: 99, role: 'bot', userName: 'Бот' },
        { userId: 22 },
        { person_id: 21, userName: 'Снова Анна' },
      ],
    };
    expect(findClientParticipants(chat, 7).map((c) => [c.personId, c.userName, c.personObjectUuid])).toEqual([
      [21, 'Анна', 'u-21'],
      [22, '#22', null],
    ]);
  });

  it('the setup flattens columns, and project ids as text equal numbers', () => {
    const setup = taskSetupOf({
      projects: [
        {
          id: '1',
          name: 'П1',
          priorities: [{ id: 5, name: 'Высокая', color: 'red' }],
          columns: [{ id: 10, name: 'К' }],
        },
        {
          id: 2,
          name: 'П2',
          priorities: [
            { id: 5, name: 'Дубль' },
            { id: 6, name: 'Низкая' },
          ],
        },
      ],
      defaults: { project_id: 2, column_id: 10 },
    });
    expect(setup?.columns).toEqual([{ id: 10, project_id: 1, name: 'К' }]);
    expect(offeredPriorities(setup, 1).map((p) => p.name)).toEqual(['Высокая']);
    expect(offeredPriorities(setup, 99).map((p) => p.name)).toEqual(['Высокая', 'Низкая']);
    expect(taskSetupOf({ defaults: {} })).toBeNull();
    const edit = withLocationDefaults({ ...emptyTaskForm(), column_id: 10 }, {}, setup, 'edit');
    expect([edit.project_id, edit.column_id]).toEqual([2, 10]);
  });
});
