// A long message text in parts of at most TEXT_CAP characters. A bubble renders the first part and, on demand,
// the others one per frame: every character costs linking, sanitising, layout and paint, and a message may be
// megabytes long. Each part is its own block, so laying out one never lays out the others again.

/** Characters of a message text rendered at once. */
export const TEXT_CAP = 6000;
/** A cut moves back to a line break found this close before the cap (the block boundary stands for it)… */
const LINE_REACH = 2000;
/** …else to a whitespace this close, so a word or an address stays whole. */
const WORD_REACH = 600;

const isWhitespace = (unit: number) => unit === 0x20 || unit === 0x09 || unit === 0x0d || unit === 0xa0;

/** The last index in [from, to) whose character `is`, else -1. */
function lastIndexIn(text: string, from: number, to: number, is: (unit: number) => boolean): number {
  for (let at = to - 1; at >= from; at -= 1) if (is(text.charCodeAt(at))) return at;
  return -1;
}

/** Where the part that starts at `start` ends, and where the next one starts (past the whitespace cut at). */
function cutAfter(text: string, start: number, html: boolean, cap: number): { end: number; next: number } {
  const limit = start + cap;
  const floor = (reach: number) => Math.max(start + 1, limit - reach);
  if (!html) {
    const line = lastIndexIn(text, floor(LINE_REACH), limit + 1, (unit) => unit === 0x0a);
    if (line >= 0) return { end: line, next: line + 1 };
  }
  const space = lastIndexIn(text, floor(WORD_REACH), limit + 1, (unit) => isWhitespace(unit) || unit === 0x0a);
  if (space >= 0) return html ? cutBeforeMarkup(text, start, space) : { end: space, next: space + 1 };
  let end = limit;
  const unit = text.charCodeAt(end - 1);
  if (unit >= 0xd800 && unit <= 0xdbff) end -= 1;
  return html ? cutBeforeMarkup(text, start, end) : { end, next: end };
}

/**
 * The cut moved back before a tag or a character reference it would split (the parser would drop or show half
 * of it); a tag that starts the part is kept whole however long it is.
 */
function cutBeforeMarkup(text: string, start: number, cut: number): { end: number; next: number } {
  let end = cut;
  const bracket = lastIndexIn(text, start, end, (unit) => unit === 0x3c || unit === 0x3e);
  if (bracket >= 0 && text.charCodeAt(bracket) === 0x3c) {
    const close = text.indexOf('>', end);
    end = bracket > start ? bracket : close < 0 ? text.length : close + 1;
  }
  const reference = lastIndexIn(
    text,
    Math.max(start, end - 32),
    end,
    (unit) => !/[#A-Za-z0-9]/.test(String.fromCharCode(unit)),
  );
  if (reference > start && text.charCodeAt(reference) === 0x26) end = reference;
  return { end, next: end };
}

/**
 * The text in parts: the whole text alone when it has at most `cap` characters. Parts of plain text end at a
 * line break (dropped: the next part starts on a new line) or a whitespace when one is near the cap; parts of
 * HTML never end inside a tag or a character reference (each part is parsed alone, its open elements closed).
 * No part splits a surrogate pair.
 */
export function textParts(text: string, html: boolean, cap = TEXT_CAP): string[] {
  const parts: string[] = [];
  let start = 0;
  while (text.length - start > cap) {
    const { end, next } = cutAfter(text, start, html, cap);
    parts.push(text.slice(start, end));
    start = next;
  }
  parts.push(text.slice(start));
  return parts;
}
