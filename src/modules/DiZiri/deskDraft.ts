// Hands a message to the help-desk module as a draft: its tab opens first, the draft follows 0 ms later. A draft
// no mounted panel took (the module's code is still loading) is held briefly for the panel that mounts next.
export const DESK_EVENTS = {
  openModule: 'qz:chat:open-module',
  draft: 'qz:desk:draft',
} as const;

export interface DeskDraft {
  /** The message the request is made from; 0 for a blank request. */
  messageId: number;
  text: string;
}

const HOLD_MS = 15_000;
let held: { detail: unknown; until: number } | null = null;

export function openDeskDraft(draft: DeskDraft): void {
  if (typeof window === 'undefined' || typeof window.dispatchEvent !== 'function') return;
  held = null;
  window.dispatchEvent(new CustomEvent(DESK_EVENTS.openModule, { detail: { module: 'DiZiri' } }));
  window.setTimeout(() => {
    const event = new CustomEvent(DESK_EVENTS.draft, { detail: draft, cancelable: true });
    // A panel that takes the draft cancels the event.
    if (window.dispatchEvent(event)) held = { detail: draft, until: Date.now() + HOLD_MS };
  }, 0);
}

/** The held draft's detail, once; null when none or when it is too old. */
export function takeHeldDeskDraft(): unknown {
  const found = held && held.until >= Date.now() ? held.detail : null;
  held = null;
  return found;
}

/** The draft an event carries, or null when its detail has no finite message id above 0. */
export function deskDraftOf(detail: unknown): DeskDraft | null {
  if (typeof detail !== 'object' || detail === null) return null;
  const record = detail as { messageId?: unknown; text?: unknown };
  const id = record.messageId;
  if (typeof id !== 'number' || !Number.isFinite(id) || id <= 0) return null;
  return { messageId: id, text: typeof record.text === 'string' ? record.text : '' };
}
