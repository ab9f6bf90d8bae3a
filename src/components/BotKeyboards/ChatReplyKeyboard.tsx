// The bot's reply keyboard under the composer: one line per row; mini-app and link buttons act here, request and
// command buttons go to the composer.
import { MapPin, Phone, UserRound } from 'lucide-react';
import { useState } from 'react';
import type { AnyRecord } from '../../lib/object';
import { openSafeLink } from '../../lib/safeLink';
import { useAppSelector } from '../../store/hooks';
import { cn } from '../../tolvane/ui';
import { launchMiniApp } from '../MiniApp';
import { asRecord, buttonMiniAppInfo, buttonUrl, normalizeStyle } from './buttons';
import { isMiniAppButton, replyButtonLabel, replyButtonShown, requestKindOf } from './replyKeyboard';
import { KEYBOARD_TEXTS as T } from './texts';
import './keyboards.css';

export interface ChatReplyKeyboardProps {
  keyboard: unknown;
  collapsed: boolean;
  onToggleCollapsed: () => void;
  onClick: (button: AnyRecord) => void;
  originMessageId: number;
  sessionId?: string;
}

const REQUEST_ICON = { location: MapPin, phone: Phone, contact: UserRound } as const;
const REQUEST_LABEL = { location: T.requestLocation, phone: T.requestPhone, contact: T.requestContact } as const;

export function ChatReplyKeyboard({
  keyboard,
  collapsed,
  onClick,
  originMessageId,
  sessionId,
}: ChatReplyKeyboardProps) {
  const activeChat = useAppSelector((state) => state.chat.chatId);
  const [busy, setBusy] = useState('');
  const record = asRecord(keyboard);
  if (collapsed || !record || record.type !== 'reply' || !Array.isArray(record.rows)) return null;
  const rows = record.rows
    .map((row) => (Array.isArray(row) ? row.map((entry) => asRecord(entry) ?? {}).filter(replyButtonShown) : []))
    .filter((row) => row.length > 0);
  if (!rows.length) return null;

  const press = async (button: AnyRecord, row: number, col: number) => {
    if (busy) return;
    if (isMiniAppButton(button) || buttonMiniAppInfo(button)) {
      setBusy(`${row}:${col}`);
      try {
        await launchMiniApp({
          info: buttonMiniAppInfo(button),
          sessionId: sessionId || activeChat,
          buttonText: replyButtonLabel(button),
          originMessageId,
          row,
          col,
          reply: true,
        });
      } finally {
        setBusy('');
      }
      return;
    }
    const url = requestKindOf(button) ? '' : buttonUrl(button);
    // Through the one safe-link check: `javascript:`, `data:` and `file:` buttons open nothing.
    if (url) return void openSafeLink(url);
    onClick(button);
  };

  return (
    <div className="qz-reply-kb" role="group" aria-label={T.replyKeyboard} data-qzchat-target="reply-keyboard">
      {rows.map((buttons, rowIndex) => (
        <div className="qz-reply-kb__row" key={rowIndex}>
          {buttons.map((button, col) => {
            const request = requestKindOf(button);
            const Icon = request ? REQUEST_ICON[request] : null;
            const style = normalizeStyle(button.style);
            const isBusy = busy === `${rowIndex}:${col}`;
            return (
              <button
                key={col}
                type="button"
                className={cn('qz-reply-kb__button', style && `qz-kb__button--${style}`)}
                disabled={!!busy && !isBusy}
                aria-busy={isBusy || undefined}
                onClick={() => void press(button, rowIndex, col)}
              >
                {Icon ? <Icon size={14} aria-label={REQUEST_LABEL[request!]} /> : null}
                <span className="qz-kb__label">{isBusy ? T.busy : replyButtonLabel(button)}</span>
              </button>
            );
          })}
        </div>
      ))}
    </div>
  );
}
