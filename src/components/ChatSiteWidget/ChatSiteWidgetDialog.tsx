// The site chat widget window: loads the editor answer, shows the embed code when ready, edits and saves.
import { useEffect, useState } from 'react';
import { asRecord, type AnyRecord } from '../../api/records';
import { channelsCache } from '../../api/settings';
import { resolveApiUrl } from '../../api/runtimeAccess';
import { copyTextToClipboard } from '../../desktop/files/actions';
import { openSafeLink, WEB_LINK_SCHEMES } from '../../lib/safeLink';
import { scalarText } from '../../lib/values';
import { DialogShell, ToneButton, toast } from '../../tolvane/ui';
import { loadWidgetEditor, saveWidgetEditor } from './widgetApi';
import { WidgetEditor } from './WidgetEditor';
import { draftOf, draftProblem, packOf, type WidgetDraft } from './widgetModel';
import { WIDGET_TEXTS as T } from './texts';
import './chatSiteWidget.css';

type Stage = 'loading' | 'ready' | 'edit' | 'error';

export const SANDBOX_PATH = '/templates/sections/Brindlemo/sandbox.html';

export function testPageUrl(token: string, now: number): string {
  return `${resolveApiUrl(SANDBOX_PATH)}?token=${encodeURIComponent(token)}&v=${now}`;
}

const errorText = (error: unknown, fallback: string) =>
  error instanceof Error && error.message ? error.message : fallback;

function ReadyView({ answer, onEdit }: { answer: AnyRecord; onEdit: () => void }) {
  const pack = packOf(answer) ?? {};
  const readiness = asRecord(answer.readiness) ?? {};
  const code = scalarText(pack.embed_code);
  const token = scalarText(pack.token);
  const [copied, setCopied] = useState(false);
  if (readiness.ready !== true || !code) {
    return (
      <div className="qz-widget-ready">
        <h3 className="qz-widget-block__title">{T.notReady}</h3>
        <p className="qz-settings-status">{scalarText(readiness.message) || T.notReadyHint}</p>
        <div className="qz-settings-actions">
          <ToneButton tone="secondary" onClick={onEdit}>
            {T.edit}
          </ToneButton>
        </div>
      </div>
    );
  }
  const copy = () => void copyTextToClipboard(code).then((ok) => (ok ? setCopied(true) : toast.error(T.copyFailed)));
  return (
    <div className="qz-widget-ready">
      <h3 className="qz-widget-block__title">{T.ready}</h3>
      <p className="qz-settings-status">{T.readyHint}</p>
      <pre className="qz-widget-code">{code}</pre>
      <div className="qz-settings-actions">
        {token ? (
          <button
            type="button"
            className="qz-settings-link-button"
            title={T.testPageTitle}
            onClick={() => openSafeLink(testPageUrl(token, Date.now()), { schemes: WEB_LINK_SCHEMES })}
          >
            {T.testPage}
          </button>
        ) : null}
        <ToneButton tone="secondary" onClick={onEdit}>
          {T.edit}
        </ToneButton>
        <ToneButton tone="primary" onClick={copy}>
          {copied ? T.copied : T.copyCode}
        </ToneButton>
      </div>
    </div>
  );
}

export interface ChatSiteWidgetDialogProps {
  open: boolean;
  onOpenChange: (open: boolean) => void;
}

export function ChatSiteWidgetDialog({ open, onOpenChange }: ChatSiteWidgetDialogProps) {
  const [stage, setStage] = useState<Stage>('loading');
  const [answer, setAnswer] = useState<AnyRecord | null>(null);
  const [draft, setDraft] = useState<WidgetDraft | null>(null);
  const [error, setError] = useState('');
  const [saving, setSaving] = useState(false);

  useEffect(() => {
    if (!open) return undefined;
    let alive = true;
    setStage('loading');
    setError('');
    loadWidgetEditor().then(
      (data) => {
        if (!alive) return;
        setAnswer(data);
        setDraft(draftOf(data));
        setStage(packOf(data) ? 'ready' : 'edit');
      },
      (failure: unknown) => {
        if (!alive) return;
        setError(errorText(failure, T.openFailed));
        setStage('error');
      },
    );
    return () => {
      alive = false;
    };
  }, [open]);

  const hasPack = Boolean(packOf(answer));
  const change = (next: WidgetDraft) => {
    setDraft(next);
    setError('');
  };
  const close = () => {
    if (!saving) onOpenChange(false);
  };
  const cancel = () => {
    if (saving) return;
    if (!hasPack) return close();
    setDraft(draftOf(answer));
    setError('');
    setStage('ready');
  };
  const save = async () => {
    if (!draft || saving) return;
    const problem = draftProblem(draft);
    if (problem) return setError(problem);
    setSaving(true);
    try {
      const data = await saveWidgetEditor({ ...draft });
      const operator = asRecord(data.operator_channel);
      const uuid = scalarText(operator?.channel_account_uuid);
      if (uuid) channelsCache.patch(uuid, { is_operator_channel: Boolean(operator?.enabled) });
      // A built-in icon was chosen: the answer must no longer carry the uploaded one.
      if (!draft.main_icon_gid && scalarText(packOf(data)?.main_icon_gid)) toast.error(T.iconClearFailed);
      setAnswer(data);
      setDraft(draftOf(data));
      setStage('ready');
    } catch (failure) {
      setError(errorText(failure, T.saveFailed));
    } finally {
      setSaving(false);
    }
  };

  const footer =
    stage === 'edit' ? (
      <div className="qz-settings-actions">
        <ToneButton tone="secondary" disabled={saving} onClick={cancel}>
          {T.cancel}
        </ToneButton>
        <ToneButton tone="primary" disabled={saving} aria-busy={saving} onClick={() => void save()}>
          {saving ? <span className="qz-widget-spinner" aria-hidden="true" /> : null}
          {hasPack ? T.save : T.create}
        </ToneButton>
      </div>
    ) : stage === 'error' ? (
      <ToneButton tone="secondary" onClick={close}>
        {T.close}
      </ToneButton>
    ) : null;
  return (
    <DialogShell
      open={open}
      title={T.title}
      onOpenChange={(next) => (next ? onOpenChange(true) : close())}
      closeDisabled={saving}
      closeOnEscape={!saving}
      closeOnOverlayClick={!saving}
      panelClassName="qz-widget-dialog"
      footer={footer}
    >
      <div data-qzchat-site-widget={stage}>
        {stage === 'loading' ? <p className="qz-settings-status">{T.loading}</p> : null}
        {stage === 'error' ? <p className="qz-settings-status qz-settings-status--error">{error}</p> : null}
        {stage === 'ready' && answer ? (
          <ReadyView answer={answer} onEdit={() => (setDraft(draftOf(answer)), setStage('edit'))} />
        ) : null}
        {stage === 'edit' && draft ? (
          <>
            <WidgetEditor answer={answer} draft={draft} saving={saving} onChange={change} />
            {error ? (
              <p className="qz-settings-status qz-settings-status--error" role="alert">
                {error}
              </p>
            ) : null}
          </>
        ) : null}
      </div>
    </DialogShell>
  );
}
