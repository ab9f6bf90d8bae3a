// The field controls as the runtime's kind table: the fields' entries with the file uploader, the path key, the
// form's draft registry and the select's autofill handed in. Hydration, saving and validation stay the format's.
import { forwardRef, useMemo, type Ref } from 'react';
import { VaRavoz, type VaRavozHandle } from '../../../widgets/VaRavoz';
import { createFieldKinds, type FieldKind as FieldsKindEntry, type FieldKindDeps } from '../fields/kinds';
import type { DraftRegistry as FieldDraftRegistry, FileUploaderHandle, FileUploaderProps } from '../fields/QzFileField';
import { autofillWrites } from '../form/autofill';
import { fieldKindOf, type FieldKind, type FormNode } from '../form/document';
import { useDraftRegistry } from './drafts';
import { registerFieldKinds, type FieldKindEntry, type FieldKindTable } from '../fields/fieldKinds';
import { pathKey } from './pathKey';
import { editorJsFieldKind } from '../fields/richtext';

/** The form's draft registry in the shape the file field registers with. */
function useFieldDraftRegistry(): FieldDraftRegistry | null {
  const registry = useDraftRegistry();
  return useMemo(() => {
    if (!registry) return null;
    return {
      register: (key, entry) =>
        registry.register(key, {
          nodeId: entry.nodeId,
          path: entry.path,
          discard: entry.discard,
          getPatches: async () => (await entry.getPatches()).map((patch) => ({ ...patch, path: [...patch.path] })),
        }),
      unregister: (key) => registry.unregister(key),
    };
  }, [registry]);
}

// The runtime hands the bindings its own nodes, so the node is a format node here.
const autofill: FieldKindDeps['autofill'] = ({ node, path, picked, setAt }) => {
  for (const write of autofillWrites(node as FormNode, path, picked)) setAt(write.path, write.value);
};

// The uploader's handle offers more than the field asks of it (its state's `isDirty`, `commit`, `discard`).
const VaRavozUploader = forwardRef<FileUploaderHandle, FileUploaderProps>(function VaRavozUploader(
  { accept, ...props },
  ref,
) {
  const types = typeof accept === 'string' || accept === undefined ? accept : [...accept];
  return <VaRavoz ref={ref as Ref<VaRavozHandle>} accept={types} {...props} />;
});

const DEPS: FieldKindDeps = { Uploader: VaRavozUploader, pathKey, useDraftRegistry: useFieldDraftRegistry, autofill };

function toEntry(type: FieldKind, kind: FieldsKindEntry): FieldKindEntry {
  const { mapProps, bind } = kind;
  return {
    type,
    Component: kind.Component,
    mapProps: mapProps ? (node, ctx) => mapProps(node, ctx) : undefined,
    bind: bind
      ? (args) =>
          bind(args.value, args.setValue, args.values, args.setValueAt, args.node, args.ctx, args.path, args.instanceId)
      : undefined,
  };
}

let table: FieldKindTable | null = null;

/** The table of every kind the fields module has a control for, keyed by the plain kind. */
export function defaultFieldKinds(): FieldKindTable {
  if (table) return table;
  const kinds = createFieldKinds(DEPS);
  const entries = new Map<FieldKind, FieldKindEntry>();
  for (const [name, kind] of kinds) {
    const type = fieldKindOf(name);
    // A synonym's entry is the plain kind's, which the runtime looks up by itself.
    if (type === name) entries.set(type, toEntry(type, kind));
  }
  entries.set('editorjs', editorJsFieldKind);
  table = entries;
  return table;
}

/** Fills the shared table with the field controls; hosts call it once before the first form shows. */
export function registerDefaultFieldKinds(): void {
  registerFieldKinds(defaultFieldKinds().values());
}
