// The file settings window: name, alternative text and, for documents, a preview image of a draft file, with the
// file's facts and preview in the left column.
import { useEffect, useState } from 'react';
import type { DraftFile, DraftFileSettings } from '../../../api/decoders/fileDraft';
import { QzDialog, useQzDialog } from '../../ui/qzDialog';
import { imageSource } from './fileFacts';
import type { DraftState } from './draftFiles';
import type { FileDraftStore } from './draftStore';
import { messageOf } from './draftFiles';
import { VARAVOZ_TEXTS as T } from './texts';
import '../../ui/kit.css';
import '../../ui/buttons.css';
import '../../ui/fields.css';

export interface FileSettingsDialogProps {
  file: DraftFile | null;
  state: DraftState;
  store: FileDraftStore;
  disabled: boolean;
  onClose: () => void;
}

interface Form {
  settings: DraftFileSettings | null;
  loading: boolean;
  saving: boolean;
  name: string;
  altText: string;
  preview: File | null;
}

const EMPTY: Form = { settings: null, loading: false, saving: false, name: '', altText: '', preview: null };

function Facts({ settings }: { settings: DraftFileSettings | null }) {
  const value = (text: string) => text.trim() || T.dash;
  const size = settings?.width && settings.height ? `${settings.width}×${settings.height}px` : T.dash;
  const transparency = settings?.hasTransparency == null ? T.dash : settings.hasTransparency ? T.yes : T.no;
  return (
    <div className="qz-varavoz-facts">
      <div>{`${T.sizeFact}${size}`}</div>
      <div>{`${T.ratio}${value(settings?.aspectRatio ?? '')}`}</div>
      <div>{`${T.ratioFraction}${value(settings?.aspectRatioFraction ?? '')}`}</div>
      <div>{`${T.transparency}${transparency}`}</div>
      <div>{`${T.quality}${value(settings?.qualityScore ?? '')}`}</div>
      <div>{`${T.tone}${value(settings?.colorTone ?? '')}`}</div>
      <div>{`${T.scheme}${value(settings?.colorScheme ?? '')}`}</div>
    </div>
  );
}

function PreviewColumn({ form }: { form: Form }) {
  const previews = form.settings?.previews;
  const address = previews ? previews.small || previews.medium || previews.large : '';
  return (
    <div className="qz-varavoz-settings__left">
      <h3 className="qz-varavoz-settings__heading">{T.previewColumn}</h3>
      {form.loading && !form.settings ? <p>{T.loading}</p> : null}
      {form.settings ? (
        address ? (
          <img className="qz-varavoz-settings__preview" src={imageSource(address)} alt="" />
        ) : (
          <p className="qz-varavoz-settings__muted">{T.noPreview}</p>
        )
      ) : null}
      {form.preview ? <p>{`${T.pickedPreview}${form.preview.name}`}</p> : null}
      <Facts settings={form.settings} />
    </div>
  );
}

type SettingsBodyProps = FileSettingsDialogProps & { form: Form; setForm: (update: (form: Form) => Form) => void };

function SettingsBody({ file, state, store, disabled, onClose, form, setForm }: SettingsBodyProps) {
  const { notify, clearAll } = useQzDialog();
  const idFile = file?.id_file ?? '';
  const canLoad = Boolean(idFile && state.draftGid !== '0' && state.draftToken);

  useEffect(() => {
    if (!canLoad) return;
    let live = true;
    clearAll();
    setForm((held) => ({ ...held, loading: true }));
    store.fileSettings(idFile).then(
      (settings) =>
        live &&
        setForm((held) => ({
          ...held,
          loading: false,
          settings,
          name: settings?.name ?? '',
          altText: settings?.altText ?? '',
        })),
      (error: unknown) => {
        if (!live) return;
        setForm((held) => ({ ...held, loading: false }));
        notify({ variant: 'error', title: T.settingsLoadFailed, message: messageOf(error, T.error) });
      },
    );
    return () => {
      live = false;
    };
  }, [canLoad, idFile, store, clearAll, notify, setForm]);

  const save = async () => {
    setForm((held) => ({ ...held, saving: true }));
    try {
      await store.saveFileSettings(idFile, { name: form.name, altText: form.altText, preview: form.preview });
      clearAll();
      notify({ variant: 'success', title: T.saved });
      await store.reload();
      setForm((held) => ({ ...held, saving: false }));
      onClose();
    } catch (error) {
      setForm((held) => ({ ...held, saving: false }));
      notify({ variant: 'error', title: T.settingsSaveFailed, message: messageOf(error, T.error) });
    }
  };

  const locked = disabled || form.saving;
  return (
    <div className="qz-varavoz-settings">
      <label className="qz-field">
        <span className="qz-field-label">{T.nameField}</span>
        <input
          className="qz-ui-input"
          value={form.name}
          disabled={locked}
          onChange={(event) => setForm((held) => ({ ...held, name: event.target.value }))}
        />
      </label>
      <label className="qz-field">
        <span className="qz-field-label">{T.altField}</span>
        <input
          className="qz-ui-input"
          value={form.altText}
          disabled={locked}
          onChange={(event) => setForm((held) => ({ ...held, altText: event.target.value }))}
        />
      </label>
      {form.settings?.isDocument ? (
        <label className="qz-field">
          <span className="qz-field-label">{T.documentPreview}</span>
          <input
            type="file"
            accept="image/*"
            disabled={locked}
            onChange={(event) => {
              const chosen = event.currentTarget.files?.[0] ?? null;
              setForm((held) => ({ ...held, preview: chosen }));
            }}
          />
        </label>
      ) : null}
      {form.settings ? <Facts settings={form.settings} /> : <p className="qz-varavoz-settings__muted">{T.noData}</p>}
      <div className="qz-varavoz-settings__actions">
        <button
          type="button"
          className="qz-ui-tone qz-ui-tone--secondary qz-ui-tone--md"
          disabled={locked}
          onClick={onClose}
        >
          {T.close}
        </button>
        <button
          type="button"
          className="qz-ui-tone qz-ui-tone--primary qz-ui-tone--md"
          disabled={locked || form.loading || !form.settings}
          onClick={() => void save()}
        >
          {T.save}
        </button>
      </div>
    </div>
  );
}

export function FileSettingsDialog(props: FileSettingsDialogProps) {
  const [form, setFormState] = useState<Form>(EMPTY);
  const open = props.file !== null;
  useEffect(() => {
    // Closing resets the fields.
    if (!open) setFormState(EMPTY);
  }, [open]);
  return (
    <QzDialog
      open={open}
      onOpenChange={(next) => {
        if (!next) props.onClose();
      }}
      size="2xl"
      title={T.settingsTitle}
      left={<PreviewColumn form={form} />}
      minimizable={false}
    >
      <SettingsBody {...props} form={form} setForm={setFormState} />
    </QzDialog>
  );
}
