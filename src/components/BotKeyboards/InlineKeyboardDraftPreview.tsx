// The staff's inline keyboard editor above the composer's field: rows of link buttons, the button form, the
// validation banner and, for chats that get links in the text instead, what the text will carry.
import { ArrowUpRight } from 'lucide-react';
import { useEffect, useRef } from 'react';
import type { AnyRecord } from '../../lib/object';
import { cn } from '../../tolvane/ui';
import { bannerProblems, countButtons, fallbackPreview, MAX_IN_ROW, MAX_TEXT } from './draftKeyboard';
import type { DeliveryMode } from './replyKeyboard';
import { EDITOR_TEXTS as T } from './texts';
import { useDraftEditor, type ButtonForm } from './useDraftEditor';
import './editor.css';

export interface InlineKeyboardDraftPreviewProps {
  keyboard: AnyRecord | null;
  onChange: (keyboard: AnyRecord | null) => void;
  open: boolean;
  onOpenChange: (open: boolean) => void;
  disabled?: boolean;
  deliveryMode: DeliveryMode;
  messageText: string;
}

const COLOURS = [
  ['', T.colours.plain],
  ['primary', T.colours.primary],
  ['success', T.colours.success],
  ['danger', T.colours.danger],
] as const;

type Editor = ReturnType<typeof useDraftEditor>;

function FormView({ editor, form, disabled }: { editor: Editor; form: ButtonForm; disabled: boolean }) {
  const textField = useRef<HTMLInputElement>(null);
  useEffect(() => textField.current?.focus({ preventScroll: true }), [form.row, form.col]);
  const set = (patch: Partial<ButtonForm>) => editor.setForm({ ...form, ...patch });
  const editing = form.col >= 0;
  const tool = (label: string, mark: string, onClick: () => void) => (
    <button
      type="button"
      className="qz-kbe__tool"
      aria-label={label}
      title={label}
      onClick={onClick}
      disabled={disabled}
    >
      {mark}
    </button>
  );
  return (
    <form
      className="qz-kbe__form"
      onSubmit={(event) => {
        event.preventDefault();
        editor.save();
      }}
    >
      <label className="qz-kbe__field">
        <span>{T.text}</span>
        <input
          ref={textField}
          value={form.text}
          maxLength={MAX_TEXT}
          placeholder={T.textPlaceholder}
          disabled={disabled}
          onChange={(event) => set({ text: event.target.value })}
        />
      </label>
      <label className="qz-kbe__field">
        <span>{T.link}</span>
        <input
          value={form.url}
          placeholder={T.linkPlaceholder}
          inputMode="url"
          disabled={disabled}
          onChange={(event) => set({ url: event.target.value })}
        />
      </label>
      <fieldset className="qz-kbe__colours" role="radiogroup" aria-label={T.colourGroup}>
        <legend>{T.colour}</legend>
        {COLOURS.map(([value, label]) => (
          <label key={value || 'plain'} className={cn('qz-kbe__colour', value && `qz-kbe__colour--${value}`)}>
            <input
              type="radio"
              name="qz-kbe-colour"
              checked={(form.style ?? '') === value}
              disabled={disabled}
              onChange={() => set({ style: value || undefined })}
            />
            {label}
          </label>
        ))}
      </fieldset>
      <div className="qz-kbe__form-actions">
        {editing ? (
          <>
            {tool(T.left, '←', () => editor.move('left'))}
            {tool(T.right, '→', () => editor.move('right'))}
            {tool(T.up, '↑', () => editor.move('up'))}
            {tool(T.down, '↓', () => editor.move('down'))}
            <button
              type="button"
              className="qz-kbe__text-button qz-kbe__danger"
              onClick={editor.remove}
              disabled={disabled}
            >
              {T.remove}
            </button>
          </>
        ) : (
          <button type="button" className="qz-kbe__text-button" onClick={editor.cancel} disabled={disabled}>
            {T.cancel}
          </button>
        )}
        <button type="submit" className="qz-kbe__primary" disabled={disabled}>
          {T.done}
        </button>
      </div>
    </form>
  );
}

