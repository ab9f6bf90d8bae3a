// The shared types of record mode.
import type { MutableRefObject, RefObject } from 'react';
import type { AnyRecord } from '../../../../lib/object';
import type { RecordBlock } from '../form/recordBlock';
import type { FieldError } from '../form/values';
import type { RequestOptions, JsonResult } from '../backend/formApi';
import type { FormRuntimeHandle } from '../runtime/FormRuntime';
import type { RuntimeAccessSession } from '../runtime/tableApi';
import { valueAtKey } from './recordLogic';

export type CrudAction = 'fetch' | 'create' | 'save' | 'delete' | 'action';
export interface CrudEvent {
  action: CrudAction;
  params: AnyRecord;
  payload?: unknown;
  data?: unknown;
  status?: number;
  json?: unknown;
  error?: string;
}
export interface CrudResult {
  ok: boolean;
  action: CrudAction;
  data?: unknown;
  error?: string;
  status?: number;
  json?: unknown;
}
export interface CrudCallbacks {
  onFetched?: (event: CrudEvent) => void;
  onCreated?: (event: CrudEvent) => void;
  onSaved?: (event: CrudEvent) => void;
  onDeleted?: (event: CrudEvent) => void;
  onError?: (event: CrudEvent) => void;
}
export interface RecordCrudInput extends CrudCallbacks {
  block: RecordBlock;
  openParams?: AnyRecord;
  openMode?: 'auto' | 'edit' | 'create';
  initialRecord?: unknown;
  ctx: AnyRecord;
  preservedKeys: string[];
  session?: RuntimeAccessSession | null;
  runtime: RefObject<FormRuntimeHandle | null>;
  notice: (errors: FieldError[]) => string;
}

/** What the parts of record mode share: the settings, the latest input, the parameters and record setters. */
export interface CrudCore {
  block: RecordBlock;
  options: RequestOptions;
  latest: MutableRefObject<RecordCrudInput>;
  paramsRef: MutableRefObject<AnyRecord>;
  setParams: (next: AnyRecord) => void;
  setRecord: (next: unknown) => void;
  skipNext: MutableRefObject<boolean>;
  suppressNext: MutableRefObject<boolean>;
  fail: (
    action: CrudAction,
    result: JsonResult & { ok: false },
    extra?: Partial<CrudEvent>,
    text?: string,
  ) => CrudResult;
}

export const BUSY = 'busy';

/** The key values as a query; null when one is missing. */
export function keyQuery(params: AnyRecord, keyPaths: string[]): AnyRecord | null {
  const query: AnyRecord = {};
  for (const path of keyPaths) {
    const value = valueAtKey(params, path);
    if (value === null || value === undefined || (typeof value === 'string' && value.trim() === '')) return null;
    query[path] = value;
  }
  return query;
}
