// The image block's sizing, sources and search mark.
import { messageFileOf } from '../../../api/decoders/file';
import { EMPTY_SEARCH_HIGHLIGHT, type SearchHighlight } from '../../ChatScroll';
import {
  availableImageWidth,
  gridCellSpan,
  gridImageSource,
  imageSearchMark,
  imageSourceSet,
  maxImageHeight,
  mediaSlidesOf,
  singleImageBox,
  singleImageSource,
} from './imageModel';

const fileOf = (raw: Record<string, unknown>) => messageFileOf({ type: 'img', ...raw })!;
const resolve = (value: string) => (value.startsWith('/') ? `https://api.test${value}` : value);

describe('single image box', () => {
  it.each<[number | null, number]>([
    [null, 560],
    [0, 560],
    [200, 240],
    [800, 560],
    [1000, 700],
    [2000, 900],
  ])('window height %s allows %i px', (height, max) => {
    expect(maxImageHeight(height)).toBe(max);
  });

  it.each<[number | null, number | null, number, number]>([
    [480, 1200, 650, 480],
    [1, 1200, 650, 650],
    [1.5, 1200, 650, 1],
    [null, 600, 650, 540],
    [null, null, 650, 650],
    [900, 1200, 650, 650],
    [null, 400, 480, 360],
  ])('measured %s, window %s, cap %i → %i', (measured, windowWidth, cap, width) => {
    expect(availableImageWidth(measured, windowWidth, cap)).toBe(width);
  });

  it.each<[string, Partial<Parameters<typeof singleImageBox>[0]>, [number, number, string, boolean]]>([
    // name, input (available 600, max height 560 unless given) → width, height, aspect ratio, known
    ['unknown size: 4:3 at the available width', {}, [600, 450, '4 / 3', false]],
    ['small picture: its given width', { givenWidth: 320, givenHeight: 240 }, [320, 240, '320 / 240', true]],
    ['wide picture: the available width', { givenWidth: 4000, givenHeight: 1000 }, [600, 150, '4000 / 1000', true]],
    ['tall picture: the height limit', { givenWidth: 1000, givenHeight: 4000 }, [140, 560, '1000 / 4000', true]],
    [
      'tall picture, short window',
      { maxHeight: 240, givenWidth: 1000, givenHeight: 2000 },
      [120, 240, '1000 / 2000', true],
    ],
    ['a sliver is still a pixel wide', { givenWidth: 1, givenHeight: 100_000 }, [1, 100_000, '1 / 100000', true]],
    ['measured once loaded: its ratio', { measuredWidth: 320, measuredHeight: 240 }, [600, 450, '320 / 240', true]],
    ['measured tall picture', { measuredWidth: 800, measuredHeight: 1000 }, [448, 560, '800 / 1000', true]],
    [
      'the record wins over the measure',
      { givenWidth: 200, givenHeight: 100, measuredWidth: 1, measuredHeight: 1 },
      [200, 100, '200 / 100', true],
    ],
    [
      'the available width of a narrow row',
      { available: 280, givenWidth: 1280, givenHeight: 960 },
      [280, 210, '1280 / 960', true],
    ],
  ])('%s', (_name, input, expected) => {
    const box = singleImageBox({ available: 600, maxHeight: 560, givenWidth: 0, givenHeight: 0, ...input });
    expect([box.width, box.height, box.aspectRatio, box.known]).toEqual(expected);
  });
});

describe('image sources', () => {
  const full = { small: '/s', compact: '/c', medium: '/m', large: '/l', url: '/u' };

  it.each<[Record<string, unknown>, number, string]>([
    [full, 250, '/c'],
    [full, 251, '/m'],
    [full, 650, '/m'],
    [full, 651, '/l'],
    [{ small: '/s', medium: '/m', url: '/u' }, 200, '/m'],
    [{ small: '/s', url: '/u' }, 700, '/s'],
    [{ url: '/u' }, 100, '/u'],
    [{ file: '/f' }, 100, '/f'],
    [{ large: '/l' }, 100, '/l'],
  ])('%j at %i px loads %s', (raw, width, src) => {
    expect(singleImageSource(fileOf(raw), width)).toBe(src);
  });

  it.each<[Record<string, unknown>, string]>([
    [
      { small: '/s', compact: '/c', medium: '/m', large: '/l' },
      'https://api.test/s 128w, https://api.test/c 250w, https://api.test/m 650w, https://api.test/l 1024w',
    ],
    [{ small: '/s', compact: '/s', medium: '/m', large: '/m' }, 'https://api.test/s 128w, https://api.test/m 650w'],
    [{ small: '/s', compact: '/s', medium: '/s' }, ''],
    [{ medium: '/m', large: 'javascript:x' }, ''],
    [{ url: '/u' }, ''],
  ])('source set of %j', (raw, srcSet) => {
    expect(imageSourceSet(fileOf(raw), resolve)).toBe(srcSet);
  });

  it('grid cells load medium, else small, else the address; an odd count widens the first', () => {
    expect(
      [fileOf({ medium: '/m', small: '/s' }), fileOf({ small: '/s', url: '/u' }), fileOf({ url: '/u' })].map(
        gridImageSource,
      ),
    ).toEqual(['/m', '/s', '/u']);
    expect([0, 1, 2].map((index) => gridCellSpan(index, 3))).toEqual(['full', 'half', 'half']);
    expect([0, 1].map((index) => gridCellSpan(index, 2))).toEqual(['half', 'half']);
  });

  it('builds a slide per image with its file and context', () => {
    const file = fileOf({ id: 3, small: '/s', medium: '/m' });
    const context = { sessionId: 'S', messageId: 9, files: [file.record] };
    expect(mediaSlidesOf([file], context, resolve)).toEqual([
      {
        size: { small: 'https://api.test/s', medium: 'https://api.test/m', large: 'https://api.test/m' },
        file: file.record,
        attachmentContext: context,
      },
    ]);
  });
});

describe('search mark of the image block', () => {
  const highlight = (patch: Partial<SearchHighlight>): SearchHighlight => ({ ...EMPTY_SEARCH_HIGHLIGHT, ...patch });
  it.each<[string, Partial<SearchHighlight>, string]>([
    ['not a result', { filter: 'images', resultMessageIds: [5] }, 'none'],
    [
      'a text result',
      { resultMessageIds: [9], resultMetaByMessageId: { 9: { matchTypes: ['text'], matchRanges: [] } } },
      'none',
    ],
    ['the image filter', { filter: 'images', resultMessageIds: [9] }, 'hit'],
    [
      'matched as an image',
      { resultMessageIds: [9], resultMetaByMessageId: { 9: { matchTypes: ['image'], matchRanges: [] } } },
      'hit',
    ],
    ['by the chat message id, active', { filter: 'images', resultMessageIds: [70], activeMessageId: 70 }, 'active'],
  ])('%s', (_name, patch, mark) => {
    expect(imageSearchMark(highlight(patch), 9, 70)).toBe(mark);
  });
});
