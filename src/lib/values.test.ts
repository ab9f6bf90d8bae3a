import { describe, expect, it } from 'vitest';
import { asRecord, isPlainObject } from './object';
import {
  pluralRu,
  firstFilled,
  firstNonBlankString,
  firstPresent,
  firstPositiveWhole,
  firstString,
  firstText,
  flagOn,
  isBlank,
  isPositiveNumber,
  isTruthyFlag,
  largestPositiveNumeric,
  looseText,
  lowerString,
  nonBlankString,
  parseFlag,
  positiveInteger,
  positiveNumber,
  positiveNumeric,
  positiveWholeNumeric,
  scalarText,
  stringOrNumberText,
  stringValue,
  trimmedString,
} from './values';

// One row per input; each column is what one reader gives for it. The columns differ exactly where the readers do.
const TEXT_ROWS: Array<[unknown, string, string, string, string | undefined]> = [
  // input          trimmedString scalarText  looseText  nonBlankString
  [' a ', 'a', 'a', 'a', 'a'],
  ['  ', '', '', '', undefined],
  [42, '', '42', '42', undefined],
  [NaN, '', '', 'NaN', undefined],
  [true, '', '', 'true', undefined],
  [null, '', '', '', undefined],
  [undefined, '', '', '', undefined],
  [[' x '], '', '', 'x', undefined],
  [{}, '', '', '[object Object]', undefined],
];

const NUMBER_ROWS: Array<[unknown, number | undefined, number | undefined, number | undefined]> = [
  // input      positiveNumber positiveInteger positiveNumeric
  [5, 5, 5, 5],
  [1.5, 1.5, undefined, 1.5],
  [' 7 ', 7, 7, 7],
  ['0x10', 16, 16, 16],
  ['', undefined, undefined, undefined],
  ['  ', undefined, undefined, undefined],
  [0, undefined, undefined, undefined],
  [-3, undefined, undefined, undefined],
  [Infinity, undefined, undefined, undefined],
  [true, undefined, undefined, undefined],
  [null, undefined, undefined, undefined],
  [[4], undefined, undefined, 4],
  [{}, undefined, undefined, undefined],
];

describe('values', () => {
  it.each<[string, unknown[], unknown, unknown]>([
    // name, values, firstPresent, firstFilled
    ['the first', ['a', 'b'], 'a', 'a'],
    ['past null and undefined', [null, undefined, 0], 0, 0],
    ['the empty text', ['', 'b'], '', 'b'],
    ['a blank text is filled', ['  ', 'b'], '  ', '  '],
    ['false is filled', [false, 'b'], false, false],
    ['none', [null, ''], '', undefined],
  ])('first of: %s', (_name, values, present, filled) => {
    expect([firstPresent(...values), firstFilled(...values)]).toEqual([present, filled]);
  });

  it.each(TEXT_ROWS)('texts of %j', (input, trimmed, scalar, loose, nonBlank) => {
    expect([trimmedString(input), scalarText(input), looseText(input), nonBlankString(input)]).toEqual([
      trimmed,
      scalar,
      loose,
      nonBlank,
    ]);
  });

  it.each(NUMBER_ROWS)('positive numbers of %j', (input, number, integer, numeric) => {
    expect([positiveNumber(input), positiveInteger(input), positiveNumeric(input)]).toEqual([number, integer, numeric]);
  });

  it.each<[unknown, boolean, boolean, boolean]>([
    // input      flagOn parseFlag isTruthyFlag
    [true, true, true, true],
    [1, true, true, true],
    [' ON ', true, true, false],
    ['y', false, true, false],
    ['1', true, true, true],
    ['0', false, false, false],
    [2, false, false, false],
  ])('flags of %j', (input, on, parsed, truthy) => {
    expect([flagOn(input), parseFlag(input), isTruthyFlag(input)]).toEqual([on, parsed, truthy]);
  });

  it('first texts: strings only, or strings and finite numbers', () => {
    expect(firstString(null, ' ', 3, ' b ')).toBe('b');
    expect(firstText(null, ' ', 3, ' b ')).toBe('3');
    expect(firstText(NaN, '')).toBeUndefined();
    expect(lowerString(' AbC ')).toBe('abc');
  });

  it.each<[unknown, string, string, boolean]>([
    // input      stringValue stringOrNumberText isBlank
    [' a ', ' a ', 'a', false],
    ['  ', '  ', '', true],
    ['', '', '', true],
    [42, '', '42', false],
    [NaN, '', 'NaN', false],
    [-Infinity, '', '-Infinity', false],
    [true, '', '', false],
    [0, '', '0', false],
    [null, '', '', true],
    [undefined, '', '', true],
    [[' x '], '', '', false],
  ])('strings as given of %j', (input, value, text, blank) => {
    expect([stringValue(input), stringOrNumberText(input), isBlank(input)]).toEqual([value, text, blank]);
  });

  it.each<[unknown, number | undefined, boolean]>([
    // input      positiveWholeNumeric isPositiveNumber
    [5, 5, true],
    [1.5, undefined, true],
    [' 7 ', 7, false],
    ['7.5', undefined, false],
    ['', undefined, false],
    [0, undefined, false],
    [-2, undefined, false],
    [Infinity, undefined, false],
    [true, undefined, false],
    [null, undefined, false],
    [[4], 4, false],
  ])('positive whole numbers of %j', (input, whole, positive) => {
    expect([positiveWholeNumeric(input), isPositiveNumber(input)]).toEqual([whole, positive]);
  });

  it('first and largest of several values', () => {
    expect(firstNonBlankString(null, 3, ' ', ' b ', 'c')).toBe(' b ');
    expect(firstNonBlankString('', 3)).toBeUndefined();
    expect(firstPositiveWhole(0, '1.5', true, '', ' 4 ', 9)).toBe(4);
    expect(firstPositiveWhole(null, -1)).toBeUndefined();
    expect(largestPositiveNumeric('3', 7.5, -9, null, [8])).toBe(8);
    expect(largestPositiveNumeric(null, '', 0)).toBe(0);
  });

  it('plain objects: never null or arrays', () => {
    expect([{}, [], null, 'x', new Date(0)].map(isPlainObject)).toEqual([true, false, false, false, true]);
    expect(asRecord([1])).toBeNull();
  });
});

it.each([
  [1, 'файл'],
  [21, 'файл'],
  [11, 'файлов'],
  [2, 'файла'],
  [24, 'файла'],
  [12, 'файлов'],
  [114, 'файлов'],
  [0, 'файлов'],
  [25, 'файлов'],
  [-3, 'файла'],
])('%i reads "%s"', (n, word) => expect(pluralRu(n, ['файл', 'файла', 'файлов'])).toBe(word));
