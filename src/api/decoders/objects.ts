// Object records of the object API: resolved objects (the resolve answer), the directory's types and objects,
// and drag payloads (from drag data and from messages of other windows). Nothing here throws on malformed data.
import { asRecord, objectOrEmpty, type AnyRecord } from '../../lib/object';
import { emptyDict, isReservedKey, type Dict } from '../../lib/dict';
import {
  buildObjectReference,
  normalizeObjectViewMode,
  parseObjectReference,
  type ObjectViewMode,
} from './objectReference';

export const NOT_FOUND_ERROR = 'Object not found';
export const NOT_FOUND_CODE = 'QZ_NOT_FOUND';

export interface ObjectError {
  err: string;
  err_code: string;
}

export interface ResolvedObject {
  uuid: string;
  type_code: string;
  token: string;
  params: Dict<string>;
  data: AnyRecord;
  view_mode: ObjectViewMode;
  /** `type` "card" when the backend sends none; "template" names a view template. */
  view: AnyRecord & { type: string };
  type: { title: string; code: string };
  view_raw: AnyRecord;
  access: AnyRecord | null;
  error: ObjectError | null;
  fields_meta: unknown;
  field_types_index: unknown;
}

export interface ObjectDragPayload {
  type_code: string;
  uuid: string;
  token: string;
  view_mode: string;
}

const text = (value: unknown): string => (typeof value === 'string' ? value : '');
const trimmed = (value: unknown): string => (typeof value === 'string' ? value.trim() : '');

function paramsOf(value: unknown): Dict<string> {
  const params = emptyDict<string>();
  for (const [key, entry] of Object.entries(objectOrEmpty(value))) {
    if (isReservedKey(key)) continue;
    if (typeof entry === 'string' || typeof entry === 'number' || typeof entry === 'boolean')
      params[key] = String(entry);
  }
  return params;
}

function errorOf(value: unknown): ObjectError | null {
  const record = asRecord(value);
  if (!record) return null;
  const err = text(record.err) || text(record.message);
  if (!err) return null;
  return { err, err_code: text(record.err_code) };
}

/** One object of the resolve answer, or null when it is no object. */
export function resolvedObjectOf(value: unknown, requestedMode: ObjectViewMode): ResolvedObject | null {
  const record = asRecord(value);
  if (!record) return null;
  const typeCode = trimmed(record.type_code) || 'UNKNOWN';
  const token = trimmed(record.token);
  const params = paramsOf(record.params);
  const uuid = trimmed(record.uuid) || buildObjectReference(typeCode, token, Object.entries(params));
  const view = objectOrEmpty(record.view);
  const type = objectOrEmpty(record.type);
  return {
    uuid,
    type_code: typeCode,
    token,
    params,
    data: objectOrEmpty(record.data),
    view_mode: record.view_mode === undefined ? requestedMode : normalizeObjectViewMode(record.view_mode),
    view: { ...view, type: trimmed(view.type) || 'card' },
    type: { title: text(type.title), code: text(type.code) },
    view_raw: objectOrEmpty(record.view_raw),
    access: asRecord(record.access),
    error: errorOf(record.error),
    fields_meta: record.fields_meta ?? null,
    field_types_index: record.field_types_index ?? null,
  };
}

/** The answer's `objects` (also under `data`), decoded; anything else is an empty list. */
export function resolveAnswerOf(body: unknown, requestedMode: ObjectViewMode): ResolvedObject[] {
  const record = objectOrEmpty(body);
  const list = Array.isArray(record.objects) ? record.objects : objectOrEmpty(record.data).objects;
  if (!Array.isArray(list)) return [];
  return list.flatMap((entry: unknown) => resolvedObjectOf(entry, requestedMode) ?? []);
}

/** What the cache keeps for a reference the backend did not return. */
export function notFoundObject(reference: string, mode: ObjectViewMode): ResolvedObject {
  const parsed = parseObjectReference(reference);
  return {
    uuid: reference,
    type_code: parsed?.typeCode ?? 'UNKNOWN',
    token: parsed?.token ?? '',
    params: parsed?.params ?? emptyDict(),
    data: {},
    view_mode: mode,
    view: { type: 'card' },
    type: { title: '', code: '' },
    view_raw: {},
    access: null,
    error: { err: NOT_FOUND_ERROR, err_code: NOT_FOUND_CODE },
    fields_meta: null,
    field_types_index: null,
  };
}

