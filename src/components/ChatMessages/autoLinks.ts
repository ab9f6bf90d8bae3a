// Finds the automatic links of a text in one pass. The rules are those of one regular expression with five
// alternatives tried in order at each position (e-mail, address with a scheme, "www.", bare domain, phone):
//   e-mail       [LN._%+-]+ "@" (label ".")+ L{2,24}
//   scheme       "http://" or "https://", then characters up to a stop
//   www          "www.", then characters up to a stop
//   bare domain  not after [LN_@.-]: (label ".")+ L{2,24}, then optionally [/?#] and characters up to a stop
//   phone        not after LN: "+" digit [digit, no-break space, space, ()-]{8,20} digit
// where a label is a run of letters, digits and hyphens that starts and ends with a letter or digit, L is any
// letter, N any number, and a stop is whitespace, <, >, «, », “, ” or ". Written as a pattern, the nested
// quantifiers backtrack over a long word once per position; here every run is measured once and remembered, so
// the cost grows with the length of the text, not its square. Positions step by code points.

const LETTER = 1;
const NUMBER = 2;
const SPACE = 4;
const KNOWN = 8;
const LN = LETTER | NUMBER;

const DOT = 0x2e;
const AT = 0x40;
const HYPHEN = 0x2d;
const PLUS = 0x2b;
const NBSP = 0xa0;

const bmpClasses = new Uint8Array(0x10000);
const astralClasses = new Map<number, number>();

function classify(codePoint: number): number {
  const char = String.fromCodePoint(codePoint);
  return (
    KNOWN | (/\p{L}/u.test(char) ? LETTER : 0) | (/\p{N}/u.test(char) ? NUMBER : 0) | (/\s/u.test(char) ? SPACE : 0)
  );
}

function classOf(codePoint: number): number {
  if (codePoint < 0x10000) {
    let known = bmpClasses[codePoint];
    if (!known) bmpClasses[codePoint] = known = classify(codePoint);
    return known;
  }
  let known = astralClasses.get(codePoint);
  if (known === undefined) astralClasses.set(codePoint, (known = classify(codePoint)));
  return known;
}

const STOP_CHARS = new Set([0x3c, 0x3e, 0xab, 0xbb, 0x201c, 0x201d, 0x22]);
const LOCAL_CHARS = new Set([DOT, 0x5f, 0x25, PLUS, HYPHEN]);
const BEFORE_DOMAIN = new Set([0x5f, AT, DOT, HYPHEN]);
const PATH_START = new Set([0x2f, 0x3f, 0x23]);
const PHONE_CHARS = new Set([NBSP, 0x20, 0x28, 0x29, HYPHEN]);

const isLetterOrNumber = (codePoint: number) => (classOf(codePoint) & LN) !== 0;
const isLocal = (codePoint: number) => isLetterOrNumber(codePoint) || LOCAL_CHARS.has(codePoint);
const isLabel = (codePoint: number) => isLetterOrNumber(codePoint) || codePoint === HYPHEN;
const isStop = (codePoint: number) => (classOf(codePoint) & SPACE) !== 0 || STOP_CHARS.has(codePoint);
const isDigit = (unit: number) => unit >= 0x30 && unit <= 0x39;
const isPhone = (unit: number) => isDigit(unit) || PHONE_CHARS.has(unit);
const width = (codePoint: number) => (codePoint > 0xffff ? 2 : 1);

/** One automatic link: [index, end) of the text, and which alternative found it (1 to 5, in the order above). */
export interface AutoLinkMatch {
  index: number;
  end: number;
  kind: number;
}

/** A run of one character class: from `start` (or any position after it) the run ends at `end`. */
interface Run {
  start: number;
  end: number;
}

export class AutoLinkScanner {
  private readonly localRun: Run = { start: 0, end: 0 };
  private readonly openRun: Run = { start: 0, end: 0 };
  private domainAfter = -1;
  private domainEndAfter = -1;

  constructor(private readonly text: string) {}

  private at(index: number): number {
    return this.text.codePointAt(index) ?? -1;
  }

  private before(index: number): number {
    if (index <= 0) return -1;
    const low = this.text.charCodeAt(index - 1);
    if (index >= 2 && low >= 0xdc00 && low <= 0xdfff) {
      const high = this.text.charCodeAt(index - 2);
      if (high >= 0xd800 && high <= 0xdbff) return this.at(index - 2);
    }
    return low;
  }

