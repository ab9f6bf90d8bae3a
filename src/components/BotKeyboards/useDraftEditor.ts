// The inline keyboard editor's state: the rows, the button form (which slot, its fields) and its actions.
import { useCallback, useRef, useState } from 'react';
import type { AnyRecord } from '../../lib/object';
import { toast } from '../../tolvane/ui';
import {
  addRefusal,
  cleanKeyboard,
  draftRowsOf,
  formRefusal,
  MAX_TEXT,
  moveButton,
  normalizeLinkInput,
  type ButtonStyle,
  type DraftRows,
  type Move,
} from './draftKeyboard';

export interface ButtonForm {
  row: number;
  /** The edited button, or -1 for a new one. */
  col: number;
  text: string;
  url: string;
  style: ButtonStyle;
}

export function useDraftEditor(keyboard: AnyRecord | null, onChange: (keyboard: AnyRecord | null) => void) {
  const rows = draftRowsOf(keyboard);
  const [form, setForm] = useState<ButtonForm | null>(null);
  const addButtonRef = useRef<HTMLButtonElement>(null);
  const commit = useCallback((next: DraftRows) => onChange(cleanKeyboard(next)), [onChange]);

  const startAdd = (row: number) => {
    const refusal = addRefusal(rows, row);
    if (refusal) return void toast.warning(refusal);
    setForm({ row, col: -1, text: '', url: '', style: undefined });
  };

  const startEdit = (row: number, col: number) => {
    const button = rows[row][col];
    setForm({ row, col, text: button.text, url: button.url, style: button.style });
  };

  const finish = () => {
    setForm(null);
    requestAnimationFrame(() => addButtonRef.current?.focus({ preventScroll: true }));
  };

  const save = () => {
    if (!form) return;
    const refusal = formRefusal(form.text, form.url);
    if (refusal) return void toast.warning(refusal);
    const url = normalizeLinkInput(form.url);
    const button = { text: form.text.trim().slice(0, MAX_TEXT), url, ...(form.style ? { style: form.style } : {}) };
    const next = rows.map((row) => [...row]);
    if (form.row >= next.length) next.push([]);
    if (form.col >= 0) next[form.row][form.col] = button;
    else next[form.row].push(button);
    commit(next);
    finish();
  };

  const remove = () => {
    if (!form || form.col < 0) return;
    commit(rows.map((row, index) => (index === form.row ? row.filter((_, col) => col !== form.col) : row)));
    finish();
  };

  const move = (direction: Move) => {
    if (!form || form.col < 0) return;
    const result = moveButton(rows, { row: form.row, col: form.col }, direction);
    if (typeof result === 'string') return void toast.warning(result);
    commit(result.rows);
    setForm({ ...form, row: result.at.row, col: result.at.col });
  };

  const moveRow = (row: number, by: -1 | 1) => {
    const to = row + by;
    if (to < 0 || to >= rows.length) return;
    const next = [...rows];
    [next[row], next[to]] = [next[to], next[row]];
    commit(next);
  };

  const removeRow = (row: number) => commit(rows.filter((_, index) => index !== row));

  return {
    rows,
    form,
    setForm,
    addButtonRef,
    startAdd,
    startEdit,
    save,
    remove,
    move,
    moveRow,
    removeRow,
    cancel: finish,
    forget: () => setForm(null),
  };
}
