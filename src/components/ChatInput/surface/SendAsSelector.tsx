// The header row of a group chat: whom the next message is sent as (or, in an outside group, from which bot).
import { ChevronDown } from 'lucide-react';
import type { useSendAsOptions } from '../state/useSendAsOptions';
import { INPUT_TEXTS } from './inputTexts';

export interface SendAsSelectorProps {
  sendAs: ReturnType<typeof useSendAsOptions>;
  open: boolean;
  disabled: boolean;
  onToggle: () => void;
  onClose: () => void;
}

export function SendAsSelector({ sendAs, open, disabled, onToggle, onClose }: SendAsSelectorProps) {
  const options = sendAs.canChooseExternalBotSender
    ? sendAs.externalBotSenders
    : !sendAs.isExternalGroup && sendAs.canChooseSendAs
      ? sendAs.sendAsOptions
      : [];
  if (options.length <= 1) return null;
  const label = sendAs.canChooseExternalBotSender ? INPUT_TEXTS.sendFrom : INPUT_TEXTS.sendAs;
  return (
    <div className="qz-composer-header-row">
      <span className="qz-composer-sendas__label">{label}</span>
      <div className="qz-composer-sendas">
        <button
          type="button"
          className="qz-composer-pill"
          aria-haspopup="listbox"
          aria-expanded={open}
          disabled={disabled}
          onClick={onToggle}
        >
          {sendAs.selectedSendAsOption?.label ?? 'Оператор'}
          <ChevronDown size={14} aria-hidden />
        </button>
        {open ? (
          <div className="qz-composer-popover" role="listbox" aria-label={label}>
            {options.map((option) => (
              <button
                key={option.id}
                type="button"
                role="option"
                aria-selected={option.id === sendAs.selectedSendAsId}
                className="qz-composer-menu-item"
                onClick={() => {
                  sendAs.setSelectedSendAsId(option.id);
                  onClose();
                }}
              >
                {option.kind === 'operator' ? 'Оператор' : option.label || 'Бот'}
              </button>
            ))}
          </div>
        ) : null}
      </div>
    </div>
  );
}
