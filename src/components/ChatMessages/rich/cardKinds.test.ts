import { describe, expect, it } from 'vitest';
import { richObjectOf } from '../../../api/decoders/richMessage';
import { requestCardOf } from './requestCardModel';
import { createdDateText, dueDateText, isTaskRichMessage, pluralRu, taskCardOf } from './taskCardModel';

const SCHEMA = 'qz.rich_message.v1';
const BACKEND = 'http://127.0.0.2:4000';
const tools = { resolve: (path: string) => (path.startsWith('/') ? BACKEND + path : path), backendBase: BACKEND };

describe('request cards', () => {
  const rich = (card: unknown, extra: Record<string, unknown> = {}) =>
    richObjectOf({ schema: SCHEMA, kind: 'desk_request_card', blocks: [], meta: { card, ...extra } });

  it('reads the card; steps without a title and transitions without code or label are dropped', () => {
    const card = requestCardOf(
      rich(
        {
          ref: 'REQ-1',
          subject: 'Нет доступа',
          tone: 'Danger',
          steps: [
            { id: 'a', title: 'Принята', state: 'done' },
            { title: 'Сейчас', state: 'current' },
            { note: 'x' },
            { title: 'Потом', state: 'later' },
          ],
          next: [
            { code: 'close', label: 'Закрыть', needsNote: 'true' },
            { code: 'noLabel' },
            { code: 'note', label: 'С текстом', needsNote: true },
          ],
        },
        { object_ref: '@OBJECT:QZ_DESK_REQUEST:1' },
      ),
    );
    expect(card).toMatchObject({
      ref: 'REQ-1',
      subject: 'Нет доступа',
      tone: 'danger',
      objectRef: '@OBJECT:QZ_DESK_REQUEST:1',
    });
    expect(card?.steps.map((step) => [step.title, step.state])).toEqual([
      ['Принята', 'done'],
      ['Сейчас', 'current'],
      ['Потом', 'ahead'],
    ]);
    expect(card?.next).toEqual([
      { code: 'close', label: 'Закрыть', needsNote: false },
      { code: 'note', label: 'С текстом', needsNote: true },
    ]);
  });

  it('a request card kind without ref and subject is drawn as ordinary blocks', () => {
    expect(requestCardOf(rich({ category: 'x' }))).toBeNull();
    expect(requestCardOf(rich({ subject: 'Есть тема', tone: 'warning' }))?.tone).toBe('warning');
    expect(requestCardOf(richObjectOf({ schema: SCHEMA, blocks: [], meta: { card: { ref: 'R' } } }))).toBeNull();
  });
});

describe('task messages', () => {
  it.each([
    [{ kind: 'task_card', blocks: [{}] }, true],
    [{ meta: { object_type: 'qz_task' }, blocks: [{}] }, true],
    [{ meta: { object_ref: '@object:qz_task:7' }, blocks: [{}] }, true],
    [{ meta: { object_ref: 'QZ_TASK:7' }, blocks: [{}] }, false],
    [{ blocks: [{ type: 'card', props: { typeCode: 'QZ_TASK' } }] }, true],
    [{ blocks: [{ id: 'task_1', type: 'card' }, { type: 'steps' }] }, true],
    [{ blocks: [{ id: 'task_1', type: 'card' }] }, false],
    [{ schema: 'other', kind: 'task_card', blocks: [{}] }, false],
  ])('%j is a task message: %s', (raw, task) => expect(isTaskRichMessage({ schema: SCHEMA, ...raw })).toBe(task));

  it.each([
    ['2026-03-05 14:30:00', '05.03.2026 14:30', '5 мар'],
    ['2026-12-31', '31.12.2026', '31 дек'],
    ['0000-00-00 00:00:00', '', ''],
    ['', '', ''],
    ['not a date', '', ''],
  ])('%j: created %j, due %j', (value, created, due) => {
    expect(createdDateText(value)).toBe(created);
    expect(dueDateText(value)).toBe(due);
  });

  it.each([
    [1, 'файл'],
    [3, 'файла'],
    [5, 'файлов'],
    [11, 'файлов'],
    [12, 'файлов'],
    [21, 'файл'],
    [104, 'файла'],
    [114, 'файлов'],
  ])('%i %s', (n, word) => expect(pluralRu(n, ['файл', 'файла', 'файлов'])).toBe(word));

  it('the card: layers merged, person, priority, counters, tags, subtasks and progress', () => {
    const rich = richObjectOf({
      schema: SCHEMA,
      kind: 'task_card',
      meta: { snapshot: { title: 'Старое', status_code: 'open', comments_count: 9 } },
      fallback: { short_text: 'Запасной' },
      blocks: [
        {
          type: 'card',
          props: {
            task: {
              title: 'Новая',
              performers: [{ person: { fio: 'Анна Петрова', avatar: { small: '/a/1.png' } } }],
              priority_id: 2,
              attachments: [{}, {}, 'x'],
              files_count: 1,
              tags: ['a', { tag: 'b' }, { label: 'c' }, 'd', 'e'],
              description: 'tm_tasks.id=42',
            },
          },
        },
        { type: 'steps', props: { items: [{ title: 'Раз', status: 'done' }, { status: 'closed' }] } },
      ],
    })!;
    const view = taskCardOf({ rich, objectMessage: { data: { comments: [1, 2] } } }, tools);
    expect(view).toMatchObject({
      title: 'Новая',
      description: '',
      person: { name: 'Анна Петрова', avatar: `${BACKEND}/a/1.png`, initials: 'АП' },
      priority: { name: 'P2', hot: true },
      files: { count: 2, title: '2 файла' },
      comments: { count: 9, title: '9 комментариев' },
      tags: ['a', 'b', 'c'],
      moreTags: 2,
      progress: { ratio: 1, text: '2/2' },
      done: true,
    });
    expect(view.subtasks.map((item) => item.label)).toEqual(['Раз', 'Подзадача 2']);
  });

  it('without steps: the subtasks of the data; a foreign avatar is not loaded; long descriptions are cut', () => {
    const rich = richObjectOf({ schema: SCHEMA, kind: 'task_card', blocks: [{ type: 'card', title: 'Карточка' }] })!;
    const view = taskCardOf(
      {
        rich,
        objectMessage: {
          data: {
            creator: { name: 'Борис', photo: 'https://evil.example/b.png' },
            priority: { name: 'Normal' },
            description: 'д'.repeat(200),
            subtasks: [
              { name: 'Один', is_closed: 1 },
              { title: 'Два', status_code: 'open', performers: [{ name: 'Вера' }] },
            ],
          },
        },
      },
      tools,
    );
    expect(view).toMatchObject({
      title: 'Карточка',
      person: { name: 'Борис', avatar: '' },
      priority: { name: 'Normal', hot: false },
      progress: { ratio: 0.5, text: '1/2' },
      done: false,
    });
    expect(view.description).toHaveLength(180);
    expect(view.subtasks).toEqual([
      { label: 'Один', done: true, assignee: '' },
      { label: 'Два', done: false, assignee: 'Вера' },
    ]);
    const bare = taskCardOf({ rich: richObjectOf({ schema: SCHEMA, kind: 'task_card', blocks: [{}] })! }, tools);
    expect(bare).toMatchObject({ title: 'Задача', person: null, progress: null });
  });
});
