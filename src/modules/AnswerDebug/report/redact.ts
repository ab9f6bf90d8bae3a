// The report's redaction pass: values under secret-like keys and secret-like texts are replaced by a marker, and
// every replaced path is recorded. Objects come out with their keys sorted.

export interface Redaction {
  path: string;
  reason: string;
  value_type: string;
  value_length: number;
}

const TWO_WORD = ['api key', 'access key', 'refresh token', 'private key', 'client secret'].map((pair) => {
  const [a, b] = pair.split(' ');
  return `${a}[_-]?${b}`;
});
export const SECRET_KEY = new RegExp(
  ['token', 'secret', 'password', 'credential', 'authorization', 'cookie', ...TWO_WORD, 'bearer', 'jwt']
    .concat(['qz[_-]?session', 'session[_-]?token'])
    .join('|'),
  'i',
);

// "Bearer …", a JSON Web Token's header ({" in base64url is eyJ), 32+ hex digits, an AI-service key ("sk-…").
const SECRET_VALUE = /^(bearer\s|eyj[a-z0-9_-]*\.|[0-9a-f]{32,}|[a-z]{2}-[a-z0-9_-]{20,})/i;

export const isSecretKey = (key: string) => SECRET_KEY.test(key);
export const isSecretValue = (value: string) => SECRET_VALUE.test(value.trim());

function typeOf(value: unknown): string {
  if (value === null) return 'null';
  return Array.isArray(value) ? 'array' : typeof value;
}

function sizeOf(value: unknown): number {
  if (typeof value === 'string' || Array.isArray(value)) return value.length;
  if (value && typeof value === 'object') return Object.keys(value).length;
  return 0;
}

function marker(value: unknown): string {
  if (typeof value === 'string') return `[redacted:${value.length} chars]`;
  if (Array.isArray(value)) return `[redacted:array:${value.length}]`;
  if (value && typeof value === 'object') return `[redacted:object:${Object.keys(value).length} keys]`;
  return '[redacted]';
}

const pathText = (path: (string | number)[]) => path.map(String).join('.');

function plainValue(value: unknown): unknown {
  if (typeof value === 'bigint') return value.toString();
  if (typeof value === 'number' && Number.isInteger(value) && !Number.isSafeInteger(value)) return String(value);
  if (value instanceof Date) return Number.isNaN(value.getTime()) ? String(value) : value.toISOString();
  if (value instanceof Error) return { name: value.name, message: value.message, stack: value.stack ?? '' };
  try {
    const round = JSON.stringify(value);
    return round === undefined ? null : JSON.parse(round);
  } catch {
    return String(value);
  }
}

/**
 * The redacted copy of a value, recording into `out`. `settled` names paths already redacted (their values are
 * markers), which are copied with their keys sorted but not checked again.
 */
export function redactValue(
  value: unknown,
  out: Redaction[],
  settled: (path: string) => boolean = () => false,
): unknown {
  const seen = new Set<object>();
  const walk = (node: unknown, at: (string | number)[], done: boolean): unknown => {
    const key = at.length ? at[at.length - 1] : '';
    if (!done && typeof key === 'string' && key && isSecretKey(key) && node !== undefined) {
      out.push({ path: pathText(at), reason: 'secret_like_key', value_type: typeOf(node), value_length: sizeOf(node) });
      return marker(node);
    }
    if (typeof node === 'string') {
      if (!done && isSecretValue(node)) {
        out.push({ path: pathText(at), reason: 'secret_like_value', value_type: 'string', value_length: node.length });
        return marker(node);
      }
      return node;
    }
    if (node instanceof Date || node instanceof Error) return plainValue(node);
    if (Array.isArray(node) || (node && typeof node === 'object')) {
      if (seen.has(node)) return '[circular]';
      seen.add(node);
      let result: unknown;
      if (Array.isArray(node)) result = node.map((item, index) => walk(item, [...at, index], done));
      else {
        const record = node as Record<string, unknown>;
        const rebuilt = Object.create(null) as Record<string, unknown>;
        for (const name of Object.keys(record).sort()) {
          if (record[name] === undefined) continue;
          const next = [...at, name];
          rebuilt[name] = walk(record[name], next, done || settled(pathText(next)));
        }
        result = { ...rebuilt };
      }
      seen.delete(node);
      return result;
    }
    return plainValue(node);
  };
  return walk(value, [], false);
}
