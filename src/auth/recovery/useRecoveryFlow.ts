// The recovery screen's state: the step, the e-mail and its session, the resend cooldown, the passing status
// line and the code field's hint.
import { useEffect, useRef, useState, type FormEvent } from 'react';
import type { AuthApi } from '../authApi';
import { useCooldown } from '../signup/useVerification';
import { RECOVERY_TEXTS } from './texts';

export type RecoveryStep = 1 | 2 | 3;

export interface RecoveryHint {
  text: string;
  kind: 'success' | 'error';
}

function useStatusLine() {
  const [status, setStatus] = useState<string | null>(null);
  const statusTimer = useRef<ReturnType<typeof setTimeout>>();
  useEffect(() => () => clearTimeout(statusTimer.current), []);
  const showStatus = (text: string) => {
    clearTimeout(statusTimer.current);
    setStatus(text);
    statusTimer.current = setTimeout(() => setStatus(null), 2_600);
  };
  return { status, showStatus };
}

export function useRecoveryFlow(api: AuthApi, onDone: (email: string, password: string) => void) {
  const [step, setStep] = useState<RecoveryStep>(1);
  const [email, setEmail] = useState('');
  const [session, setSession] = useState('');
  const [cooldown, setCooldown] = useCooldown();
  const [hint, setHint] = useState<RecoveryHint | null>(null);
  const [password, setPassword] = useState('');
  const [repeat, setRepeat] = useState('');
  const [busy, setBusy] = useState(false);
  const { status, showStatus } = useStatusLine();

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

  const changeEmail = () => {
    setHint(null);
    setStep(1);
  };

  return {
    step,
    email,
    setEmail,
    cooldown,
    status,
    hint,
    password,
    setPassword,
    repeat,
    setRepeat,
    busy,
    sendCode,
    confirmCode,
    save,
    changeEmail,
  };
}
