import { describe, expect, it } from 'vitest';
import { readNode } from '../form/document';
import { FORM_TEXTS } from '../form/texts';
import { validateValues } from '../form/values';
import { buildTreeIndex, nodeValuePath, withoutHiddenAsides } from './indexes';
import { buildMissingIndex, isRequiredError } from './missing';
import { fieldElementId, pathKey } from './pathKey';
import { runSavePass } from './prepareSave';
import { fitKeys, readDrop } from './rows';
import { stripLayout } from './tabStrip';

describe('path keys', () => {
  it.each([
    [[], 'p741638a5_2'],
    [['items', 2, 'name'], 'p4c0e5434_18'],
    ['not a path', 'p741638a5_2'],
  ])('%j → %s', (path, key) => {
    expect(pathKey(path)).toBe(key);
  });

  it('makes element ids unique per form and path', () => {
    expect(fieldElementId('e-mail!', 'qzf1', 'node 7', '')).toBe('e-mail_qzf1_node_7_root');
  });
});

const root = readNode({
  id: 'root',
  type: 'root',
  children: [
    {
      id: 'rows',
      type: 'repeater',
      props: { name: 'rows' },
      children: [
        {
          id: 'tabs',
          type: 'tabs',
          children: [
            {
              id: 'main',
              type: 'tab',
              props: { name: 'main' },
              children: [{ id: 'a', type: 'input', props: { name: 'a', required: true } }],
            },
          ],
        },
      ],
    },
    { id: 'files', type: 'files', props: { name: 'files', required: true } },
  ],
});

describe('indexes and required tracking', () => {
  it('computes a tabs node value path inside a repeater row and counts missing fields up the tree', () => {
    const index = buildTreeIndex(root);
    expect(nodeValuePath(index, 'tabs', ['rows', 1, 'main', 'a'])).toEqual(['rows', 1]);
    expect(index.tabChain.get('a')).toEqual([['tabs', 'main']]);
    const errors = [
      { path: ['rows', 0, 'main', 'a'], message: FORM_TEXTS.required, nodeId: 'a' },
      { path: ['rows', 1, 'main', 'a'], message: 'Please fill, it must be set', nodeId: 'a' },
      { path: ['rows', 1, 'main', 'a'], message: FORM_TEXTS.required, nodeId: 'a' },
      { path: ['files'], message: FORM_TEXTS.required, nodeId: 'files', kind: 'files' as const },
      { path: ['x'], message: FORM_TEXTS.invalidJson, nodeId: 'x' },
    ];
    const missing = buildMissingIndex(errors, (id) => index.parentOf.get(id));
    expect(missing.byPathKey.size).toBe(2);
    expect(missing.first?.path).toEqual(['rows', 0, 'main', 'a']);
    expect([
      missing.countByNode.get('main'),
      missing.countByNode.get('root'),
      missing.countByNode.get('files'),
    ]).toEqual([2, 2, undefined]);
    expect(errors.map(isRequiredError)).toEqual([true, true, true, false, false]);
  });
});

describe('side columns', () => {
  it('leaves the fields of a disabled side out of validation unless the host forces the side on', () => {
    const form = readNode({
      id: 'root',
      type: 'root',
      props: { asideLeftEnabled: false },
      children: [
        {
          id: 'l',
          type: 'aside',
          props: { side: 'left' },
          children: [{ id: 'n', type: 'input', props: { name: 'n', required: true } }],
        },
      ],
    });
    expect(validateValues(withoutHiddenAsides(form, false, false), {})).toEqual([]);
    expect(validateValues(withoutHiddenAsides(form, true, false), {})).toHaveLength(1);
    expect(withoutHiddenAsides(form, true, false)).toBe(form);
  });
});

describe('save preparation', () => {
  const form = readNode({
    id: 'root',
    type: 'root',
    children: [
      { id: 'doc', type: 'files', props: { name: 'doc', required: true } },
      { id: 'title', type: 'input', props: { name: 'title', required: true } },
    ],
  });

  it('commits drafts before validating, so a failed validation keeps the committed group', async () => {
    const pass = await runSavePass(
      form,
      { doc: '0', title: '' },
      [{ nodeId: 'doc', path: ['doc'], getPatches: async () => [{ nodeId: 'doc', path: ['doc'], value: '55' }] }],
      {},
    );
    expect(pass.patchedValues).toEqual({ doc: '55', title: '' });
    expect(pass.result).toEqual({
      ok: false,
      errors: [{ path: ['title'], message: FORM_TEXTS.required, nodeId: 'title', kind: 'input' }],
    });
  });

  it('stops at a failing commit without validating', async () => {
    const later: string[] = [];
    const pass = await runSavePass(
      form,
      { doc: '0', title: '' },
      [
        { nodeId: 'doc', path: ['doc'], getPatches: () => Promise.reject(new Error('сеть недоступна')) },
        { nodeId: 'x', path: ['x'], getPatches: async () => (later.push('x'), []) },
      ],
      {},
    );
    expect(pass.result).toEqual({
      ok: false,
      errors: [{ path: ['doc'], message: `${FORM_TEXTS.draftFailed}сеть недоступна`, nodeId: 'doc' }],
    });
    expect(later).toEqual([]);
  });

  it('builds the payload when valid', async () => {
    const pass = await runSavePass(form, { doc: '7', title: 'x' }, [], {});
    expect(pass.result).toEqual({ ok: true, payload: { doc: '7', title: 'x' } });
  });
});

describe('rows and strips', () => {
  it('keeps row keys and accepts only drops of the same repeater', () => {
    const keys = fitKeys(['a'], 3);
    expect(keys.slice(0, 1)).toEqual(['a']);
    expect(new Set(keys).size).toBe(3);
    expect(fitKeys(keys, 1)).toEqual(['a']);
    expect(readDrop(JSON.stringify({ instanceKey: 'k', index: 1 }), 'k', 3)).toBe(1);
    expect(readDrop(JSON.stringify({ instanceKey: 'other', index: 1 }), 'k', 3)).toBeNull();
    expect(readDrop('1', 'k', 3)).toBeNull();
  });

  it.each([
    ['top-start', undefined, { side: 'top', align: 'start', vertical: false }],
    ['top-end', 'auto', { side: 'right', align: 'start', vertical: true }],
    ['left-center', undefined, { side: 'left', align: 'center', vertical: true }],
    ['sideways', 'horizontal', { side: 'top', align: 'start', vertical: false }],
    ['bottom-start', 'vertical', { side: 'left', align: 'end', vertical: true }],
  ])('strip %s %s', (placement, direction, layout) => {
    expect(stripLayout(placement, direction, false, 'top-start')).toEqual(layout);
  });
});
