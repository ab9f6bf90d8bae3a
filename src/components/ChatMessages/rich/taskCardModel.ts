// Task cards: whether a rich object is a task message, and the compact card drawn from its card, progress and
// steps blocks, the object message and the meta snapshot.
import {
  arrayAtPaths,
  firstAt,
  flagOf,
  numberAt,
  recordsAt,
  RICH_SCHEMA,
  richObjectOf,
  TASK_CARD_KIND,
  textAt,
  textOf,
  type RichObject,
} from '../../../api/decoders/richMessage';
import type { AnyRecord } from '../../../api/records';
import { asRecord } from '../../../lib/object';
import { percentOf } from './progressModel';
import { richImageUrl } from './safeUrl';
import type { LinkTools } from './cardModel';
import { RICH_TEXTS as T } from './texts';
import { pluralRu } from '../../../lib/values';

const TASK_TYPE = 'QZ_TASK';
const TASK_REF = '@OBJECT:QZ_TASK:';
const TYPE_FIELDS = ['object_type', 'objectType', 'type_code', 'typeCode', 'object_ref', 'objectRef', 'uuid'];

function namesTask(value: unknown): boolean {
  const text = textOf(value).trim().toUpperCase();
  return text === TASK_TYPE || text.startsWith(TASK_REF);
}

export function isTaskRich(rich: RichObject | null): boolean {
  if (!rich || rich.schema !== RICH_SCHEMA) return false;
  if (rich.kind === TASK_CARD_KIND) return true;
  if (['object_type', 'type_code', 'object_ref', 'objectRef', 'uuid'].some((key) => namesTask(rich.meta[key]))) {
    return true;
  }
  if (rich.blocks.some((block) => TYPE_FIELDS.some((key) => namesTask(block.fields[key])))) return true;
  return rich.blocks.some((block) => block.id.startsWith('task_')) && rich.blocks.some((b) => b.type === 'steps');
}

/** A rich object (as sent) that is drawn as one task card. */
export function isTaskRichMessage(rich: unknown): boolean {
  return isTaskRich(richObjectOf(rich));
}

// ---- dates ---------------------------------------------------------------------------------------------------

const MONTHS = ['янв', 'фев', 'мар', 'апр', 'мая', 'июн', 'июл', 'авг', 'сен', 'окт', 'ноя', 'дек'];
const ISO_DATE = /^(\d{4})-(\d{2})-(\d{2})(?:[ T](\d{2}):(\d{2}))?/;

interface DateParts {
  day: number;
  month: number;
  year: number;
  time: string;
}

function dateParts(value: unknown): DateParts | null {
  const text = textOf(value).trim();
  if (!text || /^0{4}-0{2}-0{2}/.test(text)) return null;
  const iso = ISO_DATE.exec(text);
  if (iso) {
    const [day, month, year] = [Number(iso[3]), Number(iso[2]), Number(iso[1])];
    if (!day || !month || !year) return null;
    return { day, month, year, time: iso[4] ? `${iso[4]}:${iso[5]}` : '' };
  }
  const date = new Date(text);
  if (Number.isNaN(date.getTime()) || date.getTime() <= 0) return null;
  const time = date.toLocaleTimeString('ru-RU', { hour: '2-digit', minute: '2-digit' });
  return { day: date.getDate(), month: date.getMonth() + 1, year: date.getFullYear(), time };
}

const two = (n: number) => String(n).padStart(2, '0');

/** "05.03.2026 14:30" (the time only when the value has one). */
export function createdDateText(value: unknown): string {
  const parts = dateParts(value);
  if (!parts) return '';
  const date = `${two(parts.day)}.${two(parts.month)}.${parts.year}`;
  return parts.time ? `${date} ${parts.time}` : date;
}

/** "5 мар". */
export function dueDateText(value: unknown): string {
  const parts = dateParts(value);
  return parts ? `${parts.day} ${MONTHS[parts.month - 1] ?? ''}`.trim() : '';
}

// ---- people, counters, words ---------------------------------------------------------------------------------

