// Autofill rules of a select: on a pick each rule writes one value somewhere in the form.
import { asRecord, type AnyRecord } from '../../../../lib/object';
import type { FormNode } from './document';
import type { PathSegment, ValuePath } from './values';

export interface AutofillRule {
  target: string;
  source: string;
  hasValue: boolean;
  value: unknown;
  clearWhenEmpty: boolean;
}

export function autofillRules(node: FormNode): AutofillRule[] {
  if (!Array.isArray(node.props.autofill)) return [];
  const rules: AutofillRule[] = [];
  for (const item of node.props.autofill) {
    const rule = asRecord(item);
    if (!rule) continue;
    const target = [rule.to, rule.target].find((text) => typeof text === 'string' && text.trim() !== '');
    if (typeof target !== 'string') continue;
    const source = [rule.from, rule.source].find((text) => typeof text === 'string');
    rules.push({
      target: target.trim(),
      source: typeof source === 'string' ? source.trim() : '',
      hasValue: Object.prototype.hasOwnProperty.call(rule, 'value'),
      value: rule.value,
      clearWhenEmpty: rule.clearWhenEmpty !== false,
    });
  }
  return rules;
}

/** The target's value path: relative to the select's parent, or absolute when it starts with "/". */
export function autofillTargetPath(target: string, parentPath: ValuePath): PathSegment[] {
  const absolute = target.startsWith('/');
  const pieces = target.includes('/') ? target.split('/') : target.split('.');
  const path: PathSegment[] = absolute ? [] : [...parentPath];
  for (const piece of pieces) {
    const segment = piece.trim();
    if (segment === '' || segment === '.') continue;
    if (segment === '..') {
      path.pop();
      continue;
    }
    path.push(/^\d+$/.test(segment) ? Number(segment) : segment);
  }
  return path;
}

function dotted(source: unknown, path: string): unknown {
  let node: unknown = source;
  for (const key of path.split('.')) {
    const record = asRecord(node);
    if (!record || !Object.prototype.hasOwnProperty.call(record, key)) return undefined;
    node = record[key];
  }
  return node;
}

function optionValue(option: AnyRecord, source: string): unknown {
  const lower = source.toLowerCase();
  if (lower === '' || lower === 'id' || lower === 'value') return option.id ?? option.value;
  if (lower === 'label' || lower === 'text') return option.label ?? option.text;
  const direct = dotted(option, source);
  if (direct !== undefined) return direct;
  return dotted(option.meta, source.startsWith('meta.') ? source.slice(5) : source);
}

export interface AutofillWrite {
  path: PathSegment[];
  value: unknown;
}

/**
 * The writes of a pick. `picked` is the option picked (a single select) or the new selection (a multiple one,
 * whose last option counts); null or an empty list is a pick of no option.
 */
export function autofillWrites(node: FormNode, fieldPath: ValuePath, picked: unknown): AutofillWrite[] {
  const option = asRecord(Array.isArray(picked) ? picked[picked.length - 1] : picked);
  const parent = fieldPath.slice(0, -1);
  const writes: AutofillWrite[] = [];
  for (const rule of autofillRules(node)) {
    const path = autofillTargetPath(rule.target, parent);
    if (path.length === 0) continue;
    if (rule.hasValue) {
      writes.push({ path, value: rule.value });
    } else if (option) {
      const value = optionValue(option, rule.source);
      writes.push({ path, value: value === undefined ? null : value });
    } else if (rule.clearWhenEmpty) {
      writes.push({ path, value: null });
    }
  }
  return writes;
}
