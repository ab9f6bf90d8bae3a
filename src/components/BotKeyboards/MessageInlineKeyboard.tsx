// The inline keyboard under a message: rows of buttons and what a press does (useKeyboardPress).
import { ArrowUpRight } from 'lucide-react';
import { useRef, useState } from 'react';
import type { AnyRecord } from '../../lib/object';
import { cn } from '../../tolvane/ui/cn';
import { searchMarkOf, useSearchHighlight, type SearchMark } from '../ChatScroll';
import { asRecord, buttonKey, buttonKind, buttonLabel, buttonUrl, normalizeStyle, type ButtonKind } from './buttons';
import { KEYBOARD_TEXTS as T } from './texts';
import { useKeyboardPress } from './useKeyboardPress';
import { useRowWidths } from './useRowWidths';
import './keyboards.css';

export interface MessageInlineKeyboardProps {
  message: AnyRecord;
  keyboard: unknown;
  readOnly?: boolean;
}

const LINK_MATCH = { filter: 'links', matchType: 'link' };

interface Tip {
  text: string;
  left: number;
  top: number;
  width: number;
}

function tipFor(element: HTMLElement, text: string): Tip {
  const box = element.getBoundingClientRect();
  const width = Math.min(Math.max(180, Math.min(360, text.length * 7 + 24)), window.innerWidth - 24);
  const centre = box.left + box.width / 2;
  const left = Math.min(Math.max(12, centre - width / 2), window.innerWidth - 12 - width);
  return { text, left, top: box.top - 6, width };
}

function rowsOf(keyboard: unknown): AnyRecord[][] {
  const record = asRecord(keyboard);
  if (!record || record.type !== 'inline' || !Array.isArray(record.rows)) return [];
  return record.rows.map((row) => (Array.isArray(row) ? row.map((entry) => asRecord(entry) ?? {}) : []));
}

interface RowProps {
  buttons: AnyRecord[];
  rowIndex: number;
  message: AnyRecord;
  readOnly: boolean;
  keys: { busy: string; pending: Record<string, string> };
  /** How the chat search marks this message's links. */
  searchMark: SearchMark;
  onPress: (button: AnyRecord, row: number, col: number) => void;
  onTip: (tip: Tip | null) => void;
}

function KeyboardRow({ buttons, rowIndex, message, readOnly, keys, searchMark, onPress, onTip }: RowProps) {
  const row = useRef<HTMLDivElement>(null);
  const kinds: ButtonKind[] = buttons.map(buttonKind);
  useRowWidths(row, buttons.map((button, i) => `${buttonLabel(button)}|${kinds[i]}`).join('\n'));
  const anyBusy = !!keys.busy;
  return (
    <div className="qz-kb__row" ref={row}>
      {buttons.map((button, col) => {
        const key = buttonKey(message.id, rowIndex, col);
        const kind = kinds[col];
        const pending = Object.hasOwn(keys.pending, key);
        const busy = keys.busy === key || pending;
        const label = buttonLabel(button);
        const style = normalizeStyle(button.style);
        const url = kind === 'url' ? buttonUrl(button) : '';
        const disabled = readOnly || kind === 'disabled' || pending || (anyBusy && keys.busy !== key);
        const title = readOnly && url ? T.readOnlyUrlTitle : kind === 'disabled' ? T.unavailableTitle : undefined;
        return (
          <button
            key={col}
            type="button"
            className={cn(
              'qz-kb__button',
              style && `qz-kb__button--${style}`,
              url && 'qz-kb__button--link',
              url && searchMark !== 'none' && `qz-kb__button--search-${searchMark}`,
            )}
            data-kb-kind={kind}
            data-kb-key={key}
            data-kb-pending={busy ? 'true' : undefined}
            aria-busy={busy || undefined}
            disabled={disabled}
            title={title}
            onClick={() => onPress(button, rowIndex, col)}
            onMouseEnter={url && !readOnly ? (event) => onTip(tipFor(event.currentTarget, url)) : undefined}
            onMouseLeave={url ? () => onTip(null) : undefined}
            onFocus={url && !readOnly ? (event) => onTip(tipFor(event.currentTarget, url)) : undefined}
            onBlur={url ? () => onTip(null) : undefined}
          >
            <span className="qz-kb__label" data-kb-label="true">
              {busy ? T.busy : label}
            </span>
            {url ? <ArrowUpRight className="qz-kb__arrow" size={12} aria-hidden="true" /> : null}
          </button>
        );
      })}
    </div>
  );
}

export function MessageInlineKeyboard({ message, keyboard, readOnly = false }: MessageInlineKeyboardProps) {
  const rows = rowsOf(keyboard).filter((row) => row.length > 0);
  const { press, busy, pendingKeys } = useKeyboardPress(message, readOnly);
  const [tip, setTip] = useState<Tip | null>(null);
  const highlight = useSearchHighlight();
  const searchMark = searchMarkOf(highlight, Number(message.id), Number(message.chat_message_id) || 0, LINK_MATCH);
  if (!rows.length) return null;
  return (
    <div className="qz-kb" role="group" aria-label={T.keyboardsLabel} data-qzchat-target="inline-keyboard">
      {rows.map((buttons, index) => (
        <KeyboardRow
          key={index}
          buttons={buttons}
          rowIndex={index}
          message={message}
          readOnly={readOnly}
          keys={{ busy, pending: pendingKeys }}
          searchMark={searchMark}
          onPress={(button, row, col) => {
            setTip(null);
            void press(button, row, col);
          }}
          onTip={setTip}
        />
      ))}
      {tip ? (
        <div className="qz-kb__tip" role="tooltip" style={{ left: tip.left, top: tip.top, width: tip.width }}>
          {tip.text}
        </div>
      ) : null}
    </div>
  );
}
