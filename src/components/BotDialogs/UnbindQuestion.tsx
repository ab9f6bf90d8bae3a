// The unbind question, opened above the providers window (which itself sits above the page).
import { useRef } from 'react';
import { Modal } from '../../tolvane/ui';
import { BOT_DIALOG_TEXTS as T } from './texts';

export function UnbindQuestion({ title, onAnswer }: { title: string | null; onAnswer: (yes: boolean) => void }) {
  const confirmRef = useRef<HTMLButtonElement>(null);
  return (
    <Modal
      isOpen={title !== null}
      onOverlayClick={() => onAnswer(false)}
      onEscape={() => onAnswer(false)}
      initialFocusRef={confirmRef}
      overlayClassName="qz-bot-dialogs__question-layer"
    >
      <div
        role="alertdialog"
        aria-modal="true"
        aria-labelledby="qz-bot-unbind-title"
        className="qz-bot-dialogs__question"
      >
        <h2 id="qz-bot-unbind-title" className="qz-bot-dialogs__question-title">
          {title === null ? '' : T.unbindQuestion(title)}
        </h2>
        <div className="qz-bot-dialogs__footer">
          <button type="button" className="qz-bot-dialogs__button" onClick={() => onAnswer(false)}>
            {T.cancel}
          </button>
          <button
            ref={confirmRef}
            type="button"
            className="qz-bot-dialogs__button qz-bot-dialogs__button--danger"
            onClick={() => onAnswer(true)}
          >
            {T.unbind}
          </button>
        </div>
      </div>
    </Modal>
  );
}
