// Help-desk request cards (rich `kind` "desk_request_card"): the card in `meta.card`, its steps and the state
// transitions staff may apply through the module that owns the request's object type.
import { recordsAt, REQUEST_CARD_KIND, textAt, type RichObject } from '../../../api/decoders/richMessage';
import { asRecord } from '../../../lib/object';

export type RequestTone = 'success' | 'warning' | 'danger' | 'muted' | 'default';
export type RequestStepState = 'done' | 'current' | 'ahead';

export interface RequestStep {
  id: string;
  title: string;
  note: string;
  state: RequestStepState;
}

export interface RequestTransition {
  code: string;
  label: string;
  needsNote: boolean;
}

export interface RequestCard {
  ref: string;
  subject: string;
  id: string;
  revision: unknown;
  category: string;
  status: string;
  tone: RequestTone;
  due: string;
  resolution: string;
  steps: RequestStep[];
  next: RequestTransition[];
  objectRef: string;
}

const TONES: ReadonlySet<string> = new Set(['success', 'warning', 'danger', 'muted', 'default']);

/** The request card of a rich object, or null when it is not one (then its blocks are drawn as usual). */
export function requestCardOf(rich: RichObject | null): RequestCard | null {
  if (!rich || rich.kind !== REQUEST_CARD_KIND) return null;
  const card = asRecord(rich.meta.card);
  if (!card) return null;
  const ref = textAt(card, ['ref']);
  const subject = textAt(card, ['subject']);
  if (!ref && !subject) return null;
  const tone = textAt(card, ['tone']).toLowerCase();
  return {
    ref,
    subject,
    id: textAt(card, ['id']),
    revision: card.revision,
    category: textAt(card, ['category']),
    status: textAt(card, ['status']),
    tone: TONES.has(tone) ? (tone as RequestTone) : 'default',
    due: textAt(card, ['due']),
    resolution: textAt(card, ['resolution']),
    steps: recordsAt(card, ['steps']).flatMap((step, index): RequestStep[] => {
      const title = textAt(step, ['title']);
      if (!title) return [];
      const state = textAt(step, ['state']);
      return [
        {
          id: textAt(step, ['id']) || String(index),
          title,
          note: textAt(step, ['note']),
          state: state === 'done' || state === 'current' ? state : 'ahead',
        },
      ];
    }),
    next: recordsAt(card, ['next']).flatMap((entry): RequestTransition[] => {
      const code = textAt(entry, ['code']);
      const label = textAt(entry, ['label']);
      return code && label ? [{ code, label, needsNote: entry.needsNote === true }] : [];
    }),
    objectRef: textAt(rich.meta, ['object_ref']),
  };
}

/** "{ref} · {category}", leaving out an empty part. */
export function requestLine(card: RequestCard): string {
  return [card.ref, card.category].filter(Boolean).join(' · ');
}