  private runEnd(from: number, inRun: (codePoint: number) => boolean): number {
    let index = from;
    while (index < this.text.length) {
      const codePoint = this.at(index);
      if (!inRun(codePoint)) break;
      index += width(codePoint);
    }
    return index;
  }

  private cachedRunEnd(run: Run, from: number, inRun: (codePoint: number) => boolean): number {
    if (from < run.start || from >= run.end) {
      run.start = from;
      run.end = this.runEnd(from, inRun);
    }
    return run.end;
  }

  /** Where the characters up to a stop end, from `from`. */
  private openEnd(from: number): number {
    return this.cachedRunEnd(this.openRun, from, (codePoint) => !isStop(codePoint));
  }

  /**
   * Labels followed by dots from `start`, then a final label of 2 to 24 letters: answers the end of those letters
   * for the most labels that allow it, or -1.
   */
  private domainEnd(start: number): number {
    let best = -1;
    let label = start;
    while (label < this.text.length && isLetterOrNumber(this.at(label))) {
      let index = label;
      let last = -1;
      while (index < this.text.length) {
        const codePoint = this.at(index);
        if (!isLabel(codePoint)) break;
        last = codePoint;
        index += width(codePoint);
      }
      if (this.text.charCodeAt(index) !== DOT || last === HYPHEN) break;
      const next = index + 1;
      let letters = 0;
      let end = next;
      while (letters < 24 && end < this.text.length) {
        const codePoint = this.at(end);
        if (!(classOf(codePoint) & LETTER)) break;
        letters += 1;
        end += width(codePoint);
      }
      if (letters >= 2) best = end;
      label = next;
    }
    return best;
  }

  private email(index: number): number {
    if (!isLocal(this.at(index))) return -1;
    const at = this.cachedRunEnd(this.localRun, index, isLocal);
    if (this.text.charCodeAt(at) !== AT) return -1;
    if (this.domainAfter !== at) {
      this.domainAfter = at;
      this.domainEndAfter = this.domainEnd(at + 1);
    }
    return this.domainEndAfter;
  }

  private withScheme(index: number): number {
    const text = this.text;
    let rest = -1;
    if (text.startsWith('https://', index)) rest = index + 8;
    else if (text.startsWith('http://', index)) rest = index + 7;
    else if (text.startsWith('www.', index)) rest = index + 4;
    if (rest < 0 || rest >= text.length || isStop(this.at(rest))) return -1;
    return this.openEnd(rest);
  }

  private bareDomain(index: number): number {
    const previous = this.before(index);
    if (previous >= 0 && (isLetterOrNumber(previous) || BEFORE_DOMAIN.has(previous))) return -1;
    const end = this.domainEnd(index);
    if (end < 0 || !PATH_START.has(this.text.charCodeAt(end))) return end;
    return this.openEnd(end);
  }

  private phone(index: number): number {
    const text = this.text;
    if (text.charCodeAt(index) !== PLUS || !isDigit(text.charCodeAt(index + 1))) return -1;
    const previous = this.before(index);
    if (previous >= 0 && isLetterOrNumber(previous)) return -1;
    let run = 0;
    while (run < 21 && isPhone(text.charCodeAt(index + 2 + run))) run += 1;
    for (let middle = Math.min(run, 20); middle >= 8; middle -= 1) {
      if (isDigit(text.charCodeAt(index + 2 + middle))) return index + 3 + middle;
    }
    return -1;
  }

  /** The first match at or after `from`, or null. */
  next(from: number): AutoLinkMatch | null {
    const text = this.text;
    for (let index = from; index < text.length;) {
      const codePoint = this.at(index);
      const email = this.email(index);
      if (email >= 0) return { index, end: email, kind: 1 };
      if (codePoint === 0x68 || codePoint === 0x77) {
        const end = this.withScheme(index);
        if (end >= 0) return { index, end, kind: codePoint === 0x68 ? 2 : 3 };
      }
      if (isLetterOrNumber(codePoint)) {
        const end = this.bareDomain(index);
        if (end >= 0) return { index, end, kind: 4 };
      }
      if (codePoint === PLUS) {
        const end = this.phone(index);
        if (end >= 0) return { index, end, kind: 5 };
      }
      index += width(codePoint);
    }
    return null;
  }
}
