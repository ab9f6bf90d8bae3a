// The file field: the file uploader (handed in as a component) over the field's file group, registered with the
// form's draft registry so that saving commits its draft (or drops an untouched one) and writes the final group.
import { useEffect, useRef, type ComponentType, type ReactNode, type RefAttributes } from 'react';

export type ValuePath = readonly (string | number)[];

/** What the form asks of the uploader. */
export interface FileUploaderHandle {
  getState: () => { isDirty?: boolean } | null | undefined;
  commit: () => Promise<{ finalGid?: unknown } | null | undefined>;
  discard: () => Promise<unknown>;
}

export interface FileUploaderProps {
  sourceGid: string;
  draftScopeKey: string;
  title?: ReactNode;
  description?: ReactNode;
  multiple?: boolean;
  accept?: string | readonly string[];
  addButtonText?: string;
  ttlMinutes?: number;
  enableStorage?: boolean;
  disabled?: boolean;
  circle?: boolean;
  size?: number | 'small' | 'large';
}

export type FileUploaderComponent = ComponentType<FileUploaderProps & RefAttributes<FileUploaderHandle>>;

export interface DraftPatch {
  nodeId: string;
  path: ValuePath;
  value: unknown;
}

export interface DraftRegistryEntry {
  nodeId: string;
  path: ValuePath;
  getPatches: () => Promise<DraftPatch[]>;
  discard: () => Promise<void>;
}

export interface DraftRegistry {
  register: (key: string, entry: DraftRegistryEntry) => void;
  unregister: (key: string) => void;
}

export interface QzFileFieldProps extends Omit<FileUploaderProps, 'sourceGid' | 'draftScopeKey'> {
  /** The uploader component (the file drafts module's `VaRavoz`). */
  Uploader: FileUploaderComponent;
  /** The current file-group id ("0" for none). */
  value: unknown;
  registry?: DraftRegistry | null;
  formInstanceId: string;
  nodeId: string;
  path: ValuePath;
  pathKey: string;
}

/** A stored group id as text: blank or absent is "0". */
export function groupIdText(value: unknown): string {
  if (typeof value === 'number') return Number.isFinite(value) ? String(value) : '0';
  if (typeof value === 'string') return value.trim() || '0';
  return '0';
}

export const draftScopeKeyOf = (formInstanceId: string, nodeId: string, pathKey: string) =>
  `${formInstanceId}::${nodeId}::${pathKey}`;

export const draftRegistryKeyOf = (nodeId: string, pathKey: string) => `${nodeId}::${pathKey}`;

/** The registry entry of one uploader: commit when dirty, otherwise drop the draft and keep the value. */
export function fileDraftEntry(
  handle: () => FileUploaderHandle | null,
  nodeId: string,
  path: ValuePath,
): DraftRegistryEntry {
  const discard = async () => {
    try {
      await handle()?.discard();
    } catch {
      // A draft that cannot be dropped expires on the backend.
    }
  };
  return {
    nodeId,
    path,
    discard,
    getPatches: async () => {
      const current = handle();
      if (!current) return [];
      if (!current.getState()?.isDirty) {
        await discard();
        return [];
      }
      const result = await current.commit();
      return [{ nodeId, path, value: groupIdText(result?.finalGid) }];
    },
  };
}

export function QzFileField({
  Uploader,
  value,
  registry,
  formInstanceId,
  nodeId,
  path,
  pathKey,
  ...settings
}: QzFileFieldProps) {
  const handle = useRef<FileUploaderHandle>(null);
  const pathRef = useRef(path);
  pathRef.current = path;
  useEffect(() => {
    if (!registry) return;
    const key = draftRegistryKeyOf(nodeId, pathKey);
    registry.register(
      key,
      fileDraftEntry(() => handle.current, nodeId, pathRef.current),
    );
    return () => registry.unregister(key);
  }, [registry, nodeId, pathKey]);
  return (
    <Uploader
      ref={handle}
      sourceGid={groupIdText(value)}
      draftScopeKey={draftScopeKeyOf(formInstanceId, nodeId, pathKey)}
      {...settings}
    />
  );
}
