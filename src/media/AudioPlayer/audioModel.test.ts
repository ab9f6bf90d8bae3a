import { describe, expect, test } from 'vitest';
import {
  barLayout,
  barRects,
  barsFromSamples,
  clampRate,
  clockText,
  fnv1a,
  placeholderBars,
  waveColours,
  waveformSeed,
} from './audioModel';

describe('bars', () => {
  test.each([
    [300, 75, 2],
    [60, 24, 2],
    [80, 24, 2],
    [1000, 96, 8],
  ])('a %i px canvas shows %i bars %i px wide', (width, count, barWidth) => {
    expect(barLayout(width)).toEqual({ count, width: barWidth });
  });

  test('played bars are those before floor(count × progress); heights stay centred and at least 8 %', () => {
    const rects = barRects(new Array(96).fill(0), 300, 36, 0.5);
    expect(rects.filter((bar) => bar.played)).toHaveLength(37);
    expect(rects[0]).toMatchObject({ x: 0, height: 0.08 * 0.92 * 36 });
    expect(rects[0].y * 2 + rects[0].height).toBeCloseTo(36);
    expect(rects[1].x).toBe(4);
  });

  test('the placeholder is FNV-1a seeded, within 0.05 … 1, and the same for the same seed', () => {
    expect(fnv1a('a')).toBe(0xe40c292c);
    expect(fnv1a('')).toBe(fnv1a('seed'));
    const bars = placeholderBars('call-7.wav');
    expect(bars).toHaveLength(96);
    expect(Math.min(...bars)).toBeGreaterThanOrEqual(0.05);
    expect(Math.max(...bars)).toBeLessThanOrEqual(1);
    expect(placeholderBars('call-7.wav')).toEqual(bars);
    expect(placeholderBars('call-8.wav')).not.toEqual(bars);
    expect(waveformSeed('', '', '')).toBe('audio');
    expect(waveformSeed('', 'call-7.wav', 'Запись')).toBe('call-7.wav');
  });

  test('decoded samples: RMS per window over the loudest; silence stays 0; short audio still gives 96 bars', () => {
    const samples = Float32Array.from({ length: 960 }, (_, i) => (i < 480 ? 0.5 : 0.25) * (i % 2 ? 1 : -1));
    const bars = barsFromSamples(samples);
    expect(bars[0]).toBeCloseTo(1);
    expect(bars[95]).toBeCloseTo(0.5);
    expect(barsFromSamples(new Float32Array(960))).toEqual(new Array(96).fill(0));
    expect(barsFromSamples(Float32Array.of(0.1, 0.2))).toHaveLength(96);
  });
});

test.each([
  [0.25, 0.5],
  [3, 2],
  [1.25, 1.25],
  [Number.NaN, 1],
  ['1.5', 1],
])('rate %j is clamped to %j', (rate, clamped) => {
  expect(clampRate(rate)).toBe(clamped);
});

test.each([
  [0, '0:00'],
  [7.9, '0:07'],
  [187, '3:07'],
  [Number.NaN, '0:00'],
])('%j seconds read %s', (seconds, text) => {
  expect(clockText(seconds)).toBe(text);
});

test.each([
  [{ '--qzchat-accent': '#ff0000', '--primary': '217 91% 60%' }, { played: '#ff0000' }],
  [
    { '--primary': '217 91% 60%', '--muted-foreground': '215 16% 47%' },
    { played: 'hsl(217 91% 60%)', rest: 'hsl(215 16% 47% / 0.14)' },
  ],
  [{ '--qzchat-accent': 'blue', '--primary': '217 91% 60%' }, { played: '#1698FA' }],
  [{ '--qzchat-text-3': 'rgb(1, 2, 3)' }, { rest: 'rgb(1, 2, 3)' }],
  [{}, { played: '#1698FA', rest: '#E6EEF8' }],
])('colours from %j', (variables, expected) => {
  const read = (name: string) => (variables as Record<string, string>)[name] ?? '';
  expect(waveColours(read)).toMatchObject(expected);
});
