// The login form for typed credentials and the dialler.
import { Delete, Phone } from 'lucide-react';
import { useState, type FormEvent } from 'react';
import {
  appendDialDigit,
  connectSoftphone,
  eraseDialDigit,
  isDialable,
  normalizeDialString,
  setDialTarget,
  startSoftphoneCall,
  type TelephonyState,
} from '../../telephony';
import { Keypad } from './Keypad';
import { TEL_TEXTS } from './texts';

function FailedAlert({ state }: { state: TelephonyState }) {
  if (state.registration !== 'failed' || !state.registrationMessage) return null;
  return (
    <div className="qz-tel-form__alert" role="alert">
      {state.registrationMessage}
    </div>
  );
}

export function LoginForm({ state }: { state: TelephonyState }) {
  const t = TEL_TEXTS.login;
  const [domain, setDomain] = useState(state.domain ?? '');
  const [extension, setExtension] = useState(state.extension ?? '');
  const [password, setPassword] = useState('');
  const ready = domain.trim() !== '' && extension.trim() !== '' && password !== '';
  const submit = (event: FormEvent) => {
    event.preventDefault();
    if (state.busy || !ready) return;
    // The password is kept only in this form and handed to the SIP client; it is never stored.
    void connectSoftphone(domain, extension, password, false);
  };
  return (
    <form className="qz-tel-form" onSubmit={submit}>
      <label className="qz-tel-field">
        <span>{t.domain}</span>
        <input value={domain} placeholder={t.domainPlaceholder} onChange={(e) => setDomain(e.target.value)} />
      </label>
      <label className="qz-tel-field">
        <span>{t.extension}</span>
        <input
          value={extension}
          placeholder={t.extensionPlaceholder}
          inputMode="numeric"
          onChange={(e) => setExtension(e.target.value)}
        />
      </label>
      <label className="qz-tel-field">
        <span>{t.password}</span>
        <input
          type="password"
          value={password}
          autoComplete="current-password"
          onChange={(e) => setPassword(e.target.value)}
        />
      </label>
      <label className="qz-tel-check">
        <input type="checkbox" checked={false} disabled aria-describedby="qz-tel-remember-note" readOnly />
        <span>{t.remember}</span>
      </label>
      <p id="qz-tel-remember-note" className="qz-tel-form__note">
        {t.rememberOff}
      </p>
      <FailedAlert state={state} />
      <button type="submit" className="qz-tel-submit" disabled={state.busy || !ready}>
        {state.busy ? t.submitting : t.submit}
      </button>
    </form>
  );
}

export function Dialler({ state }: { state: TelephonyState }) {
  const t = TEL_TEXTS.dialler;
  const allowed =
    isDialable(normalizeDialString(state.dialTarget)) && state.registration === 'registered' && !state.call;
  const call = () => {
    if (allowed) startSoftphoneCall(state.dialTarget);
  };
  return (
    <div className="qz-tel-dialler">
      <label className="qz-tel-field">
        <span>{t.label}</span>
        <input
          type="tel"
          inputMode="tel"
          value={state.dialTarget}
          placeholder={t.placeholder}
          onChange={(e) => setDialTarget(e.target.value)}
          onKeyDown={(e) => {
            if (e.key === 'Enter') {
              e.preventDefault();
              call();
            }
          }}
        />
      </label>
      <Keypad label={t.keypad} onKey={appendDialDigit} />
      <div className="qz-tel-dialler__row">
        <button type="button" className="qz-tel-submit qz-tel-submit--call" disabled={!allowed} onClick={call}>
          <Phone size={16} aria-hidden="true" />
          {t.call}
        </button>
        {state.dialTarget ? (
          <button type="button" className="qz-tel-erase" aria-label={t.erase} title={t.erase} onClick={eraseDialDigit}>
            <Delete size={18} aria-hidden="true" />
          </button>
        ) : null}
      </div>
      <FailedAlert state={state} />
    </div>
  );
}
