// The confirming field's states past the input: the code cells, the wait for a messenger, the confirmed value.
import { Check, Loader2 } from 'lucide-react';
import { Button } from '../../tolvane/ui/buttons';
import type { CodeCells } from './useCodeCells';
import { VERIFY_TEXTS } from './verifyTexts';

interface CodeEntryProps {
  codes: CodeCells;
  email: boolean;
  error?: string | null;
  cooldown: number;
  askTitle?: string;
  onAsk: () => void;
  onEdit: () => void;
}

export function VerifyCodeEntry({ codes, email, error, cooldown, askTitle, onAsk, onEdit }: CodeEntryProps) {
  const { cells, selected, confirming, wrong, changedSinceWrong, hiddenRef } = codes;
  return (
    <div className="qz-auth-verify__code">
      <div className="qz-auth-verify__cells">
        <input
          ref={hiddenRef}
          className="qz-auth-verify__hidden"
          inputMode="numeric"
          autoComplete="one-time-code"
          aria-label={email ? VERIFY_TEXTS.emailCode : VERIFY_TEXTS.smsCode}
          value=""
          onKeyDown={codes.onKey}
          onChange={(event) => codes.putDigits(event.target.value.replace(/\D/g, ''))}
          onPaste={(event) => {
            event.preventDefault();
            codes.putDigits(event.clipboardData.getData('text').replace(/\D/g, ''));
          }}
        />
        {cells.map((cell, index) => (
          <button
            key={index}
            type="button"
            aria-label={`${VERIFY_TEXTS.digit}${index + 1}`}
            className={`qz-auth-verify__cell ${index === selected ? 'is-selected' : ''}`}
            onClick={() => {
              codes.setSelected(index);
              codes.focus();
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
            <Button type="button" size="sm" onClick={() => void codes.confirm(cells.join(''))}>
              {VERIFY_TEXTS.confirm}
            </Button>
          ) : null}
          {wrong || error ? (
            <Button type="button" size="sm" variant="ghost" disabled={cooldown > 0} title={askTitle} onClick={onAsk}>
              {VERIFY_TEXTS.newCode + (cooldown > 0 ? ` (${cooldown})` : '')}
            </Button>
          ) : null}
          <Button type="button" size="sm" variant="ghost" onClick={onEdit}>
            {email ? VERIFY_TEXTS.editEmail : VERIFY_TEXTS.editPhone}
          </Button>
        </div>
      )}
    </div>
  );
}

interface PendingProps {
  pendingUrl?: string | null;
  actionLabel?: string;
  onOpenPending?: () => void;
}

export function VerifyPending({ pendingUrl, actionLabel, onOpenPending }: PendingProps) {
  return (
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
  );
}

export function VerifyDone({ value, email, onEdit }: { value: string; email: boolean; onEdit: () => void }) {
  return (
    <div className="qz-auth-verify__row qz-auth-verify__done">
      <Check size={16} aria-hidden="true" />
      <span>{value}</span>
      <Button type="button" size="sm" variant="ghost" onClick={onEdit}>
        {email ? VERIFY_TEXTS.editEmail : VERIFY_TEXTS.editPhone}
      </Button>
    </div>
  );
}
