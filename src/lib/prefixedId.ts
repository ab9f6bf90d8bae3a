// Ids for client-made records: the prefix, ":" and a random UUID, else the time in base 36 and ten random
// base-36 characters where no UUID source exists.
function randomTail(): string {
  let tail = '';
  while (tail.length < 10) tail += Math.floor(Math.random() * 36).toString(36);
  return tail;
}

export function newPrefixedId(prefix: string): string {
  try {
    if (typeof crypto !== 'undefined' && typeof crypto.randomUUID === 'function') {
      return `${prefix}:${crypto.randomUUID()}`;
    }
  } catch {
    // falls through to the time-based form
  }
  return `${prefix}:${Date.now().toString(36)}:${randomTail()}`;
}
