// The quick-form mini app: a builder form drawn inside the mini-app panel instead of a frame; its submit hands the
// typed values to the panel, which sends them through the launch's own session.
import { useEffect, useMemo, useRef, useState, type FormEvent } from 'react';
import { QzForm, type QzFormHandle } from '../../../tolvane/features/QzBuilder/host/QzForm';
import type { AnyRecord } from '../../../lib/object';
import { Button } from '../../../tolvane/ui';
import type { QuickFormSchema } from '../quickFormSchema';
import { QUICK_FORM_CODE } from './quickFormConfig';
import { quickFormDefaults, quickFormDocument, quickFormValues } from './quickFormDocument';
import { QUICK_FORM_TEXTS as T } from './texts';
import './quickForm.css';

/** The launch, as far as the quick form reads it. */
export interface QuickFormHost {
  sessionUuid: string;
  launchKey: string;
  originMessageId: number;
  buttonText: string;
}

export interface QuickFormSubmitEvent extends AnyRecord {
  renderer: typeof QUICK_FORM_CODE;
  event_code: 'miniapp.form.submit';
  values: AnyRecord;
  submitted_at: string;
  origin_message_id: number;
  button_text: string;
}

export interface QzFormQuickMiniAppProps {
  schema: QuickFormSchema;
  host: QuickFormHost;
  onSubmit: (event: QuickFormSubmitEvent) => Promise<void>;
  onCancel: () => void;
}

function messageOf(error: unknown): string {
  if (error instanceof Error && error.message) return error.message;
  return typeof error === 'string' && error ? error : T.submitFailed;
}

function submitEvent(schema: QuickFormSchema, host: QuickFormHost, values: AnyRecord): QuickFormSubmitEvent {
  const event: QuickFormSubmitEvent = {
    renderer: QUICK_FORM_CODE,
    event_code: 'miniapp.form.submit',
    values,
    submitted_at: new Date().toISOString(),
    origin_message_id: host.originMessageId,
    button_text: host.buttonText,
  };
  if (schema.formCode) event.form_code = schema.formCode;
  if (schema.formId) event.form_id = schema.formId;
  return event;
}

export function QzFormQuickMiniApp({ schema, host, onSubmit, onCancel }: QzFormQuickMiniAppProps) {
  const form = useRef<QzFormHandle>(null);
  const document = useMemo(() => quickFormDocument(schema), [schema]);
  const defaults = useMemo(() => quickFormDefaults(schema), [schema]);
  const [sending, setSending] = useState(false);
  const sendingRef = useRef(false);
  const [error, setError] = useState('');
  const [sent, setSent] = useState(false);
  const ctx = useMemo(
    () => ({
      __qz_forms_embed: true,
      __mini_app: true,
      mini_app_code: QUICK_FORM_CODE,
      mini_app_session_uuid: host.sessionUuid,
      mini_app_launch_key: host.launchKey,
    }),
    [host.sessionUuid, host.launchKey],
  );

  // A new document or new defaults: a clean state, then the values once the form is mounted.
  useEffect(() => {
    setError('');
    setSent(false);
    const timer = window.setTimeout(() => form.current?.hydrateFromRecord(defaults), 0);
    return () => window.clearTimeout(timer);
  }, [document.id, defaults]);

  const submit = async (event: FormEvent) => {
    event.preventDefault();
    if (sendingRef.current) return;
    sendingRef.current = true;
    setSending(true);
    setError('');
    try {
      const result = await form.current?.prepareSave();
      if (!result) {
        setError(T.notReady);
        return;
      }
      if (!result.ok) {
        setError(result.errors[0]?.message || T.checkRequired);
        return;
      }
      await onSubmit(submitEvent(schema, host, quickFormValues(schema, result.payload)));
      setSent(true);
    } catch (failure) {
      setError(messageOf(failure));
    } finally {
      sendingRef.current = false;
      setSending(false);
    }
  };

  return (
    <form className="miniAppQuickForm" noValidate onSubmit={(event) => void submit(event)}>
      <div className="miniAppQuickFormHeader">
        <h3 className="miniAppQuickTitle">{schema.title || T.title}</h3>
        {schema.description ? <p className="miniAppQuickDescription">{schema.description}</p> : null}
      </div>
      <div className="miniAppQzFormShell qz-forms-embed">
        <QzForm ref={form} schema={document} ctx={ctx} />
      </div>
      {error ? (
        <p className="miniAppQuickGlobalError" role="alert">
          {error}
        </p>
      ) : null}
      {sent && !schema.closeAfterSubmit ? (
        <p className="miniAppQuickSuccess" role="status">
          {T.sent}
        </p>
      ) : null}
      <div className="miniAppQuickActions">
        <Button type="button" variant="outline" className="miniAppQuickCancel" disabled={sending} onClick={onCancel}>
          {schema.cancelText || T.cancel}
        </Button>
        <Button type="submit" className="miniAppQuickSubmit" disabled={sending}>
          {sending ? T.sending : schema.submitText || T.submit}
        </Button>
      </div>
    </form>
  );
}

export default QzFormQuickMiniApp;
