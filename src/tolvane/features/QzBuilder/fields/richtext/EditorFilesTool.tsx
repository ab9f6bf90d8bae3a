// The editor's block tool for a file group: the file field of the file drafts module inside the block. A dirty
// draft is committed 450 ms after its last change and the final group kept as the block's `filegroup`.
import { useCallback, useEffect, useRef, type ComponentType, type RefAttributes } from 'react';
import { createRoot, type Root } from 'react-dom/client';
import type { AnyRecord } from '../../../../../lib/object';
import type { DraftState, VaRavozHandle, VaRavozProps } from '../../../../widgets/VaRavoz';
import { RICH_TEXTS } from './texts';

export type FileGroupComponent = ComponentType<VaRavozProps & RefAttributes<VaRavozHandle>>;

const PICTURE_ICON =
  '<svg xmlns="http://www.w3.org/2000/svg" width="17" height="17" viewBox="0 0 24 24" fill="none" stroke="currentColor" stroke-width="2" stroke-linecap="round" stroke-linejoin="round"><rect x="3" y="3" width="18" height="18" rx="2"/><circle cx="9" cy="9" r="2"/><path d="m21 15-3.1-3.1a2 2 0 0 0-2.8 0L6 21"/></svg>';
const COMMIT_DELAY_MS = 450;
/** Each block's root gets its own id prefix, so that ids never repeat across the page's roots. */
let filesRoots = 0;

export const groupText = (value: unknown): string => {
  const text = typeof value === 'number' ? String(value) : typeof value === 'string' ? value.trim() : '';
  return text || '0';
};

interface BlockProps {
  Uploader: FileGroupComponent;
  group: string;
  readOnly: boolean;
  onGroup: (group: string) => void;
}

function FilesBlock({ Uploader, group, readOnly, onGroup }: BlockProps) {
  const field = useRef<VaRavozHandle>(null);
  const timer = useRef<ReturnType<typeof setTimeout> | null>(null);
  const committing = useRef(false);
  useEffect(
    () => () => {
      if (timer.current) clearTimeout(timer.current);
    },
    [],
  );
  const commitLater = useCallback(() => {
    if (timer.current) clearTimeout(timer.current);
    timer.current = setTimeout(() => {
      timer.current = null;
      const handle = field.current;
      if (!handle || committing.current || !handle.getState().isDirty) return;
      committing.current = true;
      void handle
        .commit()
        .then(({ finalGid }) => {
          onGroup(groupText(finalGid));
          return handle.reload();
        })
        .catch(() => undefined)
        .finally(() => {
          committing.current = false;
        });
    }, COMMIT_DELAY_MS);
  }, [onGroup]);
  const onDraftStateChange = useCallback(
    (state: DraftState) => {
      if (state.isDirty && !readOnly) commitLater();
    },
    [commitLater, readOnly],
  );
  return (
    <Uploader
      ref={field}
      sourceGid={group}
      multiple
      enableStorage
      disabled={readOnly}
      addButtonText={RICH_TEXTS.filesAdd}
      onDraftStateChange={onDraftStateChange}
    />
  );
}

interface ToolArgs {
  data?: AnyRecord;
  readOnly?: boolean;
}

/** The tool class over the given file field component. */
export function createEditorFilesTool(Uploader: FileGroupComponent) {
  return class EditorFilesTool {
    private group: string;
    private readonly readOnly: boolean;
    private readonly rest: AnyRecord;
    private root: Root | null = null;

    static get toolbox() {
      return { title: RICH_TEXTS.filesTool, icon: PICTURE_ICON };
    }

    static get isReadOnlySupported() {
      return true;
    }

    constructor({ data, readOnly }: ToolArgs) {
      this.group = groupText(data?.filegroup);
      this.readOnly = readOnly === true;
      // An image brought by an import without a group keeps its address until a group takes its place.
      const { url, caption } = data ?? {};
      this.rest = typeof url === 'string' && url ? { url, caption: typeof caption === 'string' ? caption : '' } : {};
    }

    render(): HTMLElement {
      const holder = document.createElement('div');
      holder.className = 'qz-ej-files';
      for (const name of ['pointerdown', 'mousedown'] as const) {
        holder.addEventListener(name, (event) => event.stopPropagation());
      }
      filesRoots += 1;
      this.root = createRoot(holder, { identifierPrefix: `qz-ej-files-${filesRoots}-` });
      this.root.render(
        <FilesBlock
          Uploader={Uploader}
          group={this.group}
          readOnly={this.readOnly}
          onGroup={(group) => {
            this.group = group;
          }}
        />,
      );
      return holder;
    }

    save(): AnyRecord {
      return this.group === '0' ? { filegroup: '0', ...this.rest } : { filegroup: this.group };
    }

    destroy(): void {
      const root = this.root;
      this.root = null;
      // Not during the editor's own rendering pass.
      if (root) setTimeout(() => root.unmount(), 0);
    }
  };
}
