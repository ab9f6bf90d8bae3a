// Rich message bodies (`rich` of a message, format "qz.rich_message.v1"): the object, its blocks and actions, the
// answer of the rich action endpoint, and the lenient readers every block's fields go through. A missing or
// wrongly typed field takes its fallback; nothing here throws on malformed data.
import { asRecord, isNonEmptyRecord, objectOrEmpty, type AnyRecord } from '../../lib/object';

export const RICH_SCHEMA = 'qz.rich_message.v1';
export const REQUEST_CARD_KIND = 'desk_request_card';
export const TASK_CARD_KIND = 'task_card';
export const MAX_ACTIONS = 8;

// ---- lenient readers -----------------------------------------------------------------------------------------

/** Nothing is '', a string as it is, a number or flag as its text, anything else its JSON. */
export function textOf(value: unknown): string {
  if (value === null || value === undefined) return '';
  if (typeof value === 'string') return value;
  if (typeof value === 'number' || typeof value === 'boolean') return String(value);
  try {
    return JSON.stringify(value) ?? '';
  } catch {
    return '';
  }
}

/** A finite number after numeric conversion (numbers and numeric texts); else undefined. */
export function numberOf(value: unknown): number | undefined {
  if (typeof value === 'number') return Number.isFinite(value) ? value : undefined;
  if (typeof value !== 'string' || !value.trim()) return undefined;
  const number = Number(value);
  return Number.isFinite(number) ? number : undefined;
}

const FLAG_ON = new Set(['1', 'true', 'yes', 'on']);

/** A boolean, a number other than 0, or one of the texts "1", "true", "yes", "on". */
export function flagOf(value: unknown): boolean {
  if (typeof value === 'boolean') return value;
  if (typeof value === 'number') return Number.isFinite(value) && value !== 0;
  return typeof value === 'string' && FLAG_ON.has(value.trim().toLowerCase());
}

/** The value at a dotted key path ("job.percent"); undefined when a step is not an object. */
export function valueAt(record: unknown, path: string): unknown {
  let node: unknown = record;
  for (const key of path.split('.')) {
    const current = asRecord(node);
    if (!current || !Object.hasOwn(current, key)) return undefined;
    node = current[key];
  }
  return node;
}

/** The first of the paths whose value is present (neither null nor undefined). */
export function firstAt(record: unknown, paths: readonly string[]): unknown {
  for (const path of paths) {
    const value = valueAt(record, path);
    if (value !== null && value !== undefined) return value;
  }
  return undefined;
}

/** The text of the first path whose text is not blank, trimmed; '' for none. */
export function textAt(record: unknown, paths: readonly string[]): string {
  for (const path of paths) {
    const value = valueAt(record, path);
    if (value === null || value === undefined || isPlainValue(value) === false) continue;
    const text = textOf(value).trim();
    if (text) return text;
  }
  return '';
}

function isPlainValue(value: unknown): boolean {
  return typeof value === 'string' || typeof value === 'number' || typeof value === 'boolean';
}

/** The first path that holds a number. */
export function numberAt(record: unknown, paths: readonly string[]): number | undefined {
  for (const path of paths) {
    const number = numberOf(valueAt(record, path));
    if (number !== undefined) return number;
  }
  return undefined;
}

/** The objects of the first path that holds an array (other entries dropped). */
export function recordsAt(record: unknown, paths: readonly string[], limit = Infinity): AnyRecord[] {
  for (const path of paths) {
    const value = valueAt(record, path);
    if (Array.isArray(value)) {
      return value.slice(0, limit).flatMap((entry): AnyRecord[] => {
        const item = asRecord(entry);
        return item ? [item] : [];
      });
    }
  }
  return [];
}

/** The entries of the first path that holds an array. */
export function arrayAtPaths(record: unknown, paths: readonly string[]): unknown[] {
  for (const path of paths) {
    const value = valueAt(record, path);
    if (Array.isArray(value)) return value;
  }
  return [];
}

export function clamp(value: number, min: number, max: number): number {
  return Math.min(max, Math.max(min, value));
}

