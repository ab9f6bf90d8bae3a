// The parts every provider step is built of: the step frame (form, notice, submit), a field and the QR panel.
import { Loader2 } from 'lucide-react';
import { useEffect, useId, type FormEvent, type ReactNode } from 'react';
import { resolveApiUrl } from '../../../api/runtimeAccess';
import { CONNECT_TEXTS as T } from './texts';
import type { StepHeader } from './types';

export interface StepFrameProps {
  title: string;
  description?: ReactNode;
  error?: string;
  submitLabel: string;
  busyLabel?: string;
  busy: boolean;
  canSubmit: boolean;
  onSubmit: () => void;
  onBack: () => void;
  onHeader: (header: StepHeader | null) => void;
  /** A step may keep the back button off for longer than its own busy time. */
  backDisabled?: boolean;
  children?: ReactNode;
  footer?: ReactNode;
}

/** Publishes the step's header while it is shown. */
export function useStepHeader(
  onHeader: (header: StepHeader | null) => void,
  title: string,
  onBack: () => void,
  backDisabled: boolean,
) {
  useEffect(() => {
    onHeader({ title, onBack, backDisabled });
  }, [onHeader, title, onBack, backDisabled]);
  useEffect(() => () => onHeader(null), [onHeader]);
}

export function StepFrame(props: StepFrameProps) {
  const { busy, canSubmit, onSubmit } = props;
  useStepHeader(props.onHeader, props.title, props.onBack, props.backDisabled ?? busy);
  const submit = (event: FormEvent) => {
    event.preventDefault();
    if (busy || !canSubmit) return;
    onSubmit();
  };
  return (
    <form className="qz-channel-connect__step" onSubmit={submit} noValidate>
      {props.description ? <p className="qz-channel-connect__description">{props.description}</p> : null}
      <div className="qz-channel-connect__fields">{props.children}</div>
      {props.error ? (
        <p className="qz-channel-connect__notice qz-channel-connect__notice--error" role="alert">
          {props.error}
        </p>
      ) : null}
      {props.footer}
      <button
        type="submit"
        className="qz-channel-connect__button qz-channel-connect__button--primary"
        disabled={busy || !canSubmit}
        aria-busy={busy || undefined}
      >
        {busy ? (props.busyLabel ?? T.busyDefault) : props.submitLabel}
      </button>
    </form>
  );
}

export interface FieldProps {
  label: string;
  value: string;
  onChange: (value: string) => void;
  secret?: boolean;
  placeholder?: string;
  hint?: ReactNode;
  inputMode?: 'numeric' | 'text' | 'tel';
  autoComplete?: string;
  disabled?: boolean;
}

export function Field({
  label,
  value,
  onChange,
  secret,
  placeholder,
  hint,
  inputMode,
  autoComplete,
  disabled,
}: FieldProps) {
  const id = useId();
  const hintId = `${id}-hint`;
  return (
    <div className="qz-channel-connect__field">
      <label className="qz-channel-connect__label" htmlFor={id}>
        {label}
      </label>
      <input
        id={id}
        className="qz-channel-connect__input"
        type={secret ? 'password' : 'text'}
        value={value}
        placeholder={placeholder}
        inputMode={inputMode}
        autoComplete={autoComplete ?? (secret ? 'off' : undefined)}
        spellCheck={false}
        disabled={disabled}
        aria-describedby={hint ? hintId : undefined}
        onChange={(event) => onChange(event.target.value)}
      />
      {hint ? (
        <span id={hintId} className="qz-channel-connect__hint">
          {hint}
        </span>
      ) : null}
    </div>
  );
}

export interface QrPanelProps {
  image: string;
  title: string;
  description: string;
  status: string;
  children?: ReactNode;
}

/** A QR image is shown from the page's own data or from the backend's origin only. */
export function qrImageSource(image: string): string {
  if (/^(data:image\/|blob:)/i.test(image)) return image;
  try {
    const backend = new URL(resolveApiUrl('/'));
    const target = new URL(image, backend);
    return target.origin === backend.origin && /^https?:$/.test(target.protocol) ? target.href : '';
  } catch {
    return '';
  }
}

export function QrPanel({ image: given, title, description, status, children }: QrPanelProps) {
  const image = given ? qrImageSource(given) : '';
  return (
    <div className="qz-channel-connect__qr">
      <div className="qz-channel-connect__qr-image">
        {image ? (
          <img src={image} alt={T.qrAlt} width={200} height={200} draggable={false} />
        ) : (
          <span className="qz-channel-connect__qr-placeholder">{T.qrPending}</span>
        )}
      </div>
      <div className="qz-channel-connect__qr-text">
        <h3 className="qz-channel-connect__qr-title">{title}</h3>
        <p className="qz-channel-connect__description">{description}</p>
        <p className="qz-channel-connect__qr-status" aria-live="polite">
          {status === 'unknown' ? T.qrWaiting : status}
        </p>
        {children}
      </div>
    </div>
  );
}

export function Busy({ text, detail }: { text: string; detail?: string }) {
  return (
    <div className="qz-channel-connect__busy" role="status">
      <Loader2 className="qz-channel-connect__spinner" size={22} aria-hidden="true" />
      <span>{text}</span>
      {detail ? <span className="qz-channel-connect__busy-detail">{detail}</span> : null}
    </div>
  );
}
