// Template expressions: "{{ path }}" alone gives the value found there, inside longer text its text.
import { asRecord } from '../../../../lib/object';

const WHOLE = /^\{\{\s*([A-Za-z0-9_.-]+)\s*\}\}$/;
const PART = /\{\{\s*([A-Za-z0-9_.-]+)\s*\}\}/g;

function lookup(scope: unknown, path: string): unknown {
  let node: unknown = scope;
  for (const key of path.split('.')) {
    if (Array.isArray(node) && /^\d+$/.test(key)) {
      node = node[Number(key)];
      continue;
    }
    const record = asRecord(node);
    if (!record || !Object.prototype.hasOwnProperty.call(record, key)) return undefined;
    node = record[key];
  }
  return node;
}

function asText(value: unknown): string {
  if (value === null || value === undefined) return '';
  return typeof value === 'object' ? JSON.stringify(value) : String(value);
}

export function resolveTemplate(value: unknown, scope: unknown): unknown {
  if (typeof value === 'string') {
    const whole = WHOLE.exec(value);
    if (whole) return lookup(scope, whole[1]);
    return value.replace(PART, (_match, path: string) => asText(lookup(scope, path)));
  }
  if (Array.isArray(value)) return value.map((item) => resolveTemplate(item, scope));
  const record = asRecord(value);
  if (record) {
    const result: Record<string, unknown> = {};
    for (const [key, item] of Object.entries(record)) result[key] = resolveTemplate(item, scope);
    return result;
  }
  return value;
}
