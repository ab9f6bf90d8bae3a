// What a create or save sends, and the context a task carries about where it was made.
import type { TaskTag } from '../../api/decoders/taskBoard';
import type { AnyRecord } from '../../lib/object';
import { toServerDate } from './taskDates';

export interface TaskFormValues {
  name: string;
  text: string;
  end_date: string;
  parent_id?: number;
  priority_id?: number | string;
  project_id?: number | string;
  column_id?: number;
  tags: TaskTag[];
}

export const emptyTaskForm = (): TaskFormValues => ({ name: '', text: '', end_date: '', tags: [] });

const isNumber = (value: unknown): value is number => typeof value === 'number' && Number.isFinite(value);

export interface TaskBodyInput {
  mode: 'create' | 'edit';
  values: TaskFormValues;
  filesGroupId?: number;
  meta: AnyRecord;
  objects: readonly unknown[];
  taskId?: number;
}

export function buildTaskBody({ mode, values, filesGroupId, meta, objects, taskId }: TaskBodyInput): AnyRecord {
  const body: AnyRecord = { name: values.name.trim(), text: values.text.trim() };
  if (values.end_date) body.end_date = toServerDate(values.end_date);
  if (isNumber(values.parent_id)) body.parent_id = values.parent_id;
  const priority = typeof values.priority_id === 'string' ? Number(values.priority_id) : values.priority_id;
  if (isNumber(priority)) body.priority_id = priority;
  if (isNumber(values.column_id)) body.column_id = values.column_id;
  if (values.tags.length) body.tags = values.tags;
  body.context = { ...meta };
  if (mode === 'create') {
    if (filesGroupId) body.files_gid = filesGroupId;
    const ids = objects.map((id) => (typeof id === 'string' ? id.trim() : '')).filter(Boolean);
    if (ids.length) body.objects = ids;
  } else {
    body.task_id = taskId;
    if (filesGroupId) body.files = filesGroupId;
  }
  return body;
}

/**
 * The page a task was made on: origin and path only. A query or fragment can carry a session or other private
 * state, and the address travels with the task to everyone who sees it.
 */
export function sourceUrlOf(href: string): string {
  try {
    const url = new URL(href);
    return url.origin === 'null' ? `${url.protocol}//${url.host}${url.pathname}` : `${url.origin}${url.pathname}`;
  } catch {
    return '';
  }
}

export function taskSourceMeta(): AnyRecord {
  if (typeof window === 'undefined') return {};
  return { source_url: sourceUrlOf(window.location.href), source_title: document.title };
}
