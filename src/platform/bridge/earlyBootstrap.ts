// The shell's bootstrap record asked for by the first-paint script (the start paint needs it before the page's
// script runs): the boot takes that answer instead of asking again.
const EARLY_KEY = '__DEZAVU_EARLY_BOOTSTRAP__';

type Holder = Record<typeof EARLY_KEY, Promise<unknown> | undefined>;

export function shareEarlyBootstrap(answer: Promise<unknown>): void {
  // Answered later by the boot; a rejection is handled there.
  answer.catch(() => undefined);
  Object.defineProperty(window, EARLY_KEY, { value: answer, configurable: true, enumerable: false });
}

/** The early answer, once; null when there was none. */
export function takeEarlyBootstrap(): Promise<unknown> | null {
  if (typeof window === 'undefined') return null;
  const answer = (window as unknown as Holder)[EARLY_KEY];
  if (!answer) return null;
  delete (window as unknown as Partial<Holder>)[EARLY_KEY];
  return answer;
}
