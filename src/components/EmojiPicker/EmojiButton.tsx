// The composer's emoji button: the smiley that opens the popover.
import { Smile } from 'lucide-react';
import { EmojiPopover } from './EmojiPopover';
import { EMOJI_TEXTS as T } from './texts';

export interface EmojiButtonProps {
  disabled: boolean;
  onInsert: (text: string) => void;
}

export function EmojiButton({ disabled, onInsert }: EmojiButtonProps) {
  return (
    <EmojiPopover onInsert={onInsert}>
      <button
        type="button"
        className="qz-composer-icon-btn qz-emoji-toggle"
        aria-label={T.insert}
        title={T.insert}
        disabled={disabled}
        data-qzchat-target="emoji-button"
      >
        <Smile size={18} aria-hidden />
      </button>
    </EmojiPopover>
  );
}
