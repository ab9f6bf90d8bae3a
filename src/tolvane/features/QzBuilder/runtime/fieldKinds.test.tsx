import { act, render, screen } from '@testing-library/react';
import { createRef, useEffect } from 'react';
import { describe, expect, it } from 'vitest';
import { FORM_TEXTS } from '../form/texts';
import { useDraftRegistry } from './drafts';
import type { FieldKindEntry, FieldProps } from '../fields/fieldKinds';
import { FormRuntime, type FormRuntimeHandle } from './FormRuntime';
import { pathKey } from './pathKey';

// A file field as the kind table would give it: it registers its draft and commits it on save.
function DraftField(props: FieldProps) {
  const registry = useDraftRegistry();
  const { nodeId, path, commit } = props as {
    nodeId: string;
    path: (string | number)[];
    commit: () => Promise<string>;
  };
  useEffect(() => {
    const key = `${nodeId}::${pathKey(path)}`;
    registry?.register(key, {
      nodeId,
      path,
      getPatches: async () => [{ nodeId, path: [...path], value: await commit() }],
    });
    return () => registry?.unregister(key);
  }, [registry, nodeId, path, commit]);
  return <input id={String(props.id)} aria-label="Файлы" readOnly value={String(props.value)} />;
}

function kinds(commit: () => Promise<string>): ReadonlyMap<'files', FieldKindEntry> {
  return new Map([
    [
      'files',
      {
        type: 'files',
        Component: DraftField,
        mapProps: (node) => ({ id: node.props.id, label: node.props.label }),
        bind: ({ value, node, path }) => ({ value, nodeId: node.id, path, commit }),
      },
    ],
  ]);
}

const schema = {
  version: 2,
  id: 'docs',
  root: {
    id: 'root',
    type: 'root',
    children: [
      { id: 'scan', type: 'files', props: { name: 'scan', id: 'scan field', required: true } },
      { id: 'title', type: 'input', props: { name: 'title', label: 'Заголовок', required: true } },
    ],
  },
};

describe('field-kind entries and drafts', () => {
  it('commits a draft before validation and keeps the committed group when validation fails', async () => {
    const ref = createRef<FormRuntimeHandle>();
    render(<FormRuntime ref={ref} schema={schema} record={{ scan: null }} kinds={kinds(async () => '42')} />);
    const field = screen.getByLabelText('Файлы');
    expect(field.id).toMatch(/^scan_field_qzf\d+_scan_p[0-9a-f]+_\d+$/);
    expect(field.getAttribute('value')).toBe('0');

    const result = await act(() => ref.current!.prepareSave());
    expect(result).toMatchObject({ ok: false, errors: [{ path: ['title'], message: FORM_TEXTS.required }] });
    expect(ref.current!.getValues()).toEqual({ scan: '42', title: '' });
    expect(screen.getByLabelText<HTMLInputElement>('Файлы').value).toBe('42');
  });

  it('a failing commit stops the save with its text', async () => {
    const ref = createRef<FormRuntimeHandle>();
    const failing = () => Promise.reject(new Error('хранилище недоступно'));
    render(<FormRuntime ref={ref} schema={schema} record={{ title: 'x' }} kinds={kinds(failing)} />);
    const result = await act(() => ref.current!.prepareSave());
    expect(result).toEqual({
      ok: false,
      errors: [{ nodeId: 'scan', path: ['scan'], message: `${FORM_TEXTS.draftFailed}хранилище недоступно` }],
    });
    expect(screen.queryByRole('alert')).toBeNull();
  });
});
