// Hands a message to the help-desk module as a draft: its tab opens first, the draft follows 0 ms later.
export const DESK_EVENTS = {
  openModule: 'qz:chat:open-module',
  draft: 'qz:desk:draft',
} as const;

export interface DeskDraft {
  /** The message the request is made from; 0 for a blank request. */
  messageId: number;
  text: string;
}

export function openDeskDraft(draft: DeskDraft): void {
  if (typeof window === 'undefined' || typeof window.dispatchEvent !== 'function') return;
  window.dispatchEvent(new CustomEvent(DESK_EVENTS.openModule, { detail: { module: 'DiZiri' } }));
  window.setTimeout(() => window.dispatchEvent(new CustomEvent(DESK_EVENTS.draft, { detail: draft })), 0);
}

/** The draft an event carries, or null when its detail is not one. */
export function deskDraftOf(detail: unknown): DeskDraft | null {
  if (typeof detail !== 'object' || detail === null) return null;
  const record = detail as { messageId?: unknown; text?: unknown };
  const id = typeof record.messageId === 'number' && Number.isFinite(record.messageId) ? record.messageId : 0;
  return { messageId: id > 0 ? id : 0, text: typeof record.text === 'string' ? record.text : '' };
}
