// The emoji popover around a composer button: opening it loads the picker; a chosen emoji goes to the caret.
import { lazy, Suspense, useRef, useState, type ReactNode } from 'react';
import { Popover, PopoverContent, PopoverTrigger } from '../../tolvane/ui';
import type { EmojiSelection } from './EmojiPickerPanel';
import { EMOJI_TEXTS as T } from './texts';
import './emoji.css';

const EmojiPickerPanel = lazy(() => import('./EmojiPickerPanel'));

export interface EmojiPopoverProps {
  /** The trigger (a button). */
  children: ReactNode;
  /** The text setter, used when no insert function is given. */
  setState?: (update: (current: string) => string) => void;
  onInsert?: (text: string) => void;
  onSelect?: () => void;
  onOpenChange?: (open: boolean) => void;
}

export function emojiTextOf(emoji: EmojiSelection | null | undefined): string {
  return typeof emoji?.native === 'string' ? emoji.native : '';
}

export function EmojiPopover({ children, setState, onInsert, onSelect, onOpenChange }: EmojiPopoverProps) {
  const [open, setOpen] = useState(false);
  const inserted = useRef(false);
  const change = (next: boolean) => {
    setOpen(next);
    onOpenChange?.(next);
  };
  const select = (emoji: EmojiSelection) => {
    const text = emojiTextOf(emoji);
    inserted.current = text !== '' && Boolean(onInsert);
    if (text) {
      if (onInsert) onInsert(text);
      else setState?.((current) => current + text);
    }
    onSelect?.();
    change(false);
  };
  return (
    <Popover open={open} onOpenChange={change}>
      <PopoverTrigger asChild>{children}</PopoverTrigger>
      <PopoverContent
        className="qz-emoji-popover"
        side="top"
        align="end"
        aria-label={T.picker}
        data-qzchat-composer-floating="true"
        // The field keeps the caret: the picker does not take the focus away on open.
        onOpenAutoFocus={(event) => event.preventDefault()}
        // After an insertion the caret stays in the field rather than going back to the button.
        onCloseAutoFocus={(event) => {
          if (inserted.current) event.preventDefault();
          inserted.current = false;
        }}
      >
        {open ? (
          <Suspense fallback={<div className="qz-emoji-placeholder" role="status" aria-label={T.loading} />}>
            <EmojiPickerPanel onEmojiSelect={select} />
          </Suspense>
        ) : null}
      </PopoverContent>
    </Popover>
  );
}
