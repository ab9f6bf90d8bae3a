// The file field of the business modules over a file draft: a multi-file strip, a single square tile or a compact
// icon picker. The host commits or discards the draft through the handle.
import dayjs from 'dayjs';
import 'dayjs/locale/ru';
import { forwardRef, useCallback, useImperativeHandle, useState, type ReactNode } from 'react';
import type { DraftFile } from '../../../api/decoders/fileDraft';
import { qzLiteModal } from '../../ui/liteModal/qzLiteModal';
import { QzLiteModalHost } from '../../ui/liteModal/QzLiteModalHost';
import type { UploadState } from '../../ui/liteModal/queue';
import type { DraftState, UploadQueue } from './draftFiles';
import { FileSettingsDialog } from './FileSettingsDialog';
import { acceptText, iconFile, tileSize } from './fileFacts';
import { MultiFiles } from './MultiFiles';
import { IconPicker, SingleTile } from './SingleForms';
import { useFileDraft } from './useFileDraft';
import './vaRavoz.css';

export interface VaRavozProps {
  sourceGid?: string | number | null;
  draftScopeKey?: string;
  ttlMinutes?: number;
  onDraftStateChange?: (state: DraftState) => void;
  /** Default true: the multi-file strip. */
  multiple?: boolean;
  /** With `multiple` false: "default" the square tile, "icon-picker" the compact picker; absent: the strip. */
  singleVariant?: 'default' | 'icon-picker';
  accept?: string | string[];
  disabled?: boolean;
  title?: ReactNode;
  description?: ReactNode;
  circle?: boolean;
  size?: number | 'small' | 'large';
  singlePlaceholder?: ReactNode;
  /** Accepted and ignored. */
  enableStorage?: unknown;
  addButtonText?: unknown;
}

export interface VaRavozHandle {
  getState: () => DraftState;
  reload: () => Promise<void>;
  /** Removes the first file. */
  clear: () => Promise<void>;
  commit: () => Promise<{ finalGid: string }>;
  discard: () => Promise<void>;
}

const toUploadState = (queue: UploadQueue): UploadState => ({
  total: queue.total,
  completed: queue.completed,
  failed: queue.failed,
  items: queue.items.map((item) => ({ status: item.status, progress: item.progress ?? undefined, error: item.error })),
});

function expiryText(state: DraftState): string | null {
  if (!state.draftToken || !state.draftExpiresAt) return null;
  const moment = dayjs(state.draftExpiresAt);
  return moment.isValid() ? moment.locale('ru').format('D MMMM YYYY г., HH:mm') : state.draftExpiresAt;
}

// Failures are already in the draft state (its `lastError`), which the field shows.
const quietly = (work: Promise<unknown>) => void work.catch(() => undefined);

export const VaRavoz = forwardRef<VaRavozHandle, VaRavozProps>(function VaRavoz(props, ref) {
  const { multiple = true, disabled = false } = props;
  const { state, store } = useFileDraft(props);
  const [adding, setAdding] = useState(false);
  const [settingsFile, setSettingsFile] = useState<DraftFile | null>(null);
  const busy = state.isLoading || adding;
  const locked = disabled || busy;
  const accept = acceptText(props.accept);
  const form = multiple
    ? 'multi'
    : props.singleVariant === 'icon-picker'
      ? 'icon'
      : props.singleVariant === 'default'
        ? 'tile'
        : 'multi';

  useImperativeHandle(
    ref,
    () => ({
      getState: store.getState,
      reload: () => store.reload(),
      clear: async () => {
        const first = store.getState().files[0];
        if (first) await store.remove(first);
      },
      commit: () => store.commit(),
      discard: () => store.discard(),
    }),
    [store],
  );

  const openUpload = useCallback(
    (initialFiles?: File[]) => {
      void qzLiteModal.open({
        type: 'upload-file',
        multiple,
        accept: props.accept,
        initialFiles,
        autoStart: Boolean(initialFiles?.length),
        onSuccess: (files: File[], fileIds: string[], options: { onUploadStateChange: (state: UploadState) => void }) =>
          store.add({
            files,
            storageFileIds: fileIds,
            single: !multiple,
            onUploadStateChange: (queue) => options.onUploadStateChange(toUploadState(queue)),
          }),
      });
    },
    [multiple, props.accept, store],
  );

  const addSingle = useCallback(
    (file: File) => {
      if (locked) return;
      setAdding(true);
      const picked = form === 'icon' ? iconFile(file) : file;
      void store
        .add({ files: [picked], single: true })
        .catch(() => undefined)
        .finally(() => setAdding(false));
    },
    [form, locked, store],
  );

  const dropMany = useCallback(
    (files: File[]) => {
      if (locked || !files.length) return;
      if (files.length === 1) quietly(store.add({ files, single: false }));
      else openUpload(files);
    },
    [locked, openUpload, store],
  );

  const openSettings = useCallback(
    (file: DraftFile) => {
      if (disabled) return;
      void store.ensureDraft().then(
        (draft) => setSettingsFile(draft.files.find((held) => held.id_file === file.id_file) ?? file),
        () => undefined,
      );
    },
    [disabled, store],
  );

  const remove = (file: DraftFile) => quietly(store.remove(file));
  const settings = (
    <FileSettingsDialog
      file={settingsFile}
      state={state}
      store={store}
      disabled={disabled}
      onClose={() => setSettingsFile(null)}
    />
  );
  const file = state.files[0] ?? null;

  if (form === 'icon') {
    return (
      <>
        <IconPicker
          file={file}
          side={tileSize(props.size, 'icon-picker')}
          disabled={disabled}
          busy={busy}
          accept={accept}
          error={state.lastError}
          placeholder={props.singlePlaceholder}
          onPick={addSingle}
          onDelete={remove}
        />
        {settings}
      </>
    );
  }
  if (form === 'tile') {
    return (
      <>
        <SingleTile
          file={file}
          side={tileSize(props.size, 'default')}
          circle={Boolean(props.circle)}
          disabled={disabled}
          busy={busy}
          accept={accept}
          error={state.lastError}
          onPick={addSingle}
          onDelete={remove}
          onSettings={openSettings}
        />
        <QzLiteModalHost />
        {settings}
      </>
    );
  }
  return (
    <>
      <MultiFiles
        state={state}
        title={props.title}
        description={props.description}
        multiple={multiple}
        disabled={locked}
        expiryText={expiryText(state)}
        onUpload={() => openUpload()}
        onDropFiles={dropMany}
        onSettings={openSettings}
        onDelete={remove}
        onSort={(files) => quietly(store.sort(files))}
      />
      <QzLiteModalHost />
      {settings}
    </>
  );
});
