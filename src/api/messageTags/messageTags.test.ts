import { messageTagsApi, setTagsTransport } from './messageTagsApi';
import {
  isSameTag,
  mergeTag,
  normalizeTagName,
  tagColors,
  tagDisplayName,
  toTagRecord,
  type TagRecord,
} from './tagRecords';

const tag = (fields: Partial<TagRecord> & { id: number; name: string }): TagRecord =>
  toTagRecord({ scope: 'private', owner_person_id: null, title: null, color: null, ...fields })!;

describe('tag colours', () => {
  test.each([
    ['', { background: '#e1f0fd', text_color: '#1677ff', border_color: '#e1f0fd' }],
    ['nonsense', { background: '#e1f0fd', text_color: '#1677ff', border_color: '#e1f0fd' }],
    ['green', { background: '#D9F7BE', text_color: '#135200', border_color: '#D9F7BE' }],
    ['#fff', { background: 'rgb(255, 255, 255)', text_color: '#111827', border_color: 'rgb(255, 255, 255)' }],
    ['#1677ff', { background: 'rgb(220, 235, 255)', text_color: '#1677ff', border_color: 'rgb(197, 221, 255)' }],
    ['#12345', { background: '#e1f0fd', text_color: '#1677ff', border_color: '#e1f0fd' }],
  ])('%j', (color, colors) => {
    expect(tagColors(color)).toEqual(colors);
  });
});

describe('tag records and names', () => {
  test('normalised names, display names and sameness', () => {
    expect(normalizeTagName('  ##Срочно  Важно \t x ')).toBe('Срочно_Важно_x');
    expect(tagDisplayName({ name: 'a b', title: ' ' })).toBe('a_b');
    expect(tagDisplayName({ name: 'a b', title: '#Заголовок метки' })).toBe('Заголовок_метки');
    expect(isSameTag({ name: '#VIP  Client', scope: 'private' }, { name: 'vip_client', scope: 'private' })).toBe(true);
    expect(isSameTag({ name: 'vip_client', scope: 'global' }, { name: 'vip_client', scope: 'private' })).toBe(false);
  });

  test('invalid records are ignored; optional fields kept only when given', () => {
    expect(toTagRecord({ id: '1', scope: 'private', name: 'x' })).toBeNull();
    expect(toTagRecord({ id: 1, scope: 'team', name: 'x' })).toBeNull();
    expect(toTagRecord({ id: 1, scope: 'global', name: '  ' })).toBeNull();
    expect(toTagRecord({ id: 1, scope: 'global', name: ' x ', is_mine: 1 })).toEqual({
      id: 1,
      scope: 'global',
      owner_person_id: null,
      name: 'x',
      title: null,
      color: null,
      is_mine: 1,
    });
  });

  test('a newer null title, colour or description keeps the known value', () => {
    const kept = tag({ id: 1, name: 'x', title: 'T', color: 'red', description: 'd', is_mine: 1 });
    const newer = tag({ id: 1, name: 'y', title: null, color: null, description: null, is_mine: 0 });
    expect(mergeTag(kept, newer)).toMatchObject({ name: 'y', title: 'T', color: 'red', description: 'd', is_mine: 0 });
  });
});

describe('messageTagsApi failures', () => {
  let restore: () => void = () => undefined;
  afterEach(() => restore());

  test.each([
    ['success absent', async () => ({ data: { tags: [] } }), 'Unknown API error'],
    ['success false without err', async () => Promise.reject({ payload: { success: false } }), 'Unknown API error'],
    [
      'success false with err',
      async () => Promise.reject({ payload: { success: false, err: 'Нет доступа' } }),
      'Нет доступа',
    ],
    [
      'HTTP failure with a body',
      async () => Promise.reject({ response: { status: 502, statusText: 'Bad Gateway', data: 'upstream down' } }),
      'HTTP 502 Bad Gateway: upstream down',
    ],
    [
      'HTTP failure without a body',
      async () => Promise.reject({ response: { status: 401, statusText: 'Unauthorized', data: '' } }),
      'HTTP 401 Unauthorized',
    ],
  ])('%s', async (_name, answer, text) => {
    restore = setTagsTransport(answer);
    await expect(messageTagsApi.getMessageTags('S1', 5)).rejects.toThrow(text);
  });

  test('saveTag reads the tag inside the payload or the payload itself; bodies carry the method fields', async () => {
    const sent: [string, Record<string, unknown>][] = [];
    restore = setTagsTransport(async (method, body) => {
      sent.push([method, body]);
      return {
        success: true,
        data:
          sent.length === 1 ? { tag: { id: 3, scope: 'global', name: 'a' } } : { id: 4, scope: 'global', name: 'b' },
      };
    });
    expect((await messageTagsApi.saveTag({ scope: 'global', name: 'a', is_active: 1 }))?.id).toBe(3);
    expect((await messageTagsApi.saveTag({ id: 4, is_active: 1 }))?.id).toBe(4);
    await messageTagsApi.patchMessageTags('S1', 9, [3], []).catch(() => undefined);
    expect(sent.map(([method]) => method)).toEqual(['messageTagSaveApi', 'messageTagSaveApi', 'messageTagsPatchApi']);
    expect(sent[2][1]).toEqual({ session_id: 'S1', message_id: 9, add_tag_ids: [3], remove_tag_ids: [] });
  });
});