export { pluralRu };

export interface TaskPerson {
  name: string;
  avatar: string;
  initials: string;
}

function avatarUrl(value: unknown): string {
  if (typeof value === 'string') return value;
  return textAt(value, ['tiny', 'small', 'compact', 'url', 'medium', 'large']);
}

function personOf(value: unknown, tools: LinkTools): TaskPerson | null {
  const entry: unknown = Array.isArray(value) ? (value as unknown[])[0] : value;
  const record = asRecord(entry);
  if (!record) return null;
  const nested = [record, asRecord(record.user), asRecord(record.person), asRecord(record.performer)];
  let name = '';
  let avatar = '';
  for (const source of nested) {
    if (!source) continue;
    name ||= textAt(source, ['name', 'title', 'fio', 'full_name', 'user_name']);
    avatar ||= avatarUrl(firstAt(source, ['avatar', 'photo', 'image']));
  }
  if (!name && !avatar) return null;
  const initials = name
    .split(/\s+/)
    .filter(Boolean)
    .slice(0, 2)
    .map((word) => word[0].toUpperCase())
    .join('');
  return { name, avatar: richImageUrl(avatar, tools.resolve, tools.backendBase), initials: initials || '?' };
}

function listCount(record: AnyRecord, listKeys: string[], countKeys: string[]): number {
  const listed = arrayAtPaths(record, listKeys).filter((entry) => asRecord(entry) !== null).length;
  const counted = numberAt(record, countKeys) ?? 0;
  return Math.max(listed, Math.max(0, Math.floor(counted)));
}

const DONE_WORDS: ReadonlySet<string> = new Set(['done', 'complete', 'completed', 'success', 'closed']);
const isDoneWord = (value: unknown) => DONE_WORDS.has(textOf(value).trim().toLowerCase());

/** Descriptions that only repeat an object reference or a bot's boilerplate are not shown. */
function descriptionOf(value: string): string {
  const text = value.trim();
  if (
    /^tm_tasks\.id=\d+$/i.test(text) ||
    /^qz_task.*#/i.test(text) ||
    /^@OBJECT:/i.test(text) ||
    /^created by qzdemobot/i.test(text) ||
    /^taskboard task #\d+$/i.test(text)
  ) {
    return '';
  }
  return text.length > 180 ? `${text.slice(0, 177)}...` : text;
}

// ---- the card ------------------------------------------------------------------------------------------------

export interface Subtask {
  label: string;
  done: boolean;
  assignee: string;
}

export interface TaskCardView {
  title: string;
  created: string;
  due: string;
  description: string;
  person: TaskPerson | null;
  priority: { name: string; hot: boolean } | null;
  files: { count: number; title: string };
  comments: { count: number; title: string };
  tags: string[];
  moreTags: number;
  subtasks: Subtask[];
  progress: { ratio: number; text: string } | null;
  done: boolean;
}

function priorityOf(task: AnyRecord): TaskCardView['priority'] {
  const name =
    textAt(task, ['priority.name', 'priority.title', 'priority.label', 'priority_name', 'priority_label']) ||
    (() => {
      const id = numberAt(task, ['priority_id']);
      return id !== undefined && id > 0 ? `P${id}` : '';
    })();
  return name ? { name, hot: name.toLowerCase() !== 'normal' } : null;
}

function tagsOf(task: AnyRecord): string[] {
  return arrayAtPaths(task, ['tags', 'labels'])
    .map((tag) => (asRecord(tag) ? textAt(tag, ['tag', 'name', 'title', 'label']) : textOf(tag).trim()))
    .filter(Boolean);
}

