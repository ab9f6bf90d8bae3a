import { afterEach, describe, expect, it, vi } from 'vitest';
import { loadPageFonts, PAGE_FONTS_WAIT_MS } from './pageFonts';

function withFonts(load: (font: string, text: string) => Promise<unknown>) {
  Object.defineProperty(document, 'fonts', { value: { load: vi.fn(load) }, configurable: true });
  return document.fonts as unknown as { load: ReturnType<typeof vi.fn> };
}

afterEach(() => {
  Reflect.deleteProperty(document, 'fonts');
  vi.useRealTimers();
});

describe('loadPageFonts', () => {
  it('asks for the Inter faces of Latin and Cyrillic text', async () => {
    const fonts = withFonts(() => Promise.resolve([]));
    await loadPageFonts();
    const [font, text] = fonts.load.mock.calls[0] as [string, string];
    expect(font).toMatch(/\bInter$/);
    expect(text).toMatch(/[A-Za-z]/);
    expect(text).toMatch(/[А-Яа-я]/);
  });

  it.each([
    ['a failed load', () => Promise.reject(new Error('404'))],
    [
      'a throwing font set',
      () => {
        throw new SyntaxError('bad font');
      },
    ],
  ])('resolves after %s', async (_, load) => {
    withFonts(load);
    await expect(loadPageFonts()).resolves.toBeUndefined();
  });

  it('resolves without a font set', async () => {
    await expect(loadPageFonts()).resolves.toBeUndefined();
  });

  it('stops waiting for a load that never ends', async () => {
    vi.useFakeTimers();
    withFonts(() => new Promise(() => {}));
    let done = false;
    void loadPageFonts().then(() => (done = true));
    await vi.advanceTimersByTimeAsync(PAGE_FONTS_WAIT_MS - 1);
    expect(done).toBe(false);
    await vi.advanceTimersByTimeAsync(1);
    expect(done).toBe(true);
  });
});