// ---- drag payloads -------------------------------------------------------------------------------------------

const MAX_PAYLOAD_TEXT = 2048;

/** A payload record from drag data or another window: `type_code` and `uuid` required, texts only. */
export function dragPayloadOf(value: unknown): ObjectDragPayload | null {
  const record = asRecord(value);
  if (!record) return null;
  const typeCode = trimmed(record.type_code);
  const uuid = trimmed(record.uuid);
  if (!typeCode || !uuid || typeCode.length > MAX_PAYLOAD_TEXT || uuid.length > MAX_PAYLOAD_TEXT) return null;
  const token = typeof record.token === 'string' ? record.token.slice(0, MAX_PAYLOAD_TEXT) : '';
  return { type_code: typeCode, uuid, token, view_mode: trimmed(record.view_mode).slice(0, 32) || 'compact' };
}

/** The payload of a reference text dropped as plain text. */
export function dragPayloadOfReference(value: unknown): ObjectDragPayload | null {
  const parsed = parseObjectReference(value);
  if (!parsed || parsed.raw.length > MAX_PAYLOAD_TEXT) return null;
  return { type_code: parsed.typeCode, uuid: parsed.raw, token: parsed.token, view_mode: 'compact' };
}

export type DragAnnouncement =
  { type: 'start'; originId: string; payload: ObjectDragPayload } | { type: 'end'; originId: string };

/** A message of the cross-window drag channel, or null when it is not one. */
export function dragAnnouncementOf(value: unknown): DragAnnouncement | null {
  const record = asRecord(value);
  if (!record) return null;
  const originId = trimmed(record.originId);
  if (!originId || originId.length > 128) return null;
  if (record.type === 'end') return { type: 'end', originId };
  if (record.type !== 'start') return null;
  const payload = dragPayloadOf(record.payload);
  return payload ? { type: 'start', originId, payload } : null;
}

// ---- the directory -------------------------------------------------------------------------------------------

export interface DirectoryType {
  type_code: string;
  title: string;
  description: string;
  icon: string;
}

export interface DirectoryGroup {
  code: string;
  title: string;
  items: DirectoryType[];
}

export interface DirectoryItem {
  uuid: string;
  type_code: string;
  token: string;
  title: string;
  subtitle: string;
  path: string;
  description: string;
  image: string;
  icon: string;
}

function directoryTypeOf(value: unknown): DirectoryType | null {
  const record = asRecord(value);
  const typeCode = trimmed(record?.type_code) || trimmed(record?.code);
  if (!record || !typeCode) return null;
  return {
    type_code: typeCode,
    title: trimmed(record.title) || typeCode,
    description: text(record.description),
    icon: text(record.icon),
  };
}

/** The types answer's groups; null when it is no success or has no groups. */
export function directoryGroupsOf(body: unknown): DirectoryGroup[] | null {
  const record = objectOrEmpty(body);
  if (record.success !== true || !Array.isArray(record.groups)) return null;
  const groups = record.groups.flatMap((entry: unknown) => {
    const group = asRecord(entry);
    if (!group) return [];
    const list = Array.isArray(group.items) ? group.items : Array.isArray(group.types) ? group.types : [];
    const items = list.flatMap((item: unknown) => directoryTypeOf(item) ?? []);
    const code = trimmed(group.code);
    return items.length > 0 ? [{ code, title: trimmed(group.title) || code, items }] : [];
  });
  return groups;
}

/** The objects answer's items; null when it is no success or has no items. */
export function directoryItemsOf(body: unknown): DirectoryItem[] | null {
  const record = objectOrEmpty(body);
  if (record.success !== true || !Array.isArray(record.items)) return null;
  return record.items.flatMap((entry: unknown) => {
    const item = asRecord(entry);
    const uuid = trimmed(item?.uuid);
    if (!item || !uuid) return [];
    return [
      {
        uuid,
        type_code: trimmed(item.type_code),
        token: text(item.token),
        title: text(item.title),
        subtitle: text(item.subtitle),
        path: text(item.path),
        description: text(item.description),
        image: text(item.image),
        icon: text(item.icon),
      },
    ];
  });
}