function subtasksOf(steps: AnyRecord[], task: AnyRecord, tools: LinkTools): Subtask[] {
  if (steps.length > 0) {
    return steps.map((step, index) => ({
      label: textAt(step, ['label', 'title', 'name']) || T.subtaskDefault(index + 1),
      done: isDoneWord(textAt(step, ['status', 'state'])),
      assignee: '',
    }));
  }
  return arrayAtPaths(task, ['subtasks']).flatMap((entry, index): Subtask[] => {
    const item = asRecord(entry);
    if (!item) return [];
    const status = textAt(item, ['status', 'state', 'status_code']);
    return [
      {
        label: textAt(item, ['title', 'name', 'label']) || T.subtaskDefault(index + 1),
        done: isDoneWord(status) || ['done', 'is_closed', 'closed'].some((key) => flagOf(item[key])),
        assignee: personOf(item.performers ?? item.assignees ?? item.executor ?? item.executors, tools)?.name ?? '',
      },
    ];
  });
}

export interface TaskSources {
  rich: RichObject;
  objectMessage?: AnyRecord | null;
}

/** The merged task record (later layers win) and the card block's title. */
function taskRecordOf({ rich, objectMessage }: TaskSources): { task: AnyRecord; card: string } {
  const cardBlock = rich.blocks.find((block) => block.type === 'card');
  const layers = [
    asRecord(rich.meta.snapshot),
    asRecord(objectMessage?.snapshot),
    asRecord(objectMessage?.data),
    asRecord(cardBlock?.fields.task),
  ];
  const task: AnyRecord = {};
  for (const layer of layers) if (layer) Object.assign(task, layer);
  return { task, card: cardBlock?.ownTitle ?? '' };
}

export function taskCardOf(sources: TaskSources, tools: LinkTools): TaskCardView {
  const { rich, objectMessage } = sources;
  const { task, card } = taskRecordOf(sources);
  const progressBlock = rich.blocks.find((block) => block.type === 'progress');
  const stepsBlock =
    rich.blocks.find((block) => block.type === 'steps') ?? rich.blocks.find((block) => block.type === 'timeline');
  const steps = stepsBlock ? recordsAt(stepsBlock.fields, ['items', 'steps', 'timeline']) : [];
  const subtasks = subtasksOf(steps, task, tools);
  const doneCount = subtasks.filter((item) => item.done).length;
  const percent = (progressBlock ? percentOf(progressBlock.fields) : null) ?? percentOf(task);
  const ratio = percent !== null ? percent / 100 : subtasks.length > 0 ? doneCount / subtasks.length : null;
  const progress =
    ratio === null
      ? null
      : { ratio, text: subtasks.length > 0 ? `${doneCount}/${subtasks.length}` : T.percent(Math.round(ratio * 100)) };
  const snapshot = asRecord(objectMessage?.snapshot) ?? asRecord(rich.meta.snapshot) ?? {};
  const statuses = [
    progressBlock ? textAt(progressBlock.fields, ['status.label']) : '',
    progressBlock ? textAt(progressBlock.fields, ['status_code']) : '',
    textAt(task, ['status_code']),
    textAt(snapshot, ['status_code']),
  ];
  const files = listCount(task, ['files', 'attachments', 'file_list'], ['files_count', 'file_count']);
  const comments = listCount(task, ['comments'], ['comments.count', 'comments_count', 'comment_count']);
  const tags = tagsOf(task);
  return {
    title: textAt(task, ['title', 'name']) || card || textAt(rich.fallback, ['short_text']) || T.taskDefault,
    created: createdDateText(task.created_at ?? rich.meta.created_at),
    due: dueDateText(firstAt(task, ['end_date', 'deadline', 'due_date'])),
    description: descriptionOf(textAt(task, ['description', 'message', 'text'])),
    person:
      personOf(task.performers ?? task.assignees ?? task.executor ?? task.executors, tools) ??
      personOf(task.creator, tools),
    priority: priorityOf(task),
    files: { count: files, title: `${files} ${pluralRu(files, T.files)}` },
    comments: { count: comments, title: `${comments} ${pluralRu(comments, T.comments)}` },
    tags: tags.slice(0, 3),
    moreTags: Math.max(0, tags.length - 3),
    subtasks,
    progress,
    done: statuses.some(isDoneWord) || (subtasks.length > 0 && doneCount === subtasks.length) || flagOf(task.is_closed),
  };
}