// ---- actions -------------------------------------------------------------------------------------------------

export type RichActionKind = 'approval' | 'state' | 'job' | 'patch' | 'local' | 'server' | 'plain';

export interface RichAction {
  /** Busy and status state key, unique within its list. */
  key: string;
  id: string;
  type: string;
  /** `label`, else the id, else the type, else "action". */
  label: string;
  /** `label` as sent ('' without one). */
  ownLabel: string;
  target: string;
  args: AnyRecord;
  /** `policy.confirm` when it is a boolean. */
  confirm: boolean | undefined;
  tone: string;
  /** The policy as sent (posted with the action). */
  policy: AnyRecord;
  /** `callback_data`, else `transport_token`: the server executes the action. */
  token: string;
  kind: RichActionKind;
  interactive: boolean;
}

const APPROVAL_TARGETS = new Set(['dararur.approval.approve', 'dararur.approval.reject']);
const STATE_TARGETS = new Set([
  'qzrich.state.reduce',
  'qzrich.table.page',
  'qzrich.table.sort',
  'qzrich.table.filter',
  'qzrich.form.update',
  'qzrich.form.submit',
]);
const JOB_TARGETS = new Set([
  'diviriv.job.cancel',
  'diviriv.job.retry',
  'diviriv.job.open_result',
  'diviriv.job.show_result',
  'diviriv.job.view_result',
]);
const PATCH_TARGETS = new Set(
  ['qzrich.code_patch', 'qzrich.diff', 'diviriv.patch'].flatMap((base) =>
    ['dry_run', 'approve', 'reject', 'apply'].map((step) => `${base}.${step}`),
  ),
);
export const LOCAL_ACTION_TYPES = new Set(['copy', 'open_url', 'open_artifact']);
export const APPROVAL_REJECT_TARGET = 'dararur.approval.reject';

function actionKindOf(type: string, target: string, token: string): RichActionKind {
  if (APPROVAL_TARGETS.has(target)) return 'approval';
  if (STATE_TARGETS.has(target)) return 'state';
  if (JOB_TARGETS.has(target)) return 'job';
  if (PATCH_TARGETS.has(target)) return 'patch';
  if (LOCAL_ACTION_TYPES.has(type)) return 'local';
  if (token.startsWith('qzr:')) return 'server';
  return 'plain';
}

/** One action of a list at `position`; null for entries that are not objects. */
export function richActionOf(value: unknown, position: number): RichAction | null {
  const raw = asRecord(value);
  if (!raw) return null;
  const id = textOf(raw.id).trim();
  const type = textOf(raw.type).trim().toLowerCase();
  const target = textOf(raw.target).trim();
  const token = textOf(raw.callback_data).trim() || textOf(raw.transport_token).trim();
  const policy = objectOrEmpty(raw.policy);
  const kind = actionKindOf(type, target.toLowerCase(), token);
  const ownLabel = textOf(raw.label).trim();
  return {
    key: id || `${target || type || 'action'}-${position}`,
    id,
    type,
    label: ownLabel || id || type || 'action',
    ownLabel,
    target,
    args: objectOrEmpty(raw.args),
    confirm: typeof policy.confirm === 'boolean' ? policy.confirm : undefined,
    tone: textOf(policy.tone).trim().toLowerCase(),
    policy,
    token,
    kind,
    interactive: kind !== 'plain',
  };
}

/** The first eight actions of a list. */
export function richActionsOf(value: unknown): RichAction[] {
  if (!Array.isArray(value)) return [];
  const actions: RichAction[] = [];
  value.forEach((entry, index) => {
    const action = richActionOf(entry, index);
    if (action && actions.length < MAX_ACTIONS) actions.push(action);
  });
  return actions;
}

/** The body posted for an action: the token alone when it has one, else target, id, type, args and policy. */
export function richActionBody(action: RichAction): AnyRecord {
  if (action.token) return { callback_data: action.token, action_id: action.id, action_type: action.type };
  return {
    target: action.target,
    action_id: action.id,
    action_type: action.type,
    args: action.args,
    policy: action.policy,
  };
}

