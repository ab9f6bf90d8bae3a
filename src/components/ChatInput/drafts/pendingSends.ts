// Texts of fast-path sends still on their way, per chat. Their draft stays stored until the backend acknowledges
// the send, so a reload or a failure never loses what was typed.
import { draftStateOf, readDraft, removeDraft, saveDraft } from './draftStore';

const pending = new Map<string, string[]>();

export function hasPendingSend(sessionId: string): boolean {
  return (pending.get(sessionId.trim())?.length ?? 0) > 0;
}

/** Keeps the text in the chat's stored draft while it is being sent. */
export function holdDraftForSend(sessionId: string, text: string, selectedSendAsId: string | null = null): void {
  const key = sessionId.trim();
  if (!key) return;
  pending.set(key, [...(pending.get(key) ?? []), text]);
  // The field was the draft's source: the stored draft becomes the text on its way.
  saveDraft({ sessionId: key, text, selectedSendAsId });
}

function release(key: string, text: string): void {
  const list = [...(pending.get(key) ?? [])];
  const at = list.indexOf(text);
  if (at >= 0) list.splice(at, 1);
  if (list.length) pending.set(key, list);
  else pending.delete(key);
}

/** Forgets a held send whose text went back into the field. */
export function releasePendingSend(sessionId: string, text: string): void {
  release(sessionId.trim(), text);
}

/** The send was acknowledged: the stored draft goes when it still holds just that text. Answers whether it went. */
export function settleAcknowledgedSend(sessionId: string, text: string): boolean {
  const key = sessionId.trim();
  release(key, text);
  const stored = readDraft(key);
  if (!stored) return true;
  const onlyText =
    stored.text.trim() === text.trim() &&
    !stored.replyTo &&
    !stored.files.length &&
    !(stored.gid > 0) &&
    !stored.article &&
    !stored.keyboard;
  if (!onlyText) return false;
  removeDraft(key);
  return true;
}

/**
 * A send failed. With `intoField` the composer puts the text back into the field it still shows (and saves it
 * from there); otherwise the text is merged back into the chat's stored draft.
 */
export function settleFailedSend(sessionId: string, text: string, intoField = false): void {
  const key = sessionId.trim();
  release(key, text);
  if (intoField) return;
  const stored = readDraft(key);
  const current = stored?.text ?? '';
  if (current.includes(text.trim())) return;
  saveDraft(stored ? { ...draftStateOf(stored), text: joinTexts(current, text) } : { sessionId: key, text });
}

/** A text put back after what the field already holds, separated by a blank line. */
export function joinTexts(current: string, restored: string): string {
  const back = restored.trim();
  if (!back) return current;
  return current.trim() ? `${current}\n\n${back}` : back;
}

/** A refused send whose failed message keeps its text: the draft lets go of it as after an acknowledgement. */
export const settleRefusedSend = settleAcknowledgedSend;

export function resetPendingSendsForTests(): void {
  pending.clear();
}
