// The composer's tool that shows or hides the bot's reply keyboard.
import { Keyboard } from 'lucide-react';
import { KEYBOARD_TEXTS as T } from './texts';

export function ReplyKeyboardToggle({ collapsed, onToggle }: { collapsed: boolean; onToggle: () => void }) {
  return (
    <button
      type="button"
      className="qz-composer-icon-btn"
      aria-label={collapsed ? T.showReply : T.hideReply}
      title={collapsed ? T.showReplyTip : T.hideReplyTip}
      aria-pressed={!collapsed}
      data-qzchat-target="reply-keyboard-toggle"
      onClick={onToggle}
    >
      <Keyboard size={18} aria-hidden="true" />
    </button>
  );
}
