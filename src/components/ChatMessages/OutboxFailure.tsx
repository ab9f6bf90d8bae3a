// Under a refused message: why the backend refused it, and the two ways on ("Повторить", "Удалить").
import { AlertCircle } from 'lucide-react';
import { useState } from 'react';
import { Button } from '../../tolvane/ui/buttons';
import { useFailedSendActions } from '../ChatInput/state/failedSends';
import { BUBBLE_TEXTS } from './bubbleModel';
import './OutboxFailure.css';

export interface OutboxFailureProps {
  clientMessageId: string;
  /** The backend's reason; empty when it gave none. */
  reason: string;
}

export function OutboxFailure({ clientMessageId, reason }: OutboxFailureProps) {
  const { resend, remove } = useFailedSendActions();
  const [busy, setBusy] = useState(false);
  const retry = async () => {
    setBusy(true);
    try {
      await resend(clientMessageId);
    } finally {
      setBusy(false);
    }
  };
  return (
    <div className="qz-msg__failure" data-qzchat-outbox-actions="true">
      <p className="qz-msg__failure-text" role="status">
        <AlertCircle size={14} aria-hidden="true" />
        <span>{reason.trim() || BUBBLE_TEXTS.sendFailed}</span>
      </p>
      <div className="qz-msg__failure-actions">
        <Button variant="outline" size="sm" disabled={busy} onClick={() => void retry()}>
          {BUBBLE_TEXTS.retrySend}
        </Button>
        <Button variant="ghost" size="sm" disabled={busy} onClick={() => remove(clientMessageId)}>
          {BUBBLE_TEXTS.removeFailed}
        </Button>
      </div>
    </div>
  );
}
