// The relation parameters of an embedded table: defaults, inherited and extra parameters, then the mappings.
import { asRecord, type AnyRecord } from '../../../../lib/object';
import type { TableSettings } from '../form/blockSettings';
import { resolveTemplate } from '../form/templates';
import { getAt, type FormValues, type ValuePath } from '../form/values';
import { valueAtKey } from '../record/recordLogic';

const SCOPES = new Set(['values', 'record', 'form', 'table', 'params', 'ctx']);
const has = (record: AnyRecord, key: string) => Object.prototype.hasOwnProperty.call(record, key);
const empty = (value: unknown) => value === null || value === undefined || value === '';

function dotted(source: unknown, path: string): unknown {
  let node: unknown = source;
  for (const part of path.split('.')) {
    if (Array.isArray(node) && /^\d+$/.test(part)) {
      node = node[Number(part)];
      continue;
    }
    const record = asRecord(node);
    if (!record || !has(record, part)) return undefined;
    node = record[part];
  }
  return node;
}

export interface RelationInput {
  settings: TableSettings;
  values: FormValues;
  ctx: AnyRecord;
  /** The enclosing value path of the block. */
  path: ValuePath;
}

export function relationParams({ settings, values, ctx, path }: RelationInput): {
  params: AnyRecord;
  lockedKeys: string[];
  waiting: boolean;
} {
  const form = asRecord(ctx.form) ?? {};
  const table = asRecord(ctx.table) ?? {};
  const merged: AnyRecord = {
    ...(asRecord(table.params) ?? {}),
    ...(asRecord(table.openParams) ?? {}),
    ...(asRecord(form.params) ?? {}),
    ...(asRecord(ctx.params) ?? {}),
  };
  const scope: AnyRecord = { values, record: asRecord(form.record) ?? {}, form, table, params: merged, ctx };
  const params: AnyRecord = {};
  for (const [key, value] of Object.entries(settings.params.defaults)) params[key] = resolveTemplate(value, scope);
  if (settings.params.inherit.includes('*')) Object.assign(params, merged);
  else {
    for (const name of settings.params.inherit) {
      const value = has(merged, name) ? merged[name] : dotted(merged, name);
      if (value !== undefined) params[name] = value;
    }
  }
  for (const [key, value] of Object.entries(settings.params.extra)) params[key] = resolveTemplate(value, scope);
  const locked: string[] = [];
  let waiting = false;
  for (const mapping of settings.relation.mappings) {
    let value: unknown;
    if (mapping.literal) value = mapping.literal.value;
    else if (mapping.value && !mapping.parent && !mapping.source) value = resolveTemplate(mapping.value.value, scope);
    else {
      const valueText = typeof mapping.value?.value === 'string' ? mapping.value.value.trim() : '';
      const where = mapping.parent || mapping.source || valueText || mapping.param;
      const head = where.split('.')[0];
      if (SCOPES.has(head)) value = dotted(scope, where);
      else {
        value = getAt(values, [...path, ...where.split('.')]);
        if (value === undefined) value = has(merged, where) ? merged[where] : dotted(merged, where);
        if (value === undefined) value = dotted(values, where);
        if (value === undefined) value = dotted(scope.record, where);
        if (value === undefined) value = valueAtKey(form.record, where);
      }
    }
    if (!empty(value)) params[mapping.param] = value;
    if (!locked.includes(mapping.param)) locked.push(mapping.param);
    if ((settings.relation.required || mapping.required) && empty(params[mapping.param])) waiting = true;
  }
  return { params, lockedKeys: locked, waiting };
}
