// An e-mail or telephone input that confirms itself with a one-time code (or a messenger) in place.
import { Check, Loader2 } from 'lucide-react';
import { useEffect, useRef, useState, type InputHTMLAttributes, type KeyboardEvent } from 'react';
import { Button } from '../../tolvane/ui/buttons';
import { isValidEmail } from './verification';

export const VERIFY_TEXTS = {
  askEmail: 'Код подтверждения',
  askPhone: 'Код',
  resend: 'Отправить ещё раз',
  invalidEmail: 'Введите валидный e-mail',
  invalidPhone: 'Введите валидный телефон',
  sentTo: 'Код отправлен на ',
  digit: 'Цифра ',
  emailCode: 'Код из письма',
  smsCode: 'Код из SMS',
  checking: 'Проверяем код…',
  wrong: 'Неверный код',
  confirm: 'Подтвердить',
  newCode: 'Новый код',
  editEmail: 'Изменить e-mail',
  editPhone: 'Изменить телефон',
  waiting: 'Ожидаем подтверждение',
  open: 'Открыть ',
  messenger: 'мессенджер',
};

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
  onConfirm: (code: string) => Promise<boolean | undefined> | boolean | undefined;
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
  const [cells, setCells] = useState<string[]>(() => Array<string>(codeLength).fill(''));
  const [selected, setSelected] = useState(0);
  const [confirming, setConfirming] = useState(false);
  const [wrong, setWrong] = useState(false);
  const [changedSinceWrong, setChangedSinceWrong] = useState(false);
  const [editing, setEditing] = useState(false);
  const [sentTo, setSentTo] = useState('');
  const [shake, setShake] = useState(false);
  const autoConfirmed = useRef(false);
  const hiddenRef = useRef<HTMLInputElement>(null);

  useEffect(() => {
    setCells((current) => (current.length === codeLength ? current : Array<string>(codeLength).fill('')));
  }, [codeLength]);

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
    setCells(Array<string>(codeLength).fill(''));
    setSelected(0);
    setWrong(false);
    setEditing(false);
    autoConfirmed.current = false;
    hiddenRef.current?.focus();
  };

  const confirm = async (code: string) => {
    setConfirming(true);
    let ok: boolean | undefined = false;
    try {
      ok = await onConfirm(code);
    } catch {
      ok = false;
    }
    setConfirming(false);
    if (ok !== true) {
      setWrong(true);
      setChangedSinceWrong(false);
      setShake(true);
      setTimeout(() => setShake(false), 350);
      hiddenRef.current?.focus();
    }
  };

  const update = (next: string[], nextSelected: number) => {
    setCells(next);
    setSelected(Math.max(0, Math.min(codeLength - 1, nextSelected)));
    if (wrong) setChangedSinceWrong(true);
    if (next.every(Boolean) && !autoConfirmed.current) {
      autoConfirmed.current = true;
      void confirm(next.join(''));
    }
  };

  const putDigits = (digits: string) => {
    if (confirming || !digits) return;
    const next = [...cells];
    let at = selected;
    for (const digit of digits) {
      if (at >= codeLength) break;
      next[at] = digit;
      at += 1;
    }
    update(next, at);
  };

  const onKey = (event: KeyboardEvent<HTMLInputElement>) => {
    if (confirming) return;
    const next = [...cells];
    if (/^[0-9]$/.test(event.key)) {
      event.preventDefault();
      putDigits(event.key);
    } else if (event.key === 'Backspace') {
      event.preventDefault();
      if (next[selected]) {
        next[selected] = '';
        update(next, selected);
      } else if (selected > 0) {
        next[selected - 1] = '';
        update(next, selected - 1);
      }
    } else if (event.key === 'Delete') {
      event.preventDefault();
      next[selected] = '';
      update(next, selected);
    } else if (event.key === 'ArrowLeft') setSelected((at) => Math.max(0, at - 1));
    else if (event.key === 'ArrowRight') setSelected((at) => Math.min(codeLength - 1, at + 1));
    else if (event.key === 'Home') setSelected(0);
    else if (event.key === 'End') setSelected(codeLength - 1);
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
    <div className={`qz-auth-verify ${shake ? 'qz-auth-verify--shake' : ''}`}>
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
        <div className="qz-auth-verify__code">
          <div className="qz-auth-verify__cells">
            <input
              ref={hiddenRef}
              className="qz-auth-verify__hidden"
              inputMode="numeric"
              autoComplete="one-time-code"
              aria-label={email ? VERIFY_TEXTS.emailCode : VERIFY_TEXTS.smsCode}
              value=""
              onKeyDown={onKey}
              onChange={(event) => putDigits(event.target.value.replace(/\D/g, ''))}
              onPaste={(event) => {
                event.preventDefault();
                putDigits(event.clipboardData.getData('text').replace(/\D/g, ''));
              }}
            />
            {cells.map((cell, index) => (
              <button
                key={index}
                type="button"
                aria-label={`${VERIFY_TEXTS.digit}${index + 1}`}
                className={`qz-auth-verify__cell ${index === selected ? 'is-selected' : ''}`}
                onClick={() => {
                  setSelected(index);
                  hiddenRef.current?.focus();
                }}
              >
                {cell}
              </button>
            ))}
          </div>
          {confirming ? (
            <span role="status" aria-label={VERIFY_TEXTS.checking} className="qz-auth-verify__spinner">
              <Loader2 size={16} className="qz-auth-spin" aria-hidden="true" />
            </span>
          ) : (
            <div className="qz-auth-verify__actions">
              {wrong && changedSinceWrong && cells.every(Boolean) ? (
                <Button type="button" size="sm" onClick={() => void confirm(cells.join(''))}>
                  {VERIFY_TEXTS.confirm}
                </Button>
              ) : null}
              {wrong || error ? (
                <Button
                  type="button"
                  size="sm"
                  variant="ghost"
                  disabled={cooldown > 0}
                  title={askTitle}
                  onClick={() => void ask()}
                >
                  {VERIFY_TEXTS.newCode + cooldownSuffix}
                </Button>
              ) : null}
              <Button type="button" size="sm" variant="ghost" onClick={() => (email ? setEditing(true) : onEdit?.())}>
                {email ? VERIFY_TEXTS.editEmail : VERIFY_TEXTS.editPhone}
              </Button>
            </div>
          )}
        </div>
      ) : null}
      {mode === 'pending' ? (
        <div className="qz-auth-verify__row">
          <span role="status" aria-label={VERIFY_TEXTS.waiting} className="qz-auth-verify__spinner">
            <Loader2 size={16} className="qz-auth-spin" aria-hidden="true" /> {VERIFY_TEXTS.waiting}
          </span>
          {pendingUrl && onOpenPending ? (
            <Button type="button" size="sm" variant="secondary" onClick={onOpenPending}>
              {VERIFY_TEXTS.open + (actionLabel ?? VERIFY_TEXTS.messenger)}
            </Button>
          ) : null}
        </div>
      ) : null}
      {mode === 'verified' ? (
        <div className="qz-auth-verify__row qz-auth-verify__done">
          <Check size={16} aria-hidden="true" />
          <span>{value}</span>
          <Button
            type="button"
            size="sm"
            variant="ghost"
            onClick={() => {
              setCells(Array<string>(codeLength).fill(''));
              onEdit?.();
            }}
          >
            {email ? VERIFY_TEXTS.editEmail : VERIFY_TEXTS.editPhone}
          </Button>
        </div>
      ) : null}
      {wrong && !confirming && mode === 'code' ? (
        <p className="qz-auth-bubble qz-auth-bubble--error">{VERIFY_TEXTS.wrong}</p>
      ) : null}
      {hint ? <p className={`qz-auth-bubble qz-auth-bubble--${hintKind ?? 'success'}`}>{hint}</p> : null}
      {error ? <p className="qz-auth-field__error">{error}</p> : null}
    </div>
  );
}
