// The e-mail and telephone confirmation flows of the registration form. Each keeps an operation number (and
// the telephone a poll generation) so that answers for a request the user has moved past are dropped.
import { useCallback, useEffect, useRef, useState, type Dispatch, type SetStateAction } from 'react';
import {
  emailSessionOf,
  phoneFlowSessionOf,
  phoneSessionOf,
  verificationLinkOf,
  verificationMethodOf,
  verificationStatusTextOf,
  verificationTextOf,
} from '../../api/decoders/auth';
import { isPlainObject } from '../../lib/object';
import { openSafeLink } from '../../lib/safeLink';
import type { AnyRecord, AuthApi, AuthResult } from '../authApi';
import { codeLengthOf, isValidEmail, isValidPhone, pollIntervalSeconds, type PhoneMethod } from './verification';

export interface Hint {
  text: string;
  kind: 'success' | 'error';
}

const HINT_MS = 2_400;
const POLL_RETRIES = 2;

function failureText(result: AuthResult, fallback: string): string {
  return (!result.success && result.error) || fallback;
}

function dataOf(result: AuthResult): AnyRecord {
  return result.success && isPlainObject(result.data) ? result.data : {};
}

function useHint() {
  const [hint, setHintState] = useState<Hint | null>(null);
  const timer = useRef<ReturnType<typeof setTimeout>>();
  const setHint = useCallback((next: Hint | null) => {
    clearTimeout(timer.current);
    setHintState(next);
    if (next) timer.current = setTimeout(() => setHintState(null), HINT_MS);
  }, []);
  useEffect(() => () => clearTimeout(timer.current), []);
  return [hint, setHint] as const;
}

/** Seconds until the code may be asked again, counting down once a second. */
export function useCooldown() {
  const [cooldown, setCooldown] = useState(0);
  useEffect(() => {
    if (cooldown <= 0) return;
    const timer = setTimeout(() => setCooldown((value) => Math.max(0, value - 1)), 1_000);
    return () => clearTimeout(timer);
  }, [cooldown]);
  return [cooldown, setCooldown] as const;
}

export function useEmailVerification(api: AuthApi, email: string, setError: (value: string | null) => void) {
  const [sent, setSent] = useState(false);
  const [verified, setVerified] = useState(false);
  const [starting, setStarting] = useState(false);
  const [session, setSession] = useState<string | null>(null);
  const [hint, setHint] = useHint();
  const operation = useRef(0);

  const send = async () => {
    if (starting) return;
    setError(null);
    if (!isValidEmail(email)) return setHint({ text: 'Введите корректный e-mail', kind: 'error' });
    if (!api.sendEmailCode) return setHint({ text: 'Подтверждение e-mail не поддерживается', kind: 'error' });
    const mine = ++operation.current;
    setStarting(true);
    try {
      const result = await api.sendEmailCode(email.trim());
      if (mine !== operation.current) return;
      if (!result.success) return setHint({ text: failureText(result, 'Не удалось отправить код'), kind: 'error' });
      const data = dataOf(result);
      const key = emailSessionOf(data);
      if (!key) return setHint({ text: 'Сессия подтверждения не получена', kind: 'error' });
      setSession(key);
      setSent(true);
      setHint({ text: verificationTextOf(data, result.message) ?? 'Код отправлен', kind: 'success' });
    } catch (error) {
      if (mine === operation.current)
        setHint({ text: (error instanceof Error && error.message) || 'Не удалось отправить код', kind: 'error' });
    } finally {
      if (mine === operation.current) setStarting(false);
    }
  };

  const confirm = async (code: string): Promise<boolean> => {
    if (!api.confirmEmailCode || !session) {
      setVerified(false);
      setHint({ text: 'Запросите новый код', kind: 'error' });
      return false;
    }
    const result = await api.confirmEmailCode(email.trim(), code, session);
    if (!result.success) {
      setVerified(false);
      setHint({ text: failureText(result, 'Код не подтверждён'), kind: 'error' });
      return false;
    }
    const data = dataOf(result);
    setSession(emailSessionOf(data) ?? session);
    setVerified(true);
    setHint({ text: verificationTextOf(data, result.message) ?? 'E-mail подтверждён', kind: 'success' });
    return true;
  };

  const edit = () => {
    operation.current += 1;
    setStarting(false);
    setVerified(false);
    setSent(false);
    setHint(null);
    setSession(null);
  };

  return { sent, verified, starting, session, hint, send, confirm, edit };
}

interface PollSink {
  setPending: (pending: boolean) => void;
  setPendingUrl: (url: string | null) => void;
  setSession: Dispatch<SetStateAction<string | null>>;
  setVerified: (verified: boolean) => void;
  setHint: (hint: Hint | null) => void;
}

