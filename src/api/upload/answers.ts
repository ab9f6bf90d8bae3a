// Reading upload answers: records, group ids and lists, in the forms the backend sends them.

export type Answer = Record<string, unknown>;

export function asAnswer(value: unknown): Answer | null {
  return typeof value === 'object' && value !== null && !Array.isArray(value) ? (value as Answer) : null;
}

/** The answer body of a request; a `success: false` answer arrives as the client's failure with its `payload`. */
export async function answerOf(request: Promise<unknown>): Promise<Answer> {
  try {
    return asAnswer(await request) ?? {};
  } catch (error) {
    const payload = asAnswer(asAnswer(error)?.payload);
    if (payload) return payload;
    throw error;
  }
}

export function positiveId(value: unknown): number {
  const number = typeof value === 'string' && value.trim() ? Number(value) : value;
  return typeof number === 'number' && Number.isInteger(number) && number > 0 ? number : 0;
}

/** The first positive id among the values, else 0. */
export function firstPositiveId(...values: unknown[]): number {
  for (const value of values) {
    const id = positiveId(value);
    if (id > 0) return id;
  }
  return 0;
}

export function listOf(value: unknown): unknown[] {
  return Array.isArray(value) ? value : [];
}

export function textOf(value: unknown): string {
  return typeof value === 'string' ? value.trim() : '';
}

/** A finite number of bytes of at least 0, else null. */
export function byteOffset(value: unknown): number | null {
  return typeof value === 'number' && Number.isFinite(value) && value >= 0 ? Math.floor(value) : null;
}
