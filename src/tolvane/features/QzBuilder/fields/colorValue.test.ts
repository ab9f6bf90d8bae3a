import { formatColor, hexText, hsvToRgb, normalizeColor, parseColor, parseRgbText, rgbToHsv } from './colorValue';
import { cleanRecentColors, withRecentColor } from './recentColors';

describe('colour reading and writing', () => {
  it.each([
    ['0097a780', 'rgba(0,151,167,0.5)', '#0097a780'],
    ['#ABC', '#aabbcc', '#aabbcc'],
    ['  #00FF00  ', '#00ff00', '#00ff00'],
    ['rgb(300, -4, 12)', '#ff000c', '#ff000c'],
    ['rgba(10 20 30 / 0.25)', 'rgba(10,20,30,0.25)', '#0a141e40'],
    ['RGBA(1,2,3,7)', '#010203', '#010203'],
    ['rgb(1.5, 2, 3)', null, null],
    ['rgb(1, 2)', null, null],
    ['#abcd', null, null],
    ['#abcdef123', null, null],
    ['', null, null],
    ['teal', null, null],
  ])('%s → %s (text field %s)', (text, reported, shown) => {
    expect(normalizeColor(text)).toBe(reported);
    const color = parseColor(text);
    expect(color ? hexText(color) : null).toBe(shown);
  });

  it('the RGB field takes channels and an optional alpha separated by commas or blanks', () => {
    expect(parseRgbText('0, 151 167')).toEqual({ r: 0, g: 151, b: 167, a: 1 });
    expect(parseRgbText('0,151,167,0.5')?.a).toBe(0.5);
    expect(parseRgbText('0,151')).toBeNull();
  });

  it('HSV round trip keeps the channels (teal, white, black, a pure hue)', () => {
    for (const color of [
      { r: 0, g: 151, b: 167, a: 1 },
      { r: 255, g: 255, b: 255, a: 1 },
      { r: 0, g: 0, b: 0, a: 0.5 },
      { r: 255, g: 0, b: 255, a: 1 },
    ]) {
      const back = hsvToRgb(rgbToHsv(color));
      // Hue in whole degrees moves a channel by at most one step.
      for (const key of ['r', 'g', 'b'] as const) expect(Math.abs(back[key] - color[key])).toBeLessThanOrEqual(1);
      expect(back.a).toBe(color.a);
    }
    expect(formatColor(hsvToRgb({ h: 120, s: 1, v: 1, a: 1 }))).toBe('#00ff00');
  });

  it('recent colours: read as colours in hex form, deduplicated, at most 8, newest first', () => {
    expect(cleanRecentColors(['#ABC', '#aabbcc', 'nonsense', 'rgba(0,151,167,0.5)', 5])).toEqual([
      '#aabbcc',
      '#0097a780',
    ]);
    const many = Array.from({ length: 10 }, (_v, index) => `#00000${index}`);
    expect(cleanRecentColors(many)).toHaveLength(8);
    expect(withRecentColor(['#111111', '#222222'], '#222222')).toEqual(['#222222', '#111111']);
    expect(cleanRecentColors('[]')).toEqual([]);
  });
});
