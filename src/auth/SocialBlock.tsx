// Sign-in with outside providers: their own script widgets (from allowed origins only), icons and popups.
import { Loader2 } from 'lucide-react';
import { useEffect, useRef, useState } from 'react';
import { Button } from '../tolvane/ui/buttons';
import type { AnyRecord } from './authApi';
import { allowedProviderScript, providerEntries } from './providers';
import { AUTH_TEXTS, PROVIDER_LABELS } from './texts';

type SignIn = (provider: string, payload?: unknown) => void;

function attributesOf(entry: AnyRecord): Record<string, unknown> {
  return entry.attributes && typeof entry.attributes === 'object' ? (entry.attributes as Record<string, unknown>) : {};
}

export function ScriptProviderWidget({
  provider,
  script,
  attributes,
  onSignIn,
}: {
  provider: string;
  script: string;
  attributes: Record<string, unknown>;
  onSignIn: SignIn;
}) {
  const slotRef = useRef<HTMLDivElement>(null);
  const signInRef = useRef(onSignIn);
  signInRef.current = onSignIn;
  const [filled, setFilled] = useState(false);

  // The placeholder stays until the provider's script has put something of its own into the slot.
  useEffect(() => {
    const slot = slotRef.current;
    if (!slot) return;
    const check = () => setFilled(Array.from(slot.children).some((child) => child.tagName !== 'SCRIPT'));
    check();
    const observer = new MutationObserver(check);
    observer.observe(slot, { childList: true });
    return () => observer.disconnect();
  }, []);

  useEffect(() => {
    const slot = slotRef.current;
    if (!slot) return;
    const named = attributes['data-onauth'] ?? attributes['data-on-auth'];
    const callback = typeof named === 'string' && named ? named : `__QZ_SOC_${provider.toUpperCase()}_ONAUTH`;
    const globals = window as unknown as Record<string, unknown>;
    if (typeof globals[callback] !== 'function') {
      globals[callback] = (...args: unknown[]) => signInRef.current(provider, args.length > 1 ? args : args[0]);
    }
    if (slot.dataset.qzWidgetSrc === script && slot.childElementCount > 0) return;
    if (slot.dataset.qzWidgetSrc && slot.dataset.qzWidgetSrc !== script) slot.replaceChildren();
    slot.dataset.qzWidgetSrc = script;
    const element = document.createElement('script');
    element.async = true;
    element.src = script;
    let hasCallback = false;
    for (const [name, value] of Object.entries(attributes)) {
      if (name === 'data-onauth' || name === 'data-on-auth') {
        element.setAttribute(name, callback);
        hasCallback = true;
      } else if (value === '' || value === true || value === 'true' || value === 1 || value === '1') {
        element.setAttribute(name, '');
      } else if (value !== null && value !== undefined && value !== false) {
        element.setAttribute(name, String(value));
      }
    }
    if (!hasCallback) element.setAttribute('data-onauth', callback);
    slot.appendChild(element);
  }, [provider, script, attributes]);

  return (
    <div className="qz-auth-script-widget" data-provider={provider}>
      {filled ? null : <div className="qz-auth-script-widget__placeholder" aria-hidden="true" />}
      <div ref={slotRef} className="qz-auth-script-widget__slot" />
    </div>
  );
}

export interface SocialBlockProps {
  settings: AnyRecord;
  authBase: string;
  loading: boolean;
  onSignIn: SignIn;
  onPopup: (provider: string) => void;
  onIdentity: (entry: AnyRecord) => void;
  className?: string;
}

function iconButton(provider: string, entry: AnyRecord, disabled: boolean, onClick: () => void) {
  const icon = typeof entry.icon === 'string' ? entry.icon : '';
  if (!icon) return null;
  const names = PROVIDER_LABELS[provider];
  return (
    <button
      key={provider}
      type="button"
      className="qz-auth-social__icon"
      aria-label={names.label}
      title={names.label}
      disabled={disabled}
      onClick={onClick}
    >
      <img src={icon} alt={names.text} width={24} height={24} />
    </button>
  );
}

/** The providers that would show anything. */
export function visibleProviders(settings: AnyRecord, authBase: string): string[] {
  const entries = providerEntries(settings);
  const out: string[] = [];
  for (const key of ['google', 'tolvane', 'telegram', 'vk', 'yandex', 'ok', 'mailru']) {
    const entry = entries[key];
    if (!entry || entry.enabled !== true) continue;
    const script = allowedProviderScript(entry.script, authBase);
    if (key === 'google') out.push(key);
    else if (key === 'tolvane') {
      if (entry.available === true && entry.icon && entry.startPath && entry.popupCompletePath) out.push(key);
    } else if (script || entry.icon) out.push(key);
  }
  return out;
}

export function SocialBlock({
  settings,
  authBase,
  loading,
  onSignIn,
  onPopup,
  onIdentity,
  className,
}: SocialBlockProps) {
  const entries = providerEntries(settings);
  const shown = visibleProviders(settings, authBase);
  if (!shown.length) return null;
  const google = shown.includes('google') ? entries.google : null;
  const googleScript = google ? allowedProviderScript(google.script, authBase) : null;
  const row = shown
    .filter((key) => key !== 'google')
    .map((key) => {
      const entry = entries[key];
      if (key === 'tolvane') return iconButton(key, entry, loading, () => onIdentity(entry));
      const script = allowedProviderScript(entry.script, authBase);
      if (script) {
        return (
          <ScriptProviderWidget
            key={key}
            provider={key}
            script={script}
            attributes={attributesOf(entry)}
            onSignIn={onSignIn}
          />
        );
      }
      return iconButton(key, entry, loading, () => (key === 'telegram' ? onSignIn(key, {}) : onPopup(key)));
    });
  return (
    <div className={`qz-auth-social ${className ?? ''}`}>
      {google ? (
        googleScript ? (
          <ScriptProviderWidget
            provider="google"
            script={googleScript}
            attributes={attributesOf(google)}
            onSignIn={onSignIn}
          />
        ) : (
          <Button
            type="button"
            variant="outline"
            className="qz-auth-social__google"
            disabled={loading}
            onClick={() => onSignIn('google', {})}
          >
            {loading ? <Loader2 size={16} className="qz-auth-spin" aria-hidden="true" /> : null}
            {AUTH_TEXTS.google}
          </Button>
        )
      ) : null}
      {row.some(Boolean) ? <div className="qz-auth-social__row">{row}</div> : null}
    </div>
  );
}
