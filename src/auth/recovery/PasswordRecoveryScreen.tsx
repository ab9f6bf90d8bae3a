// Password recovery in three steps: a code to the e-mail address, its check, the new password.
import { useEffect, useRef, useState, type FormEvent } from 'react';
import { Button } from '../../tolvane/ui/buttons';
import type { AuthApi } from '../authApi';
import { PasswordField } from '../PasswordField';
import { InlineVerifyField } from '../signup/InlineVerifyField';

export const RECOVERY_TEXTS = {
  email: 'E-mail',
  yourEmail: 'Ваш e-mail',
  sendCode: 'Отправить код',
  sentNote: 'Код отправлен на e-mail',
  sent: 'Код отправлен',
  sendFailed: 'Не удалось отправить код',
  confirmed: 'Код подтверждён',
  notConfirmed: 'Код не подтверждён',
  changeEmail: 'Изменить e-mail',
  resend: 'Отправить ещё раз',
  newPassword: 'Новый пароль',
  repeat: 'Повтор пароля',
  repeatPlaceholder: 'повторите пароль',
  save: 'Сохранить пароль',
  cancel: 'Отмена',
  emptyPassword: 'Введите новый пароль',
  mismatch: 'Пароли не совпадают',
  saveFailed: 'Не удалось изменить пароль',
};

export interface PasswordRecoveryScreenProps {
  api: AuthApi;
  onBack: () => void;
  onDone: (email: string, password: string) => void;
}

