import {
  answerCodeOf,
  answerEntriesOf,
  answerErrorTextAsGivenOf,
  answerErrorTextOf,
  answerFieldOf,
  isAcceptedAnswer,
  payloadOf,
} from './envelope';

describe('the answer envelope', () => {
  it.each<[string, unknown, Record<string, unknown>]>([
    ['its data record', { data: { a: 1 }, b: 2 }, { a: 1 }],
    ['else the answer', { data: [1], b: 2 }, { data: [1], b: 2 }],
    ['a non-record', 'x', {}],
  ])('payload: %s', (_name, answer, expected) => {
    expect(payloadOf(answer)).toEqual(expected);
  });

  it.each<[string, Record<string, unknown>, unknown[]]>([
    // name, answer, [code, error text, `registered`, entries]
    [
      'the first of each',
      { err_code: 'a', code: 'b', err: ' x ', error: 'y', registered: false, data: { registered: true }, items: [2] },
      ['a', 'x', false, { registered: true }],
    ],
    [
      'the second when the first is missing',
      { code: 'b', error: 'y', data: { registered: true }, items: [2] },
      ['b', 'y', true, { registered: true }],
    ],
    ['a blank error text falls through', { err: ' ', message: 'm', items: [2] }, [undefined, 'm', undefined, [2]]],
    ['an empty code does not', { err_code: '', code: 'b' }, ['', undefined, undefined, undefined]],
  ])('%s', (_name, answer, expected) => {
    expect([
      answerCodeOf(answer),
      answerErrorTextOf(answer),
      answerFieldOf(answer, 'registered'),
      answerEntriesOf(answer),
    ]).toEqual(expected);
  });

  it.each<[string, Record<string, unknown>, string | undefined, string | undefined]>([
    // name, answer, error text trimmed, as given
    ['err first', { err: ' x ', error: 'y' }, 'x', ' x '],
    ['a blank err falls through', { err: ' ', error: 7, message: ' m' }, 'm', ' m'],
    ['none', { err: '', error: null }, undefined, undefined],
  ])('error text: %s', (_name, answer, trimmed, given) => {
    expect([answerErrorTextOf(answer), answerErrorTextAsGivenOf(answer)]).toEqual([trimmed, given]);
  });

  it.each<[unknown, boolean]>([
    [{ success: true }, true],
    [{ success: 'ok' }, true],
    [{ status: 'ok' }, true],
    [{ success: false, status: 'ok' }, true],
    [{ success: 1 }, false],
    [{ success: false, status: 'error' }, false],
    ['ok', true],
    [' OK\n', true],
    ['okay', false],
    ['', false],
    [null, false],
  ])('delete answer %j is accepted: %s', (answer, accepted) => {
    expect(isAcceptedAnswer(answer)).toBe(accepted);
  });
});
