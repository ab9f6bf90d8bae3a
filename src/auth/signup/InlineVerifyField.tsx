// An e-mail or telephone input that confirms itself with a one-time code (or a messenger) in place.
import { useState, type InputHTMLAttributes } from 'react';
import { Button } from '../../tolvane/ui/buttons';
import { useCodeCells, type CodeConfirm } from './useCodeCells';
import { isValidEmail } from './verification';
import { VerifyCodeEntry, VerifyDone, VerifyPending } from './VerifyParts';
import { VERIFY_TEXTS } from './verifyTexts';

export { VERIFY_TEXTS } from './verifyTexts';

export interface InlineVerifyFieldProps extends Omit<
  InputHTMLAttributes<HTMLInputElement>,
  'type' | 'value' | 'onChange' | 'onConfirm'
> {
  type: 'email' | 'tel';
  codeLength: number;
  label: string;
  required?: boolean;
  value: string;
  onValue: (value: string) => void;
  sent: boolean;
  verified: boolean;
  cooldown?: number;
  hint?: string | null;
  hintKind?: 'success' | 'error';
  error?: string | null;
  valueValidator?: (value: string) => boolean;
  verificationFlow?: 'code' | 'messenger';
  actionLabel?: string;
  pending?: boolean;
  pendingUrl?: string | null;
  starting?: boolean;
  onOpenPending?: () => void;
  onAsk: () => void | Promise<void>;
  onConfirm: CodeConfirm;
  onEdit?: () => void;
}

export function InlineVerifyField(props: InlineVerifyFieldProps) {
  const {
    type,
    codeLength,
    label,
    required,
    value,
    onValue,
    sent,
    verified,
    cooldown = 0,
    hint,
    hintKind,
    error,
    valueValidator,
    verificationFlow = 'code',
    actionLabel,
    pending,
    pendingUrl,
    starting,
    onOpenPending,
    onAsk,
    onConfirm,
    onEdit,
    ...inputProps
  } = props;
  const email = type === 'email';
  const [editing, setEditing] = useState(false);
  const [sentTo, setSentTo] = useState('');
  const codes = useCodeCells(codeLength, onConfirm);

  const valid = valueValidator ? valueValidator(value) : email ? isValidEmail(value) : value.trim() !== '';
  const mode = verified
    ? 'verified'
    : verificationFlow === 'messenger' && pending
      ? 'pending'
      : sent && !(email && editing)
        ? 'code'
        : 'input';

  const ask = async () => {
    setSentTo(value);
    await onAsk();
    codes.reset();
    setEditing(false);
    codes.focus();
  };

  const cooldownSuffix = cooldown > 0 ? ` (${cooldown})` : '';
  const askTitle =
    cooldown > 0
      ? `Повторно через ${cooldown} сек.`
      : !valid
        ? email
          ? VERIFY_TEXTS.invalidEmail
          : VERIFY_TEXTS.invalidPhone
        : undefined;
  const askLabel =
    email && editing && sent && !verified
      ? VERIFY_TEXTS.resend
      : (actionLabel ?? (email ? VERIFY_TEXTS.askEmail : VERIFY_TEXTS.askPhone));

  return (
    <div className={`qz-auth-verify ${codes.shake ? 'qz-auth-verify--shake' : ''}`}>
      <span className="qz-auth-field__label">
        {mode === 'code' && email ? VERIFY_TEXTS.sentTo + (sentTo || value) : label}
        {required ? <span className="qz-auth-required"> *</span> : null}
      </span>
      {mode === 'input' ? (
        <div className="qz-auth-verify__row">
          <input
            {...inputProps}
            className="qz-ui-input"
            type={type}
            autoComplete={email ? 'email' : 'tel'}
            value={value}
            disabled={starting}
            onChange={(event) => onValue(event.target.value)}
          />
          {!email || valid ? (
            <Button
              type="button"
              variant="secondary"
              disabled={starting || cooldown > 0 || !valid}
              title={askTitle}
              onClick={() => void ask()}
            >
              {askLabel + cooldownSuffix}
            </Button>
          ) : null}
        </div>
      ) : null}
      {mode === 'code' ? (
        <VerifyCodeEntry
          codes={codes}
          email={email}
          error={error}
          cooldown={cooldown}
          askTitle={askTitle}
          onAsk={() => void ask()}
          onEdit={() => (email ? setEditing(true) : onEdit?.())}
        />
      ) : null}
      {mode === 'pending' ? (
        <VerifyPending pendingUrl={pendingUrl} actionLabel={actionLabel} onOpenPending={onOpenPending} />
      ) : null}
      {mode === 'verified' ? (
        <VerifyDone
          value={value}
          email={email}
          onEdit={() => {
            codes.clear();
            onEdit?.();
          }}
        />
      ) : null}
      {codes.wrong && !codes.confirming && mode === 'code' ? (
        <p className="qz-auth-bubble qz-auth-bubble--error">{VERIFY_TEXTS.wrong}</p>
      ) : null}
      {hint ? <p className={`qz-auth-bubble qz-auth-bubble--${hintKind ?? 'success'}`}>{hint}</p> : null}
      {error ? <p className="qz-auth-field__error">{error}</p> : null}
    </div>
  );
}
