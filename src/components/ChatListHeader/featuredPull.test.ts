import { describe, expect, it } from 'vitest';
import { afterListScroll, featuredExpandVars, pullStep, wheelPixels, type PullMove } from './featuredPull';

const wheel = (pull: number, extra: Partial<PullMove> = {}): PullMove => ({
  source: 'wheel',
  pull,
  scrollTop: 0,
  ...extra,
});
const touch = (pull: number, extra: Partial<PullMove> = {}): PullMove => ({
  source: 'touch',
  pull,
  scrollTop: 0,
  ...extra,
});

describe('pullStep', () => {
  it.each([
    ['wheel up at the top opens by distance / 280', 0, wheel(140), 0.5, true],
    ['touch down at the top opens by distance / 120', 0, touch(60), 0.5, true],
    ['wheel down closes by distance / 220', 1, wheel(-110), 0.5, true],
    ['touch up closes by distance / 100', 1, touch(-50), 0.5, true],
    ['opening clamps at 1', 0.9, wheel(280), 1, true],
    ['closing clamps at 0', 0.1, touch(-100), 0, true],
    ['scroll top of 0.5 px still counts as the top', 0, wheel(28, { scrollTop: 0.5 }), 0.1, true],
    ['below the top the list scrolls', 0, wheel(28, { scrollTop: 0.6 }), 0, false],
    ['scrolling down while closed is the list’s', 0, wheel(-100), 0, false],
    ['a wheel with Ctrl is left alone', 0, wheel(140, { ctrlKey: true }), 0, false],
    ['a closing wheel with Ctrl is left alone too', 0.5, wheel(-110, { ctrlKey: true }), 0.5, false],
    ['Ctrl does not matter to touch', 0, touch(60, { ctrlKey: true }), 0.5, true],
    ['a step below 0.002 changes nothing', 0.3, wheel(0.5), 0.3, true],
    ['a closing step below 0.002 changes nothing', 0.3, touch(-0.15), 0.3, true],
    ['no distance is nothing', 0.3, wheel(0), 0.3, false],
  ])('%s', (_name, v, move, expected, taken) => {
    const result = pullStep(v, move);
    expect(result.v).toBeCloseTo(expected, 6);
    expect(result.taken).toBe(taken);
  });

  it('marks tiny steps as not counted, so touch moves can add up', () => {
    expect(pullStep(0, touch(0.2)).counted).toBe(false);
    expect(pullStep(0, touch(0.3)).counted).toBe(true);
  });
});

describe('afterListScroll', () => {
  it.each([
    [0.7, 0, 0.7],
    [0.7, 1, 0.7],
    [0.7, 1.5, 0],
  ])('v %s with scroll top %s is %s', (v, top, expected) => expect(afterListScroll(v, top)).toBe(expected));
});

describe('wheelPixels', () => {
  it.each([
    [-3, 0, -3],
    [-3, 1, -48],
    [1, 2, 600],
  ])('delta %s in mode %s is %s px', (delta, mode, expected) => expect(wheelPixels(delta, mode, 600)).toBe(expected));
});

describe('featuredExpandVars', () => {
  it('collapsed: three stacked 40 px icons without titles', () => {
    expect(featuredExpandVars(0)).toEqual({
      '--qzchat-featured-expand': '0',
      '--qzchat-featured-bar-height': '62px',
      '--qzchat-featured-icon-size': '40px',
      '--qzchat-featured-item-width': '40px',
      '--qzchat-featured-item-height': '40px',
      '--qzchat-featured-item-offset': '-9px',
      '--qzchat-featured-item-gap': '0px',
      '--qzchat-featured-meta-opacity': '0',
      '--qzchat-featured-meta-height': '0px',
      '--qzchat-featured-initial-size': '11px',
      '--qzchat-featured-box-left': '64px',
      '--qzchat-featured-box-top': '9px',
      '--qzchat-featured-box-right': '104px',
    });
  });

  it('expanded: cards with their titles', () => {
    expect(featuredExpandVars(1)).toMatchObject({
      '--qzchat-featured-expand': '1',
      '--qzchat-featured-bar-height': '148px',
      '--qzchat-featured-icon-size': '56px',
      '--qzchat-featured-item-width': '76px',
      '--qzchat-featured-item-height': '78px',
      '--qzchat-featured-item-offset': '4px',
      '--qzchat-featured-item-gap': '4px',
      '--qzchat-featured-meta-opacity': '1',
      '--qzchat-featured-meta-height': '20px',
      '--qzchat-featured-initial-size': '17px',
      '--qzchat-featured-box-left': '16px',
      '--qzchat-featured-box-top': '64px',
      '--qzchat-featured-box-right': '16px',
    });
  });

  it.each([
    // The titles fade in only past 0.32 and take room only past 0.22.
    [0.2, '0', '0px'],
    [0.3, '0', '2.05px'],
    [0.66, '0.5', '11.28px'],
  ])('at %s the titles have opacity %s and height %s', (v, opacity, height) => {
    const vars = featuredExpandVars(v);
    expect(vars['--qzchat-featured-meta-opacity']).toBe(opacity);
    expect(vars['--qzchat-featured-meta-height']).toBe(height);
  });

  it('clamps v outside 0-1', () => {
    expect(featuredExpandVars(1.4)['--qzchat-featured-expand']).toBe('1');
    expect(featuredExpandVars(-0.2)['--qzchat-featured-bar-height']).toBe('62px');
  });
});
