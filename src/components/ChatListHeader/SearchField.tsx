// The list's search field and the header's square icon button.
import { forwardRef, useEffect, useRef, type ReactNode } from 'react';
import { cn } from '../../tolvane/ui';
import { EVENTS } from '../../platform/texts';

export interface ChatListIconButtonProps {
  icon: ReactNode;
  title: string;
  active?: boolean;
  badge?: string | null;
  onClick?: () => void;
  disabled?: boolean;
  className?: string;
}

export const ChatListIconButton = forwardRef<HTMLButtonElement, ChatListIconButtonProps>(function ChatListIconButton(
  { icon, title, active, badge, onClick, disabled, className },
  ref,
) {
  return (
    <button
      ref={ref}
      type="button"
      className={cn('qz-list-head__icon-btn', active && 'qz-list-head__icon-btn--active', className)}
      title={title}
      aria-label={title}
      aria-pressed={active === undefined ? undefined : active}
      onClick={onClick}
      disabled={disabled}
    >
      {icon}
      {badge ? (
        <span className="qz-list-head__pill" aria-hidden="true">
          {badge}
        </span>
      ) : null}
    </button>
  );
});

export interface ChatListSearchFieldProps {
  value: string;
  onChange: (value: string) => void;
  placeholder: string;
  actions?: ReactNode;
}

export function ChatListSearchField({ value, onChange, placeholder, actions }: ChatListSearchFieldProps) {
  const input = useRef<HTMLInputElement>(null);
  useEffect(() => {
    const focus = () => {
      const element = input.current;
      if (!element) return;
      element.focus({ preventScroll: true });
      element.select();
    };
    window.addEventListener(EVENTS.focusChatListSearch, focus);
    return () => window.removeEventListener(EVENTS.focusChatListSearch, focus);
  }, []);
  return (
    <div className="qz-list-head__search">
      <svg className="qz-list-head__search-icon" viewBox="0 0 24 24" aria-hidden="true">
        <circle cx="11" cy="11" r="6.5" />
        <path d="m16 16 4 4" />
      </svg>
      <input
        ref={input}
        type="search"
        className="qz-list-head__search-input"
        data-qzchat-chat-list-search-input="true"
        placeholder={placeholder}
        aria-label={placeholder}
        value={value}
        onChange={(event) => onChange(event.target.value)}
      />
      {actions ? <div className="qz-list-head__search-actions">{actions}</div> : null}
    </div>
  );
}
