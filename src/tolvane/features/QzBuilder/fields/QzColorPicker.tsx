// A colour field: the swatch that opens the editor, the colour as text, the recent colours and a clear button.
// Every colour set is reported (null when cleared) and goes to the front of the recent list.
import { History } from 'lucide-react';
import { useEffect, useId, useState, type ReactNode } from 'react';
import { cn, Popover, PopoverContent, PopoverTrigger } from '../../../ui';
import { ColorPopover } from './ColorPopover';
import { ensureColorStyle } from './colorStyle';
import { formatColor, hexText, parseColor, TEAL } from './colorValue';
import { cleanRecentColors, readRecentColors, withRecentColor, writeRecentColors } from './recentColors';
import { FIELD_TEXTS } from './texts';

const T = FIELD_TEXTS.color;

export interface QzColorPickerProps {
  value?: string | null;
  defaultValue?: string | null;
  onChange?: (value: string | null) => void;
  label?: ReactNode;
  placeholder?: string;
  nullLabel?: string;
  disabled?: boolean;
  id?: string;
  className?: string;
  popoverSide?: 'top' | 'right' | 'bottom' | 'left';
  popoverAlign?: 'start' | 'center' | 'end';
  /** Shown instead of the stored recent colours; nothing is stored then. */
  recentColors?: readonly string[];
}

function Swatch({ color, className }: { color: string | null; className: string }) {
  return <span className={className} style={color ? { background: color } : undefined} />;
}

export function QzColorPicker({
  value,
  defaultValue = null,
  onChange,
  label,
  placeholder = T.placeholder,
  nullLabel = T.nullLabel,
  disabled,
  id,
  className,
  popoverSide = 'bottom',
  popoverAlign = 'start',
  recentColors,
}: QzColorPickerProps) {
  const autoId = useId();
  const inputId = id ?? autoId;
  useEffect(() => ensureColorStyle(), []);
  const [own, setOwn] = useState<string | null>(defaultValue);
  const current = value !== undefined ? value : own;
  const parsed = parseColor(current);
  const shownText = parsed ? hexText(parsed) : '';
  const [draft, setDraft] = useState<string | null>(null);
  const [stored, setStored] = useState<string[]>(() => (recentColors ? [] : readRecentColors()));
  // Given colours are shown in their hex form too: a document's text never reaches a style as it is.
  const recent = recentColors ? cleanRecentColors(recentColors) : stored;
  const [open, setOpen] = useState(false);
  // A new editor each opening starts from the colour of that moment.
  const [opening, setOpening] = useState(0);

  const set = (next: string | null) => {
    setOwn(next);
    onChange?.(next);
    if (next && !recentColors) {
      const list = withRecentColor(stored, next);
      setStored(list);
      writeRecentColors(list);
    }
  };

  const typed = (text: string) => {
    setDraft(text);
    if (!text.trim()) return set(null);
    const color = parseColor(text);
    if (color) set(formatColor(color));
  };

  const pickRecent = (text: string) => {
    const color = parseColor(text);
    if (!color) return;
    set(formatColor(color));
    if (open) setOpening((count) => count + 1);
  };

  return (
    <div className={cn('qz-color', className)}>
      {label ? (
        <label htmlFor={inputId} className="qz-color__caption">
          {label}
        </label>
      ) : null}
      <div className="qz-color__row">
        <Popover
          open={open}
          onOpenChange={(next) => {
            if (next) setOpening((count) => count + 1);
            setOpen(next);
          }}
        >
          <PopoverTrigger asChild>
            <button
              type="button"
              className="qz-color__swatch"
              aria-label={T.open}
              title={T.open}
              disabled={disabled}
              data-empty={parsed ? undefined : 'true'}
            >
              <Swatch color={parsed ? formatColor(parsed) : null} className="qz-color__swatch-fill" />
            </button>
          </PopoverTrigger>
          <PopoverContent
            side={popoverSide}
            align={popoverAlign}
            sideOffset={8}
            collisionPadding={8}
            className="qz-color-pop-layer"
          >
            <ColorPopover
              key={opening}
              initial={parsed ?? TEAL}
              onApply={(color) => {
                set(color);
                setOpen(false);
              }}
              onClear={() => {
                set(null);
                setOpen(false);
              }}
            />
          </PopoverContent>
        </Popover>
        <input
          id={inputId}
          className="qz-color__input"
          value={draft ?? shownText}
          placeholder={parsed ? undefined : nullLabel || placeholder}
          disabled={disabled}
          spellCheck={false}
          aria-label={label ? undefined : T.input}
          onChange={(event) => typed(event.currentTarget.value)}
          onBlur={() => setDraft(null)}
        />
        {recent.length > 0 ? (
          <div className="qz-color__recent">
            <button type="button" className="qz-color__icon-btn" aria-label={T.recent} disabled={disabled}>
              <History size={16} aria-hidden="true" />
            </button>
            {disabled ? null : (
              <div className="qz-color__flyout">
                <p className="qz-color__flyout-title">{T.recentTitle}</p>
                <div className="qz-color__chips">
                  {recent.map((color) => (
                    <button
                      key={color}
                      type="button"
                      className="qz-color__chip"
                      aria-label={T.pick(color)}
                      title={T.pick(color)}
                      onClick={() => pickRecent(color)}
                    >
                      <Swatch color={color} className="qz-color__swatch-fill" />
                    </button>
                  ))}
                </div>
              </div>
            )}
          </div>
        ) : null}
        <button
          type="button"
          className="qz-color__icon-btn"
          title={T.clear}
          aria-label={T.clear}
          disabled={disabled}
          onClick={() => {
            setDraft(null);
            set(null);
          }}
        >
          {T.clearMark}
        </button>
      </div>
    </div>
  );
}
