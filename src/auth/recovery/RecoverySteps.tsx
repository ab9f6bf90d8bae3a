// The recovery screen's three steps: the e-mail form, the code check, the new password form.
import type { FormEvent, RefObject } from 'react';
import { Button } from '../../tolvane/ui/buttons';
import { PasswordField } from '../PasswordField';
import { InlineVerifyField } from '../signup/InlineVerifyField';
import { RECOVERY_TEXTS } from './texts';
import type { RecoveryHint } from './useRecoveryFlow';

interface EmailStepProps {
  emailRef: RefObject<HTMLInputElement>;
  email: string;
  onEmail: (email: string) => void;
  busy: boolean;
  cooldown: number;
  onSend: () => Promise<void>;
}

export function RecoveryEmailStep({ emailRef, email, onEmail, busy, cooldown, onSend }: EmailStepProps) {
  return (
    <form
      className="qz-auth-form"
      noValidate
      onSubmit={(event) => {
        event.preventDefault();
        void onSend();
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
          onChange={(event) => onEmail(event.target.value)}
        />
      </label>
      <div className="qz-auth-recovery__actions">
        <Button type="submit" size="lg" disabled={busy || !email.trim()}>
          {RECOVERY_TEXTS.sendCode}
        </Button>
        {cooldown > 0 ? <span className="qz-auth-field__label">Повторно через {cooldown} c</span> : null}
      </div>
    </form>
  );
}

interface CodeStepProps {
  email: string;
  busy: boolean;
  cooldown: number;
  hint: RecoveryHint | null;
  onSend: () => Promise<void>;
  onConfirm: (code: string) => Promise<boolean>;
  onChangeEmail: () => void;
}

export function RecoveryCodeStep({ email, busy, cooldown, hint, onSend, onConfirm, onChangeEmail }: CodeStepProps) {
  return (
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
        onAsk={onSend}
        onConfirm={onConfirm}
      />
      <div className="qz-auth-recovery__actions">
        <Button type="button" variant="ghost" size="sm" onClick={onChangeEmail}>
          {RECOVERY_TEXTS.changeEmail}
        </Button>
        <Button
          type="button"
          variant="ghost"
          size="sm"
          disabled={busy || cooldown > 0}
          title={cooldown > 0 ? `Повторно через ${cooldown} c` : undefined}
          onClick={() => void onSend()}
        >
          {RECOVERY_TEXTS.resend + (cooldown > 0 ? ` (${cooldown})` : '')}
        </Button>
      </div>
    </>
  );
}

interface PasswordStepProps {
  passwordRef: RefObject<HTMLInputElement>;
  password: string;
  onPassword: (password: string) => void;
  repeat: string;
  onRepeat: (repeat: string) => void;
  busy: boolean;
  onSave: (event: FormEvent) => Promise<void>;
  onBack: () => void;
}

export function RecoveryPasswordStep(props: PasswordStepProps) {
  const { passwordRef, password, onPassword, repeat, onRepeat, busy, onSave, onBack } = props;
  return (
    <form className="qz-auth-form" noValidate onSubmit={(event) => void onSave(event)}>
      <label className="qz-auth-field">
        <span className="qz-auth-field__label">{RECOVERY_TEXTS.newPassword}</span>
        <PasswordField
          ref={passwordRef}
          required
          autoComplete="new-password"
          placeholder="минимум 6 символов"
          value={password}
          onChange={(event) => onPassword(event.target.value)}
        />
      </label>
      <label className="qz-auth-field">
        <span className="qz-auth-field__label">{RECOVERY_TEXTS.repeat}</span>
        <PasswordField
          autoComplete="new-password"
          placeholder={RECOVERY_TEXTS.repeatPlaceholder}
          value={repeat}
          onChange={(event) => onRepeat(event.target.value)}
        />
      </label>
      <Button type="submit" size="lg" disabled={busy || !password || !repeat}>
        {RECOVERY_TEXTS.save}
      </Button>
      <Button type="button" variant="ghost" onClick={onBack}>
        {RECOVERY_TEXTS.cancel}
      </Button>
    </form>
  );
}
