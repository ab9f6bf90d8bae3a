// Running a handling action: the POST to its Chat API method, the toast of a refusal, and the timeline-changed
// event after a success (which makes the bar reload the chat's capabilities).
import { useCallback, useRef, useState } from 'react';
import { chatApiUrl } from '../../api/chatApi';
import { chatApiPost, requestFailureText } from '../../api/client';
import { asRecord, type AnyRecord } from '../../lib/object';
import { EVENTS } from '../../platform/texts';
import { fetchSessionCapabilities } from '../../store/chatAclSlice';
import { useAppDispatch } from '../../store/hooks';
import { toast } from '../../tolvane/ui';
import type { HandlingCall } from './stripsModel';
import { HANDLING_SOURCE, STRIP_TEXTS } from './texts';

const FAILED = STRIP_TEXTS.handling.failed;
// Users read Russian: a text without a Cyrillic letter is a code or the browser's words, kept for the log.
const READABLE = /[А-Яа-яЁё]/;

/** The toast of a refusal or failure: the backend's `err`, else the failure's own words, else the fallback. */
export function handlingFailureText(error: unknown): string {
  const record = asRecord(error);
  const body = asRecord(asRecord(record?.response)?.data) ?? asRecord(record?.payload);
  const candidates = [body?.err, requestFailureText(error)];
  for (const candidate of candidates) {
    if (typeof candidate === 'string' && READABLE.test(candidate)) return candidate.trim();
  }
  const code = [body?.err_code, body?.err, record?.code, record?.message].find((v) => typeof v === 'string' && v);
  if (code) console.warn('[DE Zavu handling] action failed:', code);
  return FAILED;
}

/** A refusal's `err` when it is words for the user, else the fallback (the code goes to the log). */
export function refusalText(answer: AnyRecord): string {
  const err = typeof answer.err === 'string' ? answer.err.trim() : '';
  if (READABLE.test(err)) return err;
  if (err || answer.err_code) console.warn('[DE Zavu handling] action refused:', err || answer.err_code);
  return FAILED;
}

/** Tells the page the chat's timeline changed; answers false when the event could not be sent. */
function announceTimelineChanged(sessionId: string): boolean {
  try {
    window.dispatchEvent(new CustomEvent(EVENTS.timelineChanged, { detail: { sessionId, source: HANDLING_SOURCE } }));
    return true;
  } catch {
    return false;
  }
}

export function useHandlingActions(sessionId: string) {
  const dispatch = useAppDispatch();
  const [running, setRunning] = useState(false);
  const busy = useRef(false);

  const run = useCallback(
    async (call: HandlingCall) => {
      if (busy.current || !call.method || !sessionId) return;
      busy.current = true;
      setRunning(true);
      try {
        const body: AnyRecord = { session_id: sessionId };
        if (call.outcomeCode) body.outcome_code = call.outcomeCode;
        const answer = asRecord(await chatApiPost(chatApiUrl(call.method), body, { suppressErrorAlert: true }));
        if (answer?.success === false) {
          toast.error(refusalText(answer));
          return;
        }
        if (!announceTimelineChanged(sessionId)) void dispatch(fetchSessionCapabilities({ session_id: sessionId }));
      } catch (error) {
        toast.error(handlingFailureText(error));
      } finally {
        busy.current = false;
        setRunning(false);
      }
    },
    [dispatch, sessionId],
  );

  return { running, run };
}
