// The send button: click, Enter or Space submit; staff open "send later" with a right click or a long press.
import { useRef, useState, type KeyboardEvent, type PointerEvent } from 'react';
import { Check, Loader2, SendHorizontal } from 'lucide-react';

export const SEND_BUTTON_TEXTS = {
  send: 'Отправить сообщение',
  save: 'Сохранить изменения',
  tipSave: 'Сохранить',
  tipStaff: 'Отправить · правый клик — отправить позже',
  tip: 'Отправить',
  later: 'Отправить позже…',
} as const;

export const HOLD_MS = 700;
const TAP_MS = 1500;
const TAP_DISTANCE = 24;
const CLICK_GUARD_MS = 700;

export interface SendButtonProps {
  disabled: boolean;
  sending: boolean;
  editing: boolean;
  /** Staff can schedule: the gesture opens the "send later" menu. */
  onSendLater: (() => void) | null;
  onSubmit: () => void;
}

export function SendButton({ disabled, sending, editing, onSendLater, onSubmit }: SendButtonProps) {
  const [menuOpen, setMenuOpen] = useState(false);
  const hold = useRef<{ timer: ReturnType<typeof setTimeout>; x: number; y: number; at: number } | null>(null);
  const ignoreClicksUntil = useRef(0);
  const laterAvailable = Boolean(onSendLater) && !editing && !disabled;

  const cancelHold = () => {
    if (hold.current) clearTimeout(hold.current.timer);
    hold.current = null;
  };

  const onPointerDown = (event: PointerEvent<HTMLButtonElement>) => {
    if (event.pointerType === 'mouse') return;
    cancelHold();
    const start = { x: event.clientX, y: event.clientY, at: Date.now() };
    hold.current = {
      ...start,
      timer: setTimeout(() => {
        hold.current = null;
        ignoreClicksUntil.current = Date.now() + CLICK_GUARD_MS;
        if (laterAvailable) setMenuOpen(true);
      }, HOLD_MS),
    };
  };

  const onPointerUp = (event: PointerEvent<HTMLButtonElement>) => {
    if (event.pointerType === 'mouse') return;
    const started = hold.current;
    cancelHold();
    if (!started) return;
    const near = Math.hypot(event.clientX - started.x, event.clientY - started.y) <= TAP_DISTANCE;
    if (event.pointerType === 'touch' && near && Date.now() - started.at <= TAP_MS && !disabled) {
      ignoreClicksUntil.current = Date.now() + CLICK_GUARD_MS;
      onSubmit();
    }
  };

  const onPointerMove = (event: PointerEvent<HTMLButtonElement>) => {
    const started = hold.current;
    if (started && Math.hypot(event.clientX - started.x, event.clientY - started.y) > TAP_DISTANCE) cancelHold();
  };

  const onKeyDown = (event: KeyboardEvent<HTMLButtonElement>) => {
    if (event.key !== 'Enter' && event.key !== ' ') return;
    event.preventDefault();
    if (!event.repeat && !disabled) onSubmit();
  };

  const title = editing ? SEND_BUTTON_TEXTS.tipSave : onSendLater ? SEND_BUTTON_TEXTS.tipStaff : SEND_BUTTON_TEXTS.tip;
  return (
    <div className="qz-send-wrap">
      <button
        type="button"
        className="qz-send-btn"
        data-qzchat-target="send-button"
        aria-label={editing ? SEND_BUTTON_TEXTS.save : SEND_BUTTON_TEXTS.send}
        title={title}
        disabled={disabled}
        onClick={() => {
          if (Date.now() < ignoreClicksUntil.current) return;
          onSubmit();
        }}
        onKeyDown={onKeyDown}
        onContextMenu={(event) => {
          if (!laterAvailable) return;
          event.preventDefault();
          setMenuOpen(true);
        }}
        onPointerDown={onPointerDown}
        onPointerUp={onPointerUp}
        onPointerMove={onPointerMove}
        onPointerCancel={cancelHold}
        onPointerLeave={cancelHold}
      >
        {sending ? (
          <Loader2 className="qz-spin" size={18} aria-hidden />
        ) : editing ? (
          <Check size={18} aria-hidden />
        ) : (
          <SendHorizontal size={18} aria-hidden />
        )}
      </button>
      {menuOpen && onSendLater ? (
        <div className="qz-send-later-menu" role="menu" data-qzchat-composer-floating="true">
          <button
            type="button"
            role="menuitem"
            className="qz-composer-menu-item"
            onClick={() => {
              setMenuOpen(false);
              onSendLater();
            }}
            onBlur={() => setMenuOpen(false)}
            // eslint-disable-next-line jsx-a11y/no-autofocus -- the menu opens on purpose and takes the focus
            autoFocus
          >
            {SEND_BUTTON_TEXTS.later}
          </button>
        </div>
      ) : null}
    </div>
  );
}