interface RowsProps {
  editor: Editor;
  disabled: boolean;
  onClear: () => void;
}

function RowsView({ editor, disabled, onClear }: RowsProps) {
  const { rows, form } = editor;
  const many = rows.length > 1;
  const tool = (label: string, mark: string, onClick: () => void, title = label) => (
    <button
      type="button"
      className="qz-kbe__tool"
      aria-label={label}
      title={title}
      onClick={onClick}
      disabled={disabled}
    >
      {mark}
    </button>
  );
  return (
    <div className="qz-kbe__rows">
      {rows.map((row, rowIndex) => (
        <div className="qz-kbe__row" key={rowIndex}>
          <div className="qz-kbe__buttons">
            {row.map((button, col) => (
              <button
                key={col}
                type="button"
                className={cn(
                  'qz-kbe__button',
                  button.style && `qz-kb__button--${button.style}`,
                  form?.row === rowIndex && form.col === col && 'qz-kbe__button--selected',
                )}
                aria-pressed={form?.row === rowIndex && form.col === col}
                disabled={disabled}
                onClick={() => editor.startEdit(rowIndex, col)}
              >
                <span className="qz-kb__label">{button.text}</span>
                {button.url ? <ArrowUpRight size={12} aria-hidden="true" /> : null}
              </button>
            ))}
            {row.length < MAX_IN_ROW ? tool(T.addToRow, '+', () => editor.startAdd(rowIndex)) : null}
          </div>
          <div className="qz-kbe__row-tools">
            {many ? tool(T.rowUp, '↑', () => editor.moveRow(rowIndex, -1)) : null}
            {many ? tool(T.rowDown, '↓', () => editor.moveRow(rowIndex, 1)) : null}
            {many ? tool(T.rowRemove, '×', () => editor.removeRow(rowIndex)) : null}
            {rowIndex === 0 ? tool(T.clearAll, '×', onClear, T.clearAllTip) : null}
          </div>
        </div>
      ))}
    </div>
  );
}

export function InlineKeyboardDraftPreview(props: InlineKeyboardDraftPreviewProps) {
  const { keyboard, onChange, open, onOpenChange, deliveryMode, messageText } = props;
  const disabled = !!props.disabled;
  const editor = useDraftEditor(keyboard, onChange);
  const { rows, form, forget } = editor;
  const empty = countButtons(rows) === 0;
  useEffect(() => {
    if (!open) forget();
  }, [forget, open]);
  if (!open && empty) return null;
  const problems = bannerProblems(rows, deliveryMode);
  const clear = () => {
    onChange(null);
    onOpenChange(false);
  };
  return (
    <section className="qz-kbe" aria-label={T.editorLabel} data-qzchat-target="keyboard-editor">
      {problems.length ? (
        <div className="qz-kbe__banner" role="status">
          {problems.map((problem) => (
            <p key={problem}>{problem}</p>
          ))}
        </div>
      ) : null}
      {empty && !form ? (
        <button type="button" className="qz-kbe__add" onClick={() => editor.startAdd(0)} disabled={disabled}>
          {T.addFirst}
        </button>
      ) : (
        <RowsView editor={editor} disabled={disabled} onClear={clear} />
      )}
      {form ? <FormView editor={editor} form={form} disabled={disabled} /> : null}
      {!form && !empty ? (
        <div className="qz-kbe__adders">
          <button
            ref={editor.addButtonRef}
            type="button"
            className="qz-kbe__add"
            onClick={() => editor.startAdd(Math.max(0, rows.length - 1))}
            disabled={disabled}
          >
            {T.addButton}
          </button>
          <button
            type="button"
            className="qz-kbe__add"
            onClick={() => editor.startAdd(rows.length)}
            disabled={disabled}
          >
            {T.addRow}
          </button>
        </div>
      ) : null}
      {deliveryMode === 'fallback' && open && !empty ? (
        <details className="qz-kbe__fallback">
          <summary>{T.fallbackTitle}</summary>
          <pre>{fallbackPreview(rows, messageText)}</pre>
        </details>
      ) : null}
    </section>
  );
}
