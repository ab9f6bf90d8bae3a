// The task board's records: tasks (from linked objects or a task read), their files, and the quick form's setup.
import { asRecord, isPlainObject, type AnyRecord } from '../../lib/object';

const text = (value: unknown): string => (typeof value === 'string' ? value : '');
const records = (value: unknown): AnyRecord[] =>
  Array.isArray(value) ? value.map(asRecord).filter((item): item is AnyRecord => !!item) : [];
const finite = (value: unknown): number | undefined =>
  typeof value === 'number' && Number.isFinite(value) ? value : undefined;
const numeric = (value: unknown): number | undefined => {
  if (typeof value === 'number' && Number.isFinite(value)) return value;
  if (typeof value === 'string' && value.trim() !== '' && Number.isFinite(Number(value))) return Number(value);
  return undefined;
};

export interface TaskTag {
  tag: string;
  color: string;
}

export interface TaskFile {
  url: string;
  name: string;
  alt_text: string;
  date: string;
  type: string;
  large: string;
  medium: string;
  compact: string;
  small: string;
  tiny: string;
  icon: string;
}

export interface TaskRecord {
  id: number;
  name: string;
  text: string;
  end_date: string;
  parent_id?: number;
  priority_id?: number;
  column_id?: number;
  tags: TaskTag[];
  files: TaskFile[];
  files_gid?: number;
}

export function taskTagsOf(value: unknown): TaskTag[] {
  return records(value)
    .map((tag) => ({ tag: text(tag.tag), color: text(tag.color) }))
    .filter((tag) => tag.tag !== '');
}

export function taskFileOf(value: unknown): TaskFile | null {
  const file = asRecord(value);
  if (!file) return null;
  const pick = (key: string) => text(file[key]);
  return {
    url: pick('url'),
    name: pick('name'),
    alt_text: pick('alt_text'),
    date: pick('date'),
    type: pick('type'),
    large: pick('large'),
    medium: pick('medium'),
    compact: pick('compact'),
    small: pick('small'),
    tiny: pick('tiny'),
    icon: pick('icon'),
  };
}

export const taskFilesOf = (value: unknown): TaskFile[] =>
  (Array.isArray(value) ? value : []).flatMap((file) => taskFileOf(file) ?? []);

/** A task from its record: the id from `id`, else `task_id`, else `taskId`; null unless above 0. */
export function taskRecordOf(value: unknown): TaskRecord | null {
  const task = asRecord(value);
  if (!task) return null;
  const id = [task.id, task.task_id, task.taskId].map(numeric).find((found) => found !== undefined);
  if (id === undefined || id <= 0) return null;
  return {
    id,
    name: text(task.name),
    text: text(task.text),
    end_date: text(task.end_date),
    parent_id: finite(task.parent_id),
    priority_id: finite(task.priority_id),
    column_id: finite(task.column_id),
    tags: taskTagsOf(task.tags),
    files: taskFilesOf(task.files),
    files_gid: finite(task.files_gid),
  };
}

/** The tasks among the linked objects of a person, in the answer's order. */
export function linkedTasksOf(objects: unknown): TaskRecord[] {
  return records(objects).flatMap((object) => {
    const type = text(object.type_code) || text(asRecord(object.type)?.code);
    if (type !== 'QZ_TASK') return [];
    return taskRecordOf(object.data) ?? [];
  });
}

/** The payload of an answer: its `data` when that is a plain object, else the whole body. */
export const payloadOf = (body: unknown): AnyRecord => {
  const record = asRecord(body) ?? {};
  return isPlainObject(record.data) ? record.data : record;
};

export interface TaskPriority {
  id: number | string;
  name: string;
  color: string;
}

export interface TaskProject {
  id: number | string;
  name: string;
  tags: TaskTag[];
  priorities: TaskPriority[];
}

export interface TaskColumn {
  id: number;
  project_id: number | string;
  name: string;
  color?: string;
}

export interface TaskSetup {
  projects: TaskProject[];
  columns: TaskColumn[];
  defaults: { project_id?: number | string; column_id?: number };
}

const idOf = (value: unknown): number | string | undefined =>
  numeric(value) ?? (typeof value === 'string' && value !== '' ? value : undefined);

/** The quick form's setup from the `data` of its answer; null when `projects` is not a list. */
export function taskSetupOf(data: unknown): TaskSetup | null {
  const record = asRecord(data);
  if (!record || !Array.isArray(record.projects)) return null;
  const projects: TaskProject[] = [];
  const columns: TaskColumn[] = [];
  for (const project of records(record.projects)) {
    const id = idOf(project.id) ?? '';
    projects.push({
      id,
      name: text(project.name),
      tags: taskTagsOf(project.tags),
      priorities: records(project.priorities).flatMap((priority) => {
        const priorityId = idOf(priority.id);
        return priorityId === undefined
          ? []
          : [{ id: priorityId, name: text(priority.name), color: text(priority.color) }];
      }),
    });
    for (const column of records(project.columns)) {
      const columnId = numeric(column.id);
      if (columnId === undefined) continue;
      const color = text(column.color);
      columns.push({
        id: columnId,
        project_id: idOf(column.project_id) ?? id,
        name: text(column.name),
        ...(color ? { color } : {}),
      });
    }
  }
  // Columns may also come as one list beside the projects.
  if (columns.length === 0) {
    for (const column of records(record.columns)) {
      const columnId = numeric(column.id);
      const projectId = idOf(column.project_id);
      if (columnId === undefined || projectId === undefined) continue;
      const color = text(column.color);
      columns.push({ id: columnId, project_id: projectId, name: text(column.name), ...(color ? { color } : {}) });
    }
  }
  const defaults = asRecord(record.defaults) ?? {};
  const projectId = idOf(defaults.project_id);
  const columnId = numeric(defaults.column_id);
  return {
    projects,
    columns,
    defaults: {
      ...(projectId !== undefined ? { project_id: projectId } : {}),
      ...(columnId !== undefined ? { column_id: columnId } : {}),
    },
  };
}

const IMAGE_EXTENSIONS = /\.(png|jpe?g|gif|webp|bmp|svg)$/i;
const SIZES = ['large', 'medium', 'compact', 'small', 'tiny'] as const;

export function isImageFile(file: TaskFile): boolean {
  return file.type === 'img' || IMAGE_EXTENSIONS.test(file.url) || SIZES.some((size) => file[size] !== '');
}

export function fullViewOf(file: TaskFile): string {
  return [...SIZES.map((size) => file[size]), file.url].find(Boolean) ?? '';
}

export function thumbnailOf(file: TaskFile): string {
  if (!isImageFile(file)) return file.icon;
  return [file.small, file.compact, file.medium, file.large, file.tiny, file.url].find(Boolean) ?? '';
}
