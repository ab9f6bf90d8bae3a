// The quick form's rules that need no rendering: location defaults, the tags and priorities offered.
import type { TaskColumn, TaskPriority, TaskSetup, TaskTag } from '../../api/decoders/taskBoard';
import type { AnyRecord } from '../../lib/object';
import type { TaskFormValues } from './taskBody';

/** Project ids may come as numbers or texts: both forms are equal. */
export const sameId = (a: unknown, b: unknown): boolean =>
  a !== undefined && a !== null && b !== undefined && b !== null && String(a) === String(b);

export function withLocationDefaults(
  values: TaskFormValues,
  meta: AnyRecord,
  setup: TaskSetup | null,
  mode: 'create' | 'edit',
): TaskFormValues {
  const next = { ...values };
  if (next.project_id === undefined) {
    const fromMeta = meta.project_id;
    const given =
      typeof fromMeta === 'number' || (typeof fromMeta === 'string' && fromMeta !== '') ? fromMeta : undefined;
    next.project_id = given ?? setup?.defaults.project_id;
  }
  if (next.column_id === undefined) {
    next.column_id = typeof meta.column_id === 'number' ? meta.column_id : setup?.defaults.column_id;
  }
  if (mode === 'edit' && next.column_id !== undefined && next.project_id === undefined && setup) {
    next.project_id = setup.columns.find((column) => column.id === next.column_id)?.project_id;
  }
  return next;
}

export function offeredTags(setup: TaskSetup | null, projectId: unknown): TaskTag[] {
  if (!setup) return [];
  const own = setup.projects.find((project) => sameId(project.id, projectId))?.tags ?? [];
  const source = own.length ? own : setup.projects.flatMap((project) => project.tags);
  const seen = new Set<string>();
  return source.filter((tag) => !seen.has(tag.tag) && !!seen.add(tag.tag));
}

export function offeredPriorities(setup: TaskSetup | null, projectId: unknown): TaskPriority[] {
  if (!setup) return [];
  const own = setup.projects.find((project) => sameId(project.id, projectId))?.priorities ?? [];
  const source = own.length ? own : setup.projects.flatMap((project) => project.priorities);
  const seen = new Set<string>();
  return source.filter((priority) => !seen.has(String(priority.id)) && !!seen.add(String(priority.id)));
}

export function columnLabel(column: TaskColumn, setup: TaskSetup): { column: string; project: string } {
  const project = setup.projects.find((item) => sameId(item.id, column.project_id));
  return { column: column.name, project: project ? project.name : String(column.project_id) };
}

/** Toggles a tag: one on the task is removed, else the offered one (or a new one) is appended. */
export function toggleTag(tags: TaskTag[], text: string, offered: TaskTag[]): TaskTag[] {
  if (tags.some((tag) => tag.tag === text)) return tags.filter((tag) => tag.tag !== text);
  return [...tags, offered.find((tag) => tag.tag === text) ?? { tag: text, color: '' }];
}
