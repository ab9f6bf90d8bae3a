import { describe, expect, it } from 'vitest';
import {
  buildObjectReference,
  normalizeObjectViewMode,
  parseObjectReference,
  referenceViewMode,
} from './objectReference';
import { dragAnnouncementOf, dragPayloadOf, notFoundObject, resolveAnswerOf } from './objects';

describe('object references', () => {
  it.each([
    ['@OBJECT:qz_task:T-1', { typeCode: 'QZ_TASK', token: 'T-1' }],
    ['  @OBJECT:QZ_TASK:T-1  ', { typeCode: 'QZ_TASK', token: 'T-1' }],
    ['@OBJECT:QZ_TASK:t-1', null],
    ['@object:QZ_TASK:T-1', null],
    ['@OBJECT::T-1', null],
    ['@OBJECT:', null],
    ['@OBJECT:QZ-TASK:T1', null],
  ])('%j parses as %j', (text, expected) => {
    const parsed = parseObjectReference(text);
    expect(parsed && { typeCode: parsed.typeCode, token: parsed.token }).toEqual(expected);
  });

  it('keeps well-formed parameters only, and reads the inline view from them', () => {
    const parsed = parseObjectReference('@OBJECT:QZ_TASK:T-1&size:medium&bad key:x&:y&__proto__:z&plain');
    expect({ ...parsed?.params }).toEqual({ size: 'medium' });
    expect(referenceViewMode(parsed, 'compact')).toBe('medium');
  });

  it('builds references with the non-empty parameters in order', () => {
    expect(
      buildObjectReference('QZ_TASK', 'T-1', [
        ['view', 'full'],
        ['size', ''],
        ['a', '1'],
      ]),
    ).toBe('@OBJECT:QZ_TASK:T-1&view:full&a:1');
  });

  it.each([
    ['mini', 'compact'],
    ['small', 'compact'],
    ['card', 'medium'],
    ['large', 'full'],
    ['FULL', 'full'],
    ['huge', 'compact'],
    [undefined, 'compact'],
  ])('view mode %j is %j', (mode, expected) => expect(normalizeObjectViewMode(mode)).toBe(expected));
});

describe('resolve answers', () => {
  it('normalises objects and builds a missing uuid from type, token and params', () => {
    const [object, built] = resolveAnswerOf(
      {
        success: true,
        objects: [
          { uuid: '@OBJECT:QZ_TASK:T-1', type_code: 'QZ_TASK', token: 'T-1', data: { name: 'Задача' } },
          { token: 'X-1', params: { view: 'full' } },
          'junk',
        ],
      },
      'medium',
    );
    expect(object.view).toEqual({ type: 'card' });
    expect(object.view_mode).toBe('medium');
    expect(object.error).toBeNull();
    expect(built.uuid).toBe('@OBJECT:UNKNOWN:X-1&view:full');
  });

  it('keeps a not-found object with the parsed type and the error code', () => {
    const object = notFoundObject('@OBJECT:QZ_TASK:T-9', 'compact');
    expect([object.type_code, object.token, object.error]).toEqual([
      'QZ_TASK',
      'T-9',
      { err: 'Object not found', err_code: 'QZ_NOT_FOUND' },
    ]);
    expect(notFoundObject('nonsense', 'full').type_code).toBe('UNKNOWN');
  });
});

describe('drag records', () => {
  it('accepts payloads with a type and a uuid only', () => {
    expect(dragPayloadOf({ type_code: 'QZ_TASK', uuid: '@OBJECT:QZ_TASK:T-1' })).toEqual({
      type_code: 'QZ_TASK',
      uuid: '@OBJECT:QZ_TASK:T-1',
      token: '',
      view_mode: 'compact',
    });
    expect(dragPayloadOf({ type_code: 'QZ_TASK' })).toBeNull();
    expect(dragPayloadOf({ type_code: 5, uuid: {} })).toBeNull();
  });

  it('refuses channel messages without an origin or with a bad payload', () => {
    expect(dragAnnouncementOf({ type: 'end', originId: 'a-1' })).toEqual({ type: 'end', originId: 'a-1' });
    expect(dragAnnouncementOf({ type: 'end' })).toBeNull();
    expect(dragAnnouncementOf({ type: 'start', originId: 'a-1', payload: { uuid: 'x' } })).toBeNull();
    expect(dragAnnouncementOf({ type: 'other', originId: 'a-1' })).toBeNull();
  });
});

describe('references in running text', async () => {
  const { parseTextReference } = await import('./objectReference');
  it.each([
    ['@OBJECT:QZ_TASK:T-1,', '@OBJECT:QZ_TASK:T-1'],
    ['@OBJECT:QZ_TASK:T-1).', '@OBJECT:QZ_TASK:T-1'],
    ['@OBJECT:QZ_TASK:T-1&size:medium', '@OBJECT:QZ_TASK:T-1&size:medium'],
    ['@OBJECT:QZ_TASK:t-1.', undefined],
  ])('%j names %j', (marker, raw) => expect(parseTextReference(marker)?.raw).toBe(raw));
});
