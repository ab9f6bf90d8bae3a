// A password input with show/hide and the Caps Lock hint.
import { Eye, EyeOff } from 'lucide-react';
import { forwardRef, useState, type InputHTMLAttributes, type KeyboardEvent, type ReactNode } from 'react';
import { AUTH_TEXTS } from './texts';

export interface PasswordFieldProps extends Omit<InputHTMLAttributes<HTMLInputElement>, 'type'> {
  /** Controls shown inside the field before the show/hide button. */
  adornment?: ReactNode;
}

export const PasswordField = forwardRef<HTMLInputElement, PasswordFieldProps>(function PasswordField(
  { adornment, onKeyDown, onKeyUp, onBlur, className, ...props },
  ref,
) {
  const [visible, setVisible] = useState(false);
  const [capsLock, setCapsLock] = useState(false);
  const readCaps = (event: KeyboardEvent<HTMLInputElement>) =>
    setCapsLock(event.getModifierState?.('CapsLock') ?? false);
  return (
    <div className="qz-auth-password">
      <div className="qz-auth-password__box">
        <input
          ref={ref}
          type={visible ? 'text' : 'password'}
          className={`qz-ui-input qz-auth-password__input ${className ?? ''}`}
          onKeyDown={(event) => {
            readCaps(event);
            onKeyDown?.(event);
          }}
          onKeyUp={(event) => {
            readCaps(event);
            onKeyUp?.(event);
          }}
          onBlur={(event) => {
            setCapsLock(false);
            onBlur?.(event);
          }}
          {...props}
        />
        <div className="qz-auth-password__tools">
          {adornment}
          <button
            type="button"
            className="qz-auth-icon-btn"
            aria-label={visible ? AUTH_TEXTS.hidePassword : AUTH_TEXTS.showPassword}
            title={visible ? AUTH_TEXTS.hidePassword : AUTH_TEXTS.showPassword}
            onClick={() => setVisible((value) => !value)}
          >
            {visible ? <EyeOff size={16} aria-hidden="true" /> : <Eye size={16} aria-hidden="true" />}
          </button>
        </div>
      </div>
      {capsLock ? <p className="qz-auth-hint qz-auth-hint--warn">{AUTH_TEXTS.capsLock}</p> : null}
    </div>
  );
});
