import { describe, expect, it } from 'vitest';
import { richBlockOf } from '../../../api/decoders/richMessage';
import { diffLineOf, diffViewOf } from './diffModel';

const diff = (type: string, props: Record<string, unknown>) => diffViewOf(richBlockOf({ type, props }, 0)!);

describe('diff lines', () => {
  it.each([
    ['-old line', { type: 'delete', prefix: '-', text: 'old line' }],
    ['+new line', { type: 'add', prefix: '+', text: 'new line' }],
    ['@@ -1,2 +1,3 @@', { type: 'hunk', prefix: '@', text: '@@ -1,2 +1,3 @@' }],
    [' same', { type: 'context', prefix: ' ', text: ' same' }],
    [
      { content: 'x', kind: 'Addition', oldLine: 3, new: '4' },
      { type: 'add', text: 'x', oldNo: '3', newNo: '4' },
    ],
    // A type the list does not name falls back to the first character; an object's text is kept as sent.
    [
      { text: '-kept', type: 'context' },
      { type: 'delete', text: '-kept' },
    ],
    [{ line: '+y' }, { type: 'add', text: '+y' }],
  ])('%j', (entry, expected) => expect(diffLineOf(entry)).toMatchObject(expected));
});

describe('diff blocks', () => {
  it('files: paths, renames, statuses and counts from the lines', () => {
    const view = diff('code_patch', {
      repository: 'shop/web',
      branch: 'fix/cart',
      base_ref: 'main',
      head_ref: 'fix/cart',
      patch_id: 'P-7',
      files: [
        {
          old_path: 'src/a.ts',
          new_path: 'src/b.ts',
          status: 'moved',
          hunks: [{ range: '@@ -1 +1 @@', lines: ['-a', '+b', '+c', ' d'] }, '-x\n+y'],
        },
        { filename: 'README.md', change_type: 'new', additions: -4 },
        { status: 'weird' },
      ],
    });
    expect(view.title).toBe('Code patch');
    expect(view.badge).toBe('PATCH');
    expect(view.meta).toBe('3 file(s) · +3 / -2 · shop/web · fix/cart · main → fix/cart · id: P-7');
    expect(view.files.map((file) => [file.path, file.rename, file.status, file.additions, file.deletions])).toEqual([
      ['src/b.ts', 'src/a.ts → src/b.ts', 'renamed', 3, 2],
      ['README.md', '', 'added', 0, 0],
      ['file_3', '', 'modified', 0, 0],
    ]);
    expect(view.files[0].hunks.map((hunk) => hunk.header)).toEqual(['@@ -1 +1 @@', 'hunk 2']);
  });

  it('stats given win over counted ones; lists are capped', () => {
    const files = Array.from({ length: 30 }, (_, i) => ({ path: `f${i}`, lines: Array(500).fill('+x') }));
    const view = diff('diff', { files, stats: { files: 30, additions: 9, deletions: 1 } });
    expect(view.title).toBe('Diff');
    expect(view.meta).toBe('30 file(s) · +9 / -1');
    expect(view.files).toHaveLength(12);
    expect(view.moreFiles).toBe(12);
    expect(view.files[0].hunks[0]).toMatchObject({ more: 320 });
    expect(view.files[0].hunks[0].lines).toHaveLength(80);
    expect(view.files[0].additions).toBe(400);
  });

  it('risk: level words and markers', () => {
    expect(diff('diff', { risk: { level: 'critical', markers: ['db', 'auth'] } }).risk).toEqual({
      label: 'critical',
      level: 'high',
      markers: ['db', 'auth'],
    });
    expect(diff('diff', { risk: { label: 'Средний', level: 'warn' } }).risk?.level).toBe('medium');
    expect(diff('diff', { risk: { label: 'ok' } }).risk?.level).toBe('low');
  });

  it('without files: the raw diff, cut at 6000 characters; without that, the empty note', () => {
    const raw = diff('diff', { unified_diff: '--- a\n+++ b\n-x\n+y' });
    expect(raw.raw.map((line) => line.type)).toEqual(['delete', 'add', 'delete', 'add']);
    const long = diff('diff', { patch: 'x'.repeat(7000) });
    expect(long.raw.at(-1)?.text).toBe('…');
    expect(diff('diff', {})).toMatchObject({ empty: true, raw: [], files: [] });
  });
});
