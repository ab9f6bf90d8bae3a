// The contact the backend asks for before it takes a send: the sends it held, sending them with the contact given,
// or giving up (their texts go back into the field).
import { useCallback, useEffect, useRef, useState } from 'react';
import type { ContactPrompt } from '../../../api/errors';
import { asRecord, type AnyRecord } from '../../../api/records';
import { discardRejectedOutboxPlaceholder } from '../../../store/chatMessagesSlice';
import { useAppDispatch } from '../../../store/hooks';
import { joinTexts, releasePendingSend, settleAcknowledgedSend } from '../drafts/pendingSends';

export interface HeldSend {
  overrides: AnyRecord;
  clientMessageId: string;
}

export interface ContactAsk extends ContactPrompt {
  requestId: number;
  held: HeldSend[];
}

export function useContactAsk(chatId: string, setText: (update: (current: string) => string) => void) {
  const dispatch = useAppDispatch();
  const [contactAsk, setContactAsk] = useState<ContactAsk | null>(null);
  const latest = useRef(contactAsk);
  latest.current = contactAsk;

  // The ask belongs to the chat it was opened in.
  useEffect(() => {
    setContactAsk(null);
  }, [chatId]);

  const currentContactAsk = useCallback(() => latest.current, []);

  /** A refused send joins the open ask; a send that already carried the contact is in it. */
  const holdForContact = useCallback((contact: ContactPrompt, overrides: AnyRecord, clientMessageId: string) => {
    const open = latest.current;
    const carriedContact = asRecord(overrides.visitor_contact) !== null;
    const held =
      carriedContact && open
        ? open.held
        : [...(open?.held ?? []), { overrides: { ...overrides, client_message_id: clientMessageId }, clientMessageId }];
    setContactAsk({ ...contact, requestId: open?.requestId ?? Date.now(), held });
  }, []);

  const clearContactAsk = useCallback(() => setContactAsk(null), []);

  const cancelContactAsk = useCallback(() => {
    const ask = latest.current;
    setContactAsk(null);
    if (!ask) return;
    for (const held of ask.held) {
      dispatch(discardRejectedOutboxPlaceholder({ clientMessageId: held.clientMessageId }));
      const { session_id: session, text: heldText } = held.overrides;
      if (typeof session === 'string' && typeof heldText === 'string') releasePendingSend(session, heldText);
    }
    const texts = ask.held
      .map((held) => (typeof held.overrides.text === 'string' ? held.overrides.text.trim() : ''))
      .filter(Boolean);
    if (texts.length) setText((current) => joinTexts(current, texts.join('\n\n')));
  }, [dispatch, setText]);

  return { contactAsk, currentContactAsk, holdForContact, clearContactAsk, cancelContactAsk };
}

/** A held fast-path send went out: its text leaves the chat's stored draft. */
function settleHeld(held: HeldSend) {
  const { session_id: session, text: sentText } = held.overrides;
  if (typeof session === 'string' && typeof sentText === 'string') settleAcknowledgedSend(session, sentText);
}

/** Sends the held sends again, the first with the contact given; answers whether the first went out. */
export function useContactAskSubmit(
  currentContactAsk: () => ContactAsk | null,
  handleSendMessage: (overrides: AnyRecord) => Promise<boolean>,
) {
  return useCallback(
    async (values: AnyRecord): Promise<boolean> => {
      const ask = currentContactAsk();
      if (!ask || !ask.held.length) return false;
      const [first, ...rest] = ask.held;
      const previous = asRecord(first.overrides.visitor_contact) ?? {};
      const ok = await handleSendMessage({ ...first.overrides, visitor_contact: { ...previous, ...values } });
      if (!ok) return false;
      settleHeld(first);
      for (const next of rest) if (await handleSendMessage(next.overrides)) settleHeld(next);
      return true;
    },
    [currentContactAsk, handleSendMessage],
  );
}
