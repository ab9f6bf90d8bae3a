// Password recovery in three steps: a code to the e-mail address, its check, the new password.
import { useEffect, useRef } from 'react';
import type { AuthApi } from '../authApi';
import { RecoveryCodeStep, RecoveryEmailStep, RecoveryPasswordStep } from './RecoverySteps';
import { useRecoveryFlow } from './useRecoveryFlow';

export { RECOVERY_TEXTS } from './texts';

export interface PasswordRecoveryScreenProps {
  api: AuthApi;
  onBack: () => void;
  onDone: (email: string, password: string) => void;
}

export function PasswordRecoveryScreen({ api, onBack, onDone }: PasswordRecoveryScreenProps) {
  const flow = useRecoveryFlow(api, onDone);
  const { step, status, busy, cooldown } = flow;
  const newPasswordRef = useRef<HTMLInputElement>(null);
  const emailRef = useRef<HTMLInputElement>(null);

  // Each step's first field takes focus when the step opens.
  useEffect(() => {
    if (step === 1) emailRef.current?.focus();
    if (step === 3) newPasswordRef.current?.focus();
  }, [step]);

  const statusBad = status !== null && /не удалось|совпада/i.test(status);
  return (
    <div className="qz-auth-form qz-auth-recovery" data-recovery-step={step}>
      {status ? <p className={`qz-auth-status ${statusBad ? 'is-bad' : 'is-good'}`}>{status}</p> : null}
      {step === 1 ? (
        <RecoveryEmailStep
          emailRef={emailRef}
          email={flow.email}
          onEmail={flow.setEmail}
          busy={busy}
          cooldown={cooldown}
          onSend={flow.sendCode}
        />
      ) : null}
      {step === 2 ? (
        <RecoveryCodeStep
          email={flow.email}
          busy={busy}
          cooldown={cooldown}
          hint={flow.hint}
          onSend={flow.sendCode}
          onConfirm={flow.confirmCode}
          onChangeEmail={flow.changeEmail}
        />
      ) : null}
      {step === 3 ? (
        <RecoveryPasswordStep
          passwordRef={newPasswordRef}
          password={flow.password}
          onPassword={flow.setPassword}
          repeat={flow.repeat}
          onRepeat={flow.setRepeat}
          busy={busy}
          onSave={flow.save}
          onBack={onBack}
        />
      ) : null}
    </div>
  );
}