// ---- blocks and the rich object ------------------------------------------------------------------------------

export interface RichBlock {
  /** Position and id: unique within the object (view states and list keys). */
  key: string;
  id: string;
  /** Lower case. */
  type: string;
  /** `props.title`, else the block's `title`, else `props.label`, else the id, else the type. */
  title: string;
  /** The same without the id and type: blocks with a default title of their own use it. */
  ownTitle: string;
  /** `props` when it is an object, else the block itself. */
  fields: AnyRecord;
  /** The block as sent (text kinds read `text` from it when `props` has none). */
  raw: AnyRecord;
  actions: RichAction[];
}

export function richBlockOf(value: unknown, index: number): RichBlock | null {
  const raw = asRecord(value);
  if (!raw) return null;
  const props = asRecord(raw.props);
  const fields = props ?? raw;
  const id = textOf(raw.id).trim();
  const type = textOf(raw.type).trim().toLowerCase();
  const ownTitle = textAt(props, ['title']) || textAt(raw, ['title']) || textAt(props, ['label']);
  return {
    key: `${index}:${id}`,
    id,
    type,
    title: ownTitle || id || type,
    ownTitle,
    fields,
    raw,
    actions: richActionsOf(Array.isArray(raw.actions) ? raw.actions : props?.actions),
  };
}

export interface RichObject {
  schema: string;
  kind: string;
  blocks: RichBlock[];
  actions: RichAction[];
  meta: AnyRecord;
  fallback: AnyRecord;
  raw: AnyRecord;
}

export function richObjectOf(value: unknown): RichObject | null {
  const raw = asRecord(value);
  if (!raw) return null;
  const blocks = Array.isArray(raw.blocks) ? raw.blocks.flatMap((entry, index) => richBlockOf(entry, index) ?? []) : [];
  return {
    schema: textOf(raw.schema).trim(),
    kind: textOf(raw.kind).trim().toLowerCase(),
    blocks,
    actions: richActionsOf(raw.actions),
    meta: objectOrEmpty(raw.meta),
    fallback: objectOrEmpty(raw.fallback),
    raw,
  };
}

/** The schema is ours and there is at least one block. */
export function isRenderableRich(value: unknown): boolean {
  const raw = asRecord(value);
  return !!raw && raw.schema === RICH_SCHEMA && Array.isArray(raw.blocks) && raw.blocks.length > 0;
}

/** A candidate replacement of the rendered rich object: our schema and a `blocks` array. */
function isReplacementRich(value: unknown): value is AnyRecord {
  const raw = asRecord(value);
  return !!raw && raw.schema === RICH_SCHEMA && Array.isArray(raw.blocks);
}

// ---- the action endpoint's answer ----------------------------------------------------------------------------

export interface RichActionAnswer {
  /** False when the server refused the action. */
  ok: boolean;
  /** `notice`, else `message`, else `status`; '' when none. */
  statusText: string;
  /** The new view state of the block (`next_state.state`, else `edit_payload.state`), when not empty. */
  state: AnyRecord | null;
  /** A new rich object that replaces the rendered one. */
  rich: AnyRecord | null;
}

export function richActionAnswerOf(body: unknown): RichActionAnswer {
  const outer = objectOrEmpty(body);
  const source = isNonEmptyRecord(outer.data) ? outer.data : outer;
  const state = [valueAt(source, 'next_state.state'), valueAt(source, 'edit_payload.state')].find(isNonEmptyRecord);
  const rich = [
    source.rich,
    valueAt(source, 'edit_payload.rich'),
    valueAt(source, 'next_payload.rich'),
    valueAt(outer, 'data.rich'),
    valueAt(outer, 'data.edit_payload.rich'),
    outer.rich,
  ].find(isReplacementRich);
  return {
    ok: source.ok !== false,
    statusText: textAt(source, ['notice', 'message', 'status']),
    state: state ?? null,
    rich: rich ?? null,
  };
}
