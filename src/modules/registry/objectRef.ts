// Object references of message objects: an optional "@OBJECT:" prefix (any case), a type code, a colon and a
// token.
export interface ObjectRef {
  /** Upper-cased type code. */
  type: string;
  /** Trimmed, never empty. */
  token: string;
}

const PREFIX = '@object:';
const TYPE_CODE = /^[A-Z][A-Z0-9_]{0,63}$/;

export function parseObjectRef(value: unknown): ObjectRef | null {
  if (typeof value !== 'string') return null;
  let text = value;
  if (text.slice(0, PREFIX.length).toLowerCase() === PREFIX) text = text.slice(PREFIX.length);
  const colon = text.indexOf(':');
  if (colon < 0) return null;
  const type = text.slice(0, colon).trim().toUpperCase();
  const token = text.slice(colon + 1).trim();
  if (!TYPE_CODE.test(type) || !token) return null;
  return { type, token };
}
