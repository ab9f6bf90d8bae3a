import { describe, expect, it } from 'vitest';
import { caretTokenOf, chipsOf, withChoice, withoutMarker } from './caretToken';

describe('the caret token', () => {
  it.each([
    ['see @object', 11, 'button'],
    ['see@object', 10, null],
    ['@OBJECT:zad', 11, 'type'],
    ['x @OBJECT:QZ_TASK:под', 21, 'object'],
    ['@OBJECT:QZ_TASK:T-1 done', 24, null],
    ['@objectx', 8, null],
  ])('%j at %i is %j', (text, caret, mode) => expect(caretTokenOf(text, caret)?.mode ?? null).toBe(mode));

  it('splits the type code and the object query', () => {
    expect(caretTokenOf('a @OBJECT:QZ_TASK:отч b', 18)).toMatchObject({
      start: 2,
      end: 21,
      typeCode: 'QZ_TASK',
      objectQuery: 'отч',
    });
  });

  it('writes a choice with blanks where the text has none', () => {
    const token = {
      mode: 'type' as const,
      start: 1,
      end: 9,
      text: '@OBJECT:',
      typeQuery: '',
      typeCode: '',
      objectQuery: '',
    };
    expect(withChoice('x@OBJECT:y', token, '@OBJECT:QZ_TASK:')).toEqual({ text: 'x @OBJECT:QZ_TASK: y', caret: 18 });
    expect(withChoice('x @OBJECT: y', { ...token, start: 2, end: 10 }, 'R')).toEqual({ text: 'x R y', caret: 3 });
  });
});

describe('chips', () => {
  it('lists distinct references in order and marks invalid ones', () => {
    const chips = chipsOf('@OBJECT:QZ_TASK:T-1&size:full и @OBJECT:bad и @OBJECT:QZ_TASK:T-1&size:full');
    expect(chips.map((chip) => [chip.marker, chip.isValid, chip.viewMode])).toEqual([
      ['@OBJECT:QZ_TASK:T-1&size:full', true, 'full'],
      ['@OBJECT:bad', false, 'compact'],
    ]);
  });

  it('removes only the first occurrence of a chip', () => {
    expect(withoutMarker('a @OBJECT:QZ_TASK:T-1  b @OBJECT:QZ_TASK:T-1', '@OBJECT:QZ_TASK:T-1')).toBe(
      'a b @OBJECT:QZ_TASK:T-1',
    );
  });
});
