import { describe, expect, it } from 'vitest';
import {
  flagOf,
  isRenderableRich,
  numberOf,
  richActionAnswerOf,
  richActionBody,
  richActionOf,
  richActionsOf,
  richBlockOf,
  richObjectOf,
  textOf,
} from './richMessage';

describe('lenient readers', () => {
  it.each([
    [undefined, ''],
    [null, ''],
    ['a b', 'a b'],
    [12.5, '12.5'],
    [false, 'false'],
    [{ a: 1 }, '{"a":1}'],
    [[1, 'x'], '[1,"x"]'],
  ])('text of %j is %j', (value, text) => expect(textOf(value)).toBe(text));

  it.each([
    [3, 3],
    [' 4.5 ', 4.5],
    ['', undefined],
    ['abc', undefined],
    [Infinity, undefined],
    [true, undefined],
    [null, undefined],
  ])('number of %j is %j', (value, number) => expect(numberOf(value)).toBe(number));

  it.each([
    [true, true],
    [2, true],
    [0, false],
    ['Yes', true],
    ['on', true],
    ['off', false],
    ['no', false],
    ['', false],
    ['maybe', false],
  ])('flag of %j is %j', (value, flag) => expect(flagOf(value)).toBe(flag));
});

describe('blocks', () => {
  it('reads fields from props when props is an object, else from the block', () => {
    expect(richBlockOf({ type: 'Progress', props: { percent: 5 }, percent: 9 }, 0)?.fields).toEqual({ percent: 5 });
    expect(richBlockOf({ type: 'progress', props: 'x', percent: 9 }, 0)?.fields.percent).toBe(9);
    expect(richBlockOf({ type: 'PROGRESS' }, 0)?.type).toBe('progress');
    expect(richBlockOf('nope', 0)).toBeNull();
  });

  it.each([
    [{ id: 'b', type: 't', title: 'Own', props: { title: 'Props', label: 'L' } }, 'Props'],
    [{ id: 'b', type: 't', title: 'Own', props: { label: 'L' } }, 'Own'],
    [{ id: 'b', type: 't', props: { label: 'L' } }, 'L'],
    [{ id: 'b', type: 't' }, 'b'],
    [{ type: 't' }, 't'],
  ])('the block title of %j is %j', (block, title) => expect(richBlockOf(block, 0)?.title).toBe(title));

  it('renders only our schema with blocks', () => {
    expect(isRenderableRich({ schema: 'qz.rich_message.v1', blocks: [{}] })).toBe(true);
    expect(isRenderableRich({ schema: 'qz.rich_message.v1', blocks: [] })).toBe(false);
    expect(isRenderableRich({ schema: 'other', blocks: [{}] })).toBe(false);
    expect(richObjectOf({ kind: 'Task_Card', blocks: [1, { type: 'text' }] })?.blocks).toHaveLength(1);
  });
});

describe('actions', () => {
  it('keys, labels and kinds', () => {
    expect(richActionOf({ type: 'copy' }, 2)).toMatchObject({ key: 'copy-2', label: 'copy', interactive: true });
    expect(richActionOf({ target: 'dararur.approval.approve' }, 0)).toMatchObject({
      key: 'dararur.approval.approve-0',
      kind: 'approval',
    });
    expect(richActionOf({ id: 'x', label: 'Жми', target: 'qzrich.table.page' }, 1)).toMatchObject({
      key: 'x',
      label: 'Жми',
      kind: 'state',
    });
    expect(richActionOf({ target: 'qzrich.diff.apply' }, 0)?.kind).toBe('patch');
    expect(richActionOf({ target: 'DIVIRIV.JOB.RETRY' }, 0)?.kind).toBe('job');
    expect(richActionOf({ type: 'custom', callback_data: 'qzr:abc' }, 0)).toMatchObject({ interactive: true });
    expect(richActionOf({ type: 'custom', target: 'elsewhere' }, 0)).toMatchObject({ interactive: false });
    expect(richActionOf({}, 0)).toMatchObject({ key: 'action-0', label: 'action' });
  });

  it('shows at most eight per list', () => {
    expect(richActionsOf(Array.from({ length: 12 }, (_, i) => ({ id: `a${i}` })))).toHaveLength(8);
  });

  it('posts the token alone when there is one, else the target with its args and policy', () => {
    const token = richActionOf({ id: 'a', type: 'x', target: 't', callback_data: 'qzr:1', args: { y: 1 } }, 0)!;
    expect(richActionBody(token)).toEqual({ callback_data: 'qzr:1', action_id: 'a', action_type: 'x' });
    const plain = richActionOf(
      { id: 'a', type: 'x', target: 'qzrich.table.page', args: { page: 2 }, policy: { confirm: false } },
      0,
    )!;
    expect(richActionBody(plain)).toEqual({
      target: 'qzrich.table.page',
      action_id: 'a',
      action_type: 'x',
      args: { page: 2 },
      policy: { confirm: false },
    });
  });
});

describe('action answers', () => {
  const rich = { schema: 'qz.rich_message.v1', blocks: [] };
  it.each([
    [
      { success: true, data: { ok: true, notice: 'Принято' } },
      { ok: true, statusText: 'Принято' },
    ],
    [
      { ok: false, message: 'Нельзя' },
      { ok: false, statusText: 'Нельзя' },
    ],
    [
      { success: true, data: {}, status: 'queued' },
      { ok: true, statusText: 'queued' },
    ],
    [{ data: { next_state: { state: { page: 2 } } } }, { state: { page: 2 } }],
    [{ data: { next_state: { state: {} }, edit_payload: { state: { page: 3 } } } }, { state: { page: 3 } }],
    [{ data: { edit_payload: { rich } } }, { rich }],
    [{ data: { ok: true }, rich: { schema: 'other', blocks: [] } }, { rich: null }],
  ])('%j', (body, expected) => expect(richActionAnswerOf(body)).toMatchObject(expected));
});
