// The help-desk request card: subject, reference and category, status, the steps as a vertical track, the answer
// deadline and the resolution; staff get the card's state transitions while the module that owns the request's
// type is present.
import { useEffect, useId, useState } from 'react';
import { owningModuleOf, setObjectState } from '../../../modules/registry';
import { useAppSelector } from '../../../store/hooks';
import { cn } from '../../../tolvane/ui';
import { useTimelineContext } from '../timelineContext';
import { requestLine, type RequestCard as Card, type RequestTransition } from './requestCardModel';
import { RICH_TEXTS as T } from './texts';

/** Whether the module that owns the reference's type can apply transitions here (its code loads). */
function useTransitionOwner(objectRef: string, modules: unknown): boolean {
  const owner = objectRef ? owningModuleOf(objectRef, modules) : null;
  const [ready, setReady] = useState<{ owner: unknown; ok: boolean }>({ owner: null, ok: false });
  useEffect(() => {
    if (!owner?.setObjectState) return undefined;
    let alive = true;
    owner.load().then(
      () => alive && setReady({ owner, ok: true }),
      () => alive && setReady({ owner, ok: false }),
    );
    return () => {
      alive = false;
    };
  }, [owner]);
  return ready.ok && ready.owner === owner;
}

function NotePrompt({ onSubmit, onCancel }: { onSubmit: (note: string) => void; onCancel: () => void }) {
  const [note, setNote] = useState('');
  const id = useId();
  return (
    <form
      className="qz-rich-request__note"
      onSubmit={(event) => {
        event.preventDefault();
        if (note.trim()) onSubmit(note.trim());
        else onCancel();
      }}
    >
      <label htmlFor={id} className="qz-rich-request__note-label">
        {T.requestNoteQuestion}
      </label>
      {/* eslint-disable-next-line jsx-a11y/no-autofocus -- the prompt opens on the user's press */}
      <textarea id={id} rows={3} value={note} autoFocus onChange={(event) => setNote(event.target.value)} />
      <span className="qz-rich-request__note-actions">
        <button
          type="submit"
          className="qz-rich-action__button qz-rich-action__button--approve"
          disabled={!note.trim()}
        >
          {T.requestNoteSubmit}
        </button>
        <button type="button" className="qz-rich-action__button qz-rich-action__button--state" onClick={onCancel}>
          {T.requestNoteCancel}
        </button>
      </span>
    </form>
  );
}

function Transitions({ card }: { card: Card }) {
  const modules = useAppSelector((state) => state.chatInit.modules);
  const available = useTransitionOwner(card.objectRef, modules);
  const [asking, setAsking] = useState<RequestTransition | null>(null);
  const [running, setRunning] = useState('');
  const [failed, setFailed] = useState(false);
  if (!available || card.next.length === 0) return null;

  const apply = (transition: RequestTransition, note?: string) => {
    setAsking(null);
    setRunning(transition.code);
    setFailed(false);
    setObjectState(card.objectRef, transition.code, { revision: card.revision, note }, modules)
      .then((done) => setFailed(!done))
      .catch((error: unknown) => {
        console.warn('[DE Zavu] request transition failed:', error instanceof Error ? error.message : String(error));
        setFailed(true);
      })
      .finally(() => setRunning(''));
  };

  return (
    <div className="qz-rich-request__transitions">
      <div className="qz-rich-actions" role="group" aria-label={T.requestTransitions}>
        {card.next.map((transition) => (
          <button
            key={transition.code}
            type="button"
            className="qz-rich-action__button qz-rich-action__button--state"
            disabled={running !== ''}
            onClick={() => (transition.needsNote ? setAsking(transition) : apply(transition))}
          >
            {running === transition.code ? T.requestBusy : transition.label}
          </button>
        ))}
      </div>
      {asking ? <NotePrompt onSubmit={(note) => apply(asking, note)} onCancel={() => setAsking(null)} /> : null}
      {failed ? (
        <span className="qz-rich-action__status qz-rich-action__status--failed" role="status">
          {T.requestFailed}
        </span>
      ) : null}
    </div>
  );
}

export function RequestCardView({ card }: { card: Card }) {
  const { isStaff } = useTimelineContext();
  const line = requestLine(card);
  return (
    <div className="qz-rich-block qz-rich-request" data-rich-block="desk_request_card">
      <div className="qz-rich-block__head">
        <div className="qz-rich-block__title">{card.subject || card.ref}</div>
        {card.status ? (
          <span className={cn('qz-rich-pill', `qz-rich-request__pill--${card.tone}`)}>{card.status}</span>
        ) : null}
      </div>
      {line ? <div className="qz-rich-request__line">{line}</div> : null}
      {card.steps.length > 0 ? (
        <ol className="qz-rich-request__steps" aria-label={T.requestSteps}>
          {card.steps.map((step) => (
            <li
              key={step.id}
              className={cn('qz-rich-request__step', `qz-rich-request__step--${step.state}`)}
              aria-current={step.state === 'current' ? 'step' : undefined}
            >
              <span className="qz-rich-request__mark" aria-hidden="true" />
              <span className="qz-rich-request__step-body">
                <span className="qz-rich-request__step-title">{step.title}</span>
                {step.note ? <span className="qz-rich-request__step-note">{step.note}</span> : null}
              </span>
            </li>
          ))}
        </ol>
      ) : null}
      {card.due ? <div className="qz-rich-request__due">{T.requestDue(card.due)}</div> : null}
      {card.resolution ? <div className="qz-rich-request__resolution">{card.resolution}</div> : null}
      {isStaff && card.objectRef ? <Transitions card={card} /> : null}
    </div>
  );
}