export function PasswordRecoveryScreen({ api, onBack, onDone }: PasswordRecoveryScreenProps) {
  const [step, setStep] = useState<1 | 2 | 3>(1);
  const [email, setEmail] = useState('');
  const [session, setSession] = useState('');
  const [cooldown, setCooldown] = useState(0);
  const [status, setStatus] = useState<string | null>(null);
  const [hint, setHint] = useState<{ text: string; kind: 'success' | 'error' } | null>(null);
  const [password, setPassword] = useState('');
  const [repeat, setRepeat] = useState('');
  const [busy, setBusy] = useState(false);
  const statusTimer = useRef<ReturnType<typeof setTimeout>>();
  const newPasswordRef = useRef<HTMLInputElement>(null);
  const emailRef = useRef<HTMLInputElement>(null);

  // Each step's first field takes focus when the step opens.
  useEffect(() => {
    if (step === 1) emailRef.current?.focus();
    if (step === 3) newPasswordRef.current?.focus();
  }, [step]);

  useEffect(() => {
    if (cooldown <= 0) return;
    const timer = setTimeout(() => setCooldown((value) => Math.max(0, value - 1)), 1_000);
    return () => clearTimeout(timer);
  }, [cooldown]);
  useEffect(() => () => clearTimeout(statusTimer.current), []);

  const showStatus = (text: string) => {
    clearTimeout(statusTimer.current);
    setStatus(text);
    statusTimer.current = setTimeout(() => setStatus(null), 2_600);
  };

  const sendCode = async () => {
    if (!email.trim()) return;
    setBusy(true);
    try {
      const result = await api.recoverySendCode(email.trim());
      if (!result.success) {
        const text = result.error || RECOVERY_TEXTS.sendFailed;
        showStatus(text);
        setHint({ text, kind: 'error' });
        return;
      }
      const data = result.data;
      setSession(String(data.session ?? ''));
      const period = Number(data.timeoutPeriod);
      setCooldown(Number.isFinite(period) && period > 0 ? period : 60);
      showStatus(RECOVERY_TEXTS.sentNote);
      setHint({ text: RECOVERY_TEXTS.sent, kind: 'success' });
      setStep(2);
    } catch {
      showStatus(RECOVERY_TEXTS.sendFailed);
    } finally {
      setBusy(false);
    }
  };

  const confirmCode = async (code: string): Promise<boolean> => {
    try {
      const result = await api.recoveryConfirmCode(email.trim(), code.replace(/\D/g, ''), session);
      if (!result.success) {
        setHint({ text: result.error || RECOVERY_TEXTS.notConfirmed, kind: 'error' });
        return false;
      }
      setHint({ text: RECOVERY_TEXTS.confirmed, kind: 'success' });
      setStep(3);
      return true;
    } catch {
      setHint({ text: RECOVERY_TEXTS.notConfirmed, kind: 'error' });
      return false;
    }
  };

  const save = async (event: FormEvent) => {
    event.preventDefault();
    if (!password) return showStatus(RECOVERY_TEXTS.emptyPassword);
    if (password !== repeat) return showStatus(RECOVERY_TEXTS.mismatch);
    setBusy(true);
    try {
      const result = await api.recoverySetNewPassword({
        email: email.trim(),
        session,
        password,
        confirm_password: repeat,
      });
      if (!result.success) return showStatus(result.error || RECOVERY_TEXTS.saveFailed);
      onDone(email.trim(), password);
    } finally {
      setBusy(false);
    }
  };

  const statusBad = status !== null && /не удалось|совпада/i.test(status);
  return (
    <div className="qz-auth-form qz-auth-recovery" data-recovery-step={step}>
      {status ? <p className={`qz-auth-status ${statusBad ? 'is-bad' : 'is-good'}`}>{status}</p> : null}
      {step === 1 ? (
        <form
          className="qz-auth-form"
          noValidate
          onSubmit={(event) => {
            event.preventDefault();
            void sendCode();
          }}
        >
          <label className="qz-auth-field">
            <span className="qz-auth-field__label">{RECOVERY_TEXTS.yourEmail}</span>
            <input
              ref={emailRef}
              className="qz-ui-input"
              type="email"
              required
              autoComplete="email"
              placeholder="name@example.com"
              value={email}
              onChange={(event) => setEmail(event.target.value)}
            />
          </label>
          <div className="qz-auth-recovery__actions">
            <Button type="submit" size="lg" disabled={busy || !email.trim()}>
              {RECOVERY_TEXTS.sendCode}
            </Button>
            {cooldown > 0 ? <span className="qz-auth-field__label">Повторно через {cooldown} c</span> : null}
          </div>
        </form>
      ) : null}
      {step === 2 ? (
        <>
          <InlineVerifyField
            type="email"
            codeLength={6}
            label={RECOVERY_TEXTS.email}
            value={email}
            onValue={() => undefined}
            sent
            verified={false}
            cooldown={cooldown}
            hint={hint?.text}
            hintKind={hint?.kind}
            onAsk={sendCode}
            onConfirm={confirmCode}
          />
          <div className="qz-auth-recovery__actions">
            <Button
              type="button"
              variant="ghost"
              size="sm"
              onClick={() => {
                setHint(null);
                setStep(1);
              }}
            >
              {RECOVERY_TEXTS.changeEmail}
            </Button>
            <Button
              type="button"
              variant="ghost"
              size="sm"
              disabled={busy || cooldown > 0}
              title={cooldown > 0 ? `Повторно через ${cooldown} c` : undefined}
              onClick={() => void sendCode()}
            >
              {RECOVERY_TEXTS.resend + (cooldown > 0 ? ` (${cooldown})` : '')}
            </Button>
          </div>
        </>
      ) : null}
      {step === 3 ? (
        <form className="qz-auth-form" noValidate onSubmit={(event) => void save(event)}>
          <label className="qz-auth-field">
            <span className="qz-auth-field__label">{RECOVERY_TEXTS.newPassword}</span>
            <PasswordField
              ref={newPasswordRef}
              required
              autoComplete="new-password"
              placeholder="минимум 6 символов"
              value={password}
              onChange={(event) => setPassword(event.target.value)}
            />
          </label>
          <label className="qz-auth-field">
            <span className="qz-auth-field__label">{RECOVERY_TEXTS.repeat}</span>
            <PasswordField
              autoComplete="new-password"
              placeholder={RECOVERY_TEXTS.repeatPlaceholder}
              value={repeat}
              onChange={(event) => setRepeat(event.target.value)}
            />
          </label>
          <Button type="submit" size="lg" disabled={busy || !password || !repeat}>
            {RECOVERY_TEXTS.save}
          </Button>
          <Button type="button" variant="ghost" onClick={onBack}>
            {RECOVERY_TEXTS.cancel}
          </Button>
        </form>
      ) : null}
    </div>
  );
}