/** The messenger confirmation's status poll; a new generation drops the polls and answers of the old one. */
function usePhoneStatusPoll(api: AuthApi, phone: string, sink: PollSink) {
  const generation = useRef(0);
  const pollTimer = useRef<ReturnType<typeof setTimeout>>();
  const { setPending, setPendingUrl, setSession, setVerified, setHint } = sink;

  const stopPolling = () => {
    generation.current += 1;
    clearTimeout(pollTimer.current);
  };
  useEffect(() => () => clearTimeout(pollTimer.current), []);

  const poll = (methodId: string | null, key: string, seconds: number, failures: number) => {
    const mine = generation.current;
    pollTimer.current = setTimeout(() => {
      void (async () => {
        if (mine !== generation.current || !api.getPhoneVerificationStatus) return;
        let result: AuthResult | null = null;
        let thrown: unknown = null;
        try {
          result = await api.getPhoneVerificationStatus(phone.trim(), methodId, key);
        } catch (error) {
          thrown = error;
        }
        if (mine !== generation.current) return;
        if (!result || !result.success) {
          if (failures < POLL_RETRIES) return poll(methodId, key, seconds, failures + 1);
          setPending(false);
          setPendingUrl(null);
          const text =
            (thrown instanceof Error && thrown.message) || (result && !result.success && result.error) || null;
          return setHint({ text: text || 'Не удалось проверить подтверждение', kind: 'error' });
        }
        const data = dataOf(result);
        const status = String(data.status ?? '');
        if (data.verified || status === 'verified' || status === 'completed') {
          setSession(phoneFlowSessionOf(data) ?? key);
          setVerified(true);
          setPending(false);
          return setHint({ text: verificationStatusTextOf(data) ?? 'Телефон подтверждён', kind: 'success' });
        }
        if (['expired', 'cancelled', 'failed', 'not_found'].includes(status)) {
          setPending(false);
          return setHint({ text: verificationStatusTextOf(data) ?? 'Подтверждение не завершено', kind: 'error' });
        }
        poll(methodId, key, seconds, 0);
      })();
    }, seconds * 1_000);
  };

  return { generation, stopPolling, poll };
}

export function usePhoneVerification(
  api: AuthApi,
  phone: string,
  method: PhoneMethod | null,
  setError: (value: string | null) => void,
) {
  const [sent, setSent] = useState(false);
  const [verified, setVerified] = useState(false);
  const [starting, setStarting] = useState(false);
  const [pending, setPending] = useState(false);
  const [pendingUrl, setPendingUrl] = useState<string | null>(null);
  const [cooldown, setCooldown] = useCooldown();
  const [session, setSession] = useState<string | null>(null);
  const [serverMethod, setServerMethod] = useState<string | null>(null);
  const [codeLength, setCodeLength] = useState<number | null>(null);
  const [hint, setHint] = useHint();
  const operation = useRef(0);
  const { generation, stopPolling, poll } = usePhoneStatusPoll(api, phone, {
    setPending,
    setPendingUrl,
    setSession,
    setVerified,
    setHint,
  });

  const send = async () => {
    if (starting) return;
    setError(null);
    if (!isValidPhone(phone.trim())) return setHint({ text: 'Введите корректный телефон', kind: 'error' });
    if (!api.startPhoneVerification)
      return setHint({ text: 'Подтверждение телефона не поддерживается', kind: 'error' });
    stopPolling();
    const mine = ++operation.current;
    const gen = generation.current;
    setStarting(true);
    try {
      const result = await api.startPhoneVerification(phone.trim(), method?.id ?? null);
      if (mine !== operation.current || gen !== generation.current) return;
      if (!result.success) return setHint({ text: failureText(result, 'Не удалось отправить код'), kind: 'error' });
      const data = dataOf(result);
      const methodId = verificationMethodOf(data).method ?? method?.id ?? null;
      setServerMethod(methodId);
      setCodeLength(codeLengthOf(verificationMethodOf(data).type ?? method?.type));
      const key = phoneFlowSessionOf(data);
      if (data.flow === 'messenger' || data.requiresBot) {
        if (!key || !api.getPhoneVerificationStatus) {
          return setHint({ text: 'Не удалось запустить подтверждение', kind: 'error' });
        }
        setSession(key);
        setPending(true);
        const url = verificationLinkOf(data);
        setPendingUrl(url);
        setHint({ text: verificationTextOf(data) ?? 'Ожидаем подтверждение', kind: 'success' });
        if (url) openSafeLink(url);
        poll(methodId, key, pollIntervalSeconds(data.pollAfterSec), 0);
        return;
      }
      setSession(key);
      setSent(true);
      const period = Number(data.timeoutPeriod);
      setCooldown(Number.isFinite(period) && period > 0 ? period : 60);
      setHint({ text: verificationTextOf(data, result.message) ?? 'Код отправлен', kind: 'success' });
    } catch (error) {
      if (mine === operation.current)
        setHint({
          text: (error instanceof Error && error.message) || 'Не удалось начать подтверждение',
          kind: 'error',
        });
    } finally {
      if (mine === operation.current) setStarting(false);
    }
  };

  const confirm = async (code: string): Promise<boolean> => {
    if (!api.confirmPhoneCode) return false;
    const result = await api.confirmPhoneCode(phone.trim(), code, serverMethod ?? method?.id ?? null, session);
    if (!result.success) {
      setVerified(false);
      setHint({ text: failureText(result, 'Код не подтверждён'), kind: 'error' });
      return false;
    }
    const data = dataOf(result);
    setSession(phoneSessionOf(data) ?? session);
    setVerified(true);
    setCooldown(0);
    setHint({ text: verificationTextOf(data, result.message) ?? 'Телефон подтверждён', kind: 'success' });
    return true;
  };

  const edit = () => {
    stopPolling();
    operation.current += 1;
    setSent(false);
    setVerified(false);
    setStarting(false);
    setPending(false);
    setPendingUrl(null);
    setCooldown(0);
    setHint(null);
    setSession(null);
    setServerMethod(null);
    setCodeLength(null);
  };

  return {
    sent,
    verified,
    starting,
    pending,
    pendingUrl,
    cooldown,
    session,
    codeLength,
    serverMethod,
    hint,
    send,
    confirm,
    edit,
    openPending: () => void openSafeLink(pendingUrl),
  };
}
