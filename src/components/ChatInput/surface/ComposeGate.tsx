// Shown instead of the composer while writing is refused: why, and the action that lifts the refusal.
import { EVENTS } from '../../../platform/texts';
import { useState } from 'react';
import { Lock } from 'lucide-react';
import { chatApiPost } from '../../../api/client';
import { chatApiUrl, safeChatApiMethod } from '../../../api/chatApi';
import { getApiErrorMessage } from '../../../api/errors';
import { asRecord } from '../../../api/records';
import { fetchSessionCapabilities } from '../../../store/chatAclSlice';
import { useAppDispatch } from '../../../store/hooks';
import type { ComposePermission } from '../state/chatModel';
import { emitWindowEvent } from '../state/sendRoad';

export const GATE_ACTION_FAILED = 'Не удалось выполнить действие';
export const TIMELINE_CHANGED_EVENT = EVENTS.timelineChanged;

/** A gate action names a Chat API method; anything that could leave the Chat API base is refused. */
export const safeGateEndpoint = safeChatApiMethod;

export interface ComposeGateProps {
  sessionId: string;
  permission: ComposePermission;
}

export function ComposeGate({ sessionId, permission }: ComposeGateProps) {
  const dispatch = useAppDispatch();
  const [running, setRunning] = useState(false);
  const [error, setError] = useState('');
  const action = permission.action;
  const shown = error || permission.shortText || permission.longText;

  const run = async () => {
    if (!action || running) return;
    const method = safeGateEndpoint(action.endpoint);
    setRunning(true);
    setError('');
    try {
      if (!method) throw new Error(GATE_ACTION_FAILED);
      const answer = asRecord(
        await chatApiPost(chatApiUrl(method), { session_id: sessionId }, { suppressErrorAlert: true }),
      );
      if (answer?.success === false) {
        setError(typeof answer.err === 'string' && answer.err ? answer.err : GATE_ACTION_FAILED);
        return;
      }
      void dispatch(fetchSessionCapabilities({ session_id: sessionId }));
      emitWindowEvent(TIMELINE_CHANGED_EVENT, { sessionId });
    } catch (failure) {
      setError(getApiErrorMessage(failure, GATE_ACTION_FAILED));
    } finally {
      setRunning(false);
    }
  };

  return (
    <div
      className="qz-compose-gate"
      data-qzchat-target="compose-gate"
      data-reason={permission.reason || undefined}
      role="status"
    >
      <span className="qz-compose-gate__icon" aria-hidden>
        <Lock size={18} />
      </span>
      <p
        className={error ? 'qz-compose-gate__text is-error' : 'qz-compose-gate__text'}
        title={error || permission.longText}
      >
        {shown}
      </p>
      {action ? (
        <button type="button" className="qz-compose-gate__action" disabled={running} onClick={() => void run()}>
          {running ? '…' : action.label}
        </button>
      ) : null}
    </div>
  );
}
