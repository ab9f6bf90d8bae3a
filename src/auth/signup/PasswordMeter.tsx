// The strength meter and the Russian-layout hint shown inside the registration password field.
import { Check, Languages, X } from 'lucide-react';
import { useState } from 'react';
import { fixKeyboardLayout, hasCyrillic, PASSWORD_TEXTS, strengthLevel, type PasswordPolicy } from './password';

export function PasswordStrengthMeter({ password, policy }: { password: string; policy: PasswordPolicy }) {
  const [open, setOpen] = useState(false);
  if (!password) return null;
  const { level, segments, filled, hasRules, result } = strengthLevel(password, policy);
  const name = PASSWORD_TEXTS.levels[level];
  const tone = level <= 1 ? 'red' : level === 2 ? 'amber' : 'green';
  const body =
    level === 4 ? (
      <span className="qz-auth-meter__done">
        <Check size={12} aria-hidden="true" /> {name}
      </span>
    ) : (
      <>
        <span className="qz-auth-meter__name">{name}</span>
        <span className="qz-auth-meter__bars">
          {Array.from({ length: segments }, (_, index) => (
            <span key={index} className={`qz-auth-meter__bar ${index < filled && level > 0 ? `is-${tone}` : ''}`} />
          ))}
        </span>
      </>
    );
  const interactive = (hasRules || !result.rules[0].ok) && level < 4;
  if (!interactive) {
    return (
      <span className="qz-auth-meter" role="img" aria-label={PASSWORD_TEXTS.strengthLabel + name}>
        {body}
      </span>
    );
  }
  return (
    <span className="qz-auth-meter-wrap">
      <button
        type="button"
        className="qz-auth-meter"
        aria-label={PASSWORD_TEXTS.strengthLabel + name}
        aria-expanded={open}
        onClick={() => setOpen((value) => !value)}
      >
        {body}
      </button>
      {open ? (
        <ul className="qz-auth-popover qz-auth-meter__rules">
          {result.rules.map((rule) => (
            <li key={rule.id} className={rule.ok ? 'is-ok' : 'is-bad'}>
              {rule.ok ? <Check size={12} aria-hidden="true" /> : <X size={12} aria-hidden="true" />} {rule.label}
            </li>
          ))}
        </ul>
      ) : null}
    </span>
  );
}

export function KeyboardLayoutHint({ password, onFix }: { password: string; onFix: (fixed: string) => void }) {
  const [closed, setClosed] = useState(false);
  if (!hasCyrillic(password)) return null;
  const fix = () => {
    onFix(fixKeyboardLayout(password));
    setClosed(true);
  };
  return (
    <span className="qz-auth-meter-wrap">
      <button
        type="button"
        className="qz-auth-icon-btn"
        aria-label={PASSWORD_TEXTS.layoutHint}
        onMouseDown={(event) => event.preventDefault()}
        onClick={fix}
      >
        <Languages size={14} aria-hidden="true" />
      </button>
      {!closed ? (
        <span className="qz-auth-popover qz-auth-layout-hint">
          {PASSWORD_TEXTS.layoutHint}.{' '}
          <button type="button" className="qz-auth-link" onMouseDown={(event) => event.preventDefault()} onClick={fix}>
            {PASSWORD_TEXTS.layoutFix}
          </button>
        </span>
      ) : null}
    </span>
  );
}
