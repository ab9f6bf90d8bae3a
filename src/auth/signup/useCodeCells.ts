// The one-time code cells of the confirming field: typing, pasting and keys on a hidden input, the automatic
// check once every cell is filled, and the wrong-code state with its shake.
import { useEffect, useRef, useState, type KeyboardEvent } from 'react';

export type CodeConfirm = (code: string) => Promise<boolean | undefined> | boolean | undefined;

const emptyCells = (codeLength: number) => Array<string>(codeLength).fill('');

export function useCodeCells(codeLength: number, onConfirm: CodeConfirm) {
  const [cells, setCells] = useState<string[]>(() => emptyCells(codeLength));
  const [selected, setSelected] = useState(0);
  const [confirming, setConfirming] = useState(false);
  const [wrong, setWrong] = useState(false);
  const [changedSinceWrong, setChangedSinceWrong] = useState(false);
  const [shake, setShake] = useState(false);
  const autoConfirmed = useRef(false);
  const hiddenRef = useRef<HTMLInputElement>(null);

  useEffect(() => {
    setCells((current) => (current.length === codeLength ? current : emptyCells(codeLength)));
  }, [codeLength]);

  const focus = () => hiddenRef.current?.focus();

  /** A fresh code is on its way: empty cells, the first selected, no wrong-code state. */
  const reset = () => {
    setCells(emptyCells(codeLength));
    setSelected(0);
    setWrong(false);
    autoConfirmed.current = false;
  };

  const clear = () => setCells(emptyCells(codeLength));

  const confirm = async (code: string) => {
    setConfirming(true);
    let ok: boolean | undefined = false;
    try {
      ok = await onConfirm(code);
    } catch {
      ok = false;
    }
    setConfirming(false);
    if (ok !== true) {
      setWrong(true);
      setChangedSinceWrong(false);
      setShake(true);
      setTimeout(() => setShake(false), 350);
      focus();
    }
  };

  const update = (next: string[], nextSelected: number) => {
    setCells(next);
    setSelected(Math.max(0, Math.min(codeLength - 1, nextSelected)));
    if (wrong) setChangedSinceWrong(true);
    if (next.every(Boolean) && !autoConfirmed.current) {
      autoConfirmed.current = true;
      void confirm(next.join(''));
    }
  };

  const putDigits = (digits: string) => {
    if (confirming || !digits) return;
    const next = [...cells];
    let at = selected;
    for (const digit of digits) {
      if (at >= codeLength) break;
      next[at] = digit;
      at += 1;
    }
    update(next, at);
  };

  const onKey = (event: KeyboardEvent<HTMLInputElement>) => {
    if (confirming) return;
    const next = [...cells];
    if (/^[0-9]$/.test(event.key)) {
      event.preventDefault();
      putDigits(event.key);
    } else if (event.key === 'Backspace') {
      event.preventDefault();
      if (next[selected]) {
        next[selected] = '';
        update(next, selected);
      } else if (selected > 0) {
        next[selected - 1] = '';
        update(next, selected - 1);
      }
    } else if (event.key === 'Delete') {
      event.preventDefault();
      next[selected] = '';
      update(next, selected);
    } else if (event.key === 'ArrowLeft') setSelected((at) => Math.max(0, at - 1));
    else if (event.key === 'ArrowRight') setSelected((at) => Math.min(codeLength - 1, at + 1));
    else if (event.key === 'Home') setSelected(0);
    else if (event.key === 'End') setSelected(codeLength - 1);
  };

  return {
    cells,
    selected,
    setSelected,
    confirming,
    wrong,
    changedSinceWrong,
    shake,
    hiddenRef,
    focus,
    reset,
    clear,
    confirm,
    putDigits,
    onKey,
  };
}

export type CodeCells = ReturnType<typeof useCodeCells>;
