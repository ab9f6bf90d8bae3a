// What fills the field from outside it: a command (the command menu, a bot command link in a message) is put in
// the field and submitted once the field shows it; an inline query is put in the field to be completed.
import { useCallback, useEffect, useRef, type RefObject } from 'react';
import { asRecord, type AnyRecord } from '../../../api/records';
import { inlineQueryText } from '../state/composerRecords';
import { composerTextRequest } from '../state/requestChannels';
import type { ComposerState } from '../state/useComposerState';
import { INLINE_QUERY_EVENT } from './inputTexts';

export interface ComposerCommandsArgs {
  writeBlocked: boolean;
  composer: ComposerState;
  input: { fieldRef: RefObject<HTMLTextAreaElement | null> };
  submit: { handleSubmit: () => Promise<void> };
  setDraftKeyboard: (keyboard: AnyRecord | null) => void;
  closeMenus: () => void;
}

export function useComposerCommands(args: ComposerCommandsArgs) {
  const { writeBlocked, composer, input, submit, setDraftKeyboard, closeMenus } = args;

  const autoSubmit = useRef<string | null>(null);
  const runCommand = useCallback(
    (command: string) => {
      if (writeBlocked) return;
      if (composer.isEditing) composer.cancelEdit();
      setDraftKeyboard(null);
      closeMenus();
      composer.setText(command);
      autoSubmit.current = command;
    },
    [closeMenus, composer, setDraftKeyboard, writeBlocked],
  );
  useEffect(() => {
    const armed = autoSubmit.current;
    if (armed === null || composer.isSend || composer.isEditing || composer.text !== armed) return;
    autoSubmit.current = null;
    void submit.handleSubmit();
  }, [composer.isEditing, composer.isSend, composer.text, submit]);

  const runCommandRef = useRef(runCommand);
  runCommandRef.current = runCommand;
  useEffect(
    () =>
      composerTextRequest.subscribe((value) => {
        if (typeof value !== 'string' || !value.trim()) return;
        composerTextRequest.setValue(null);
        runCommandRef.current(value.trim());
      }),
    [],
  );

  const inlineOpen = useRef({ writeBlocked, composer, input, setDraftKeyboard });
  inlineOpen.current = { writeBlocked, composer, input, setDraftKeyboard };
  useEffect(() => {
    const onOpen = (event: Event) => {
      const {
        writeBlocked: blocked,
        composer: state,
        input: field,
        setDraftKeyboard: setKeyboard,
      } = inlineOpen.current;
      if (blocked) return;
      if (state.isEditing) state.cancelEdit();
      setKeyboard(null);
      state.setText(inlineQueryText(asRecord((event as CustomEvent).detail) ?? {}));
      requestAnimationFrame(() => field.fieldRef.current?.focus({ preventScroll: true }));
    };
    window.addEventListener(INLINE_QUERY_EVENT, onOpen);
    return () => window.removeEventListener(INLINE_QUERY_EVENT, onOpen);
  }, []);

  return runCommand;
}
