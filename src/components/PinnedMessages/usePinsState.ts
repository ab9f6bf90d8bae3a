// The chat's pins state: loaded when the bar mounts, merged from the answers of pin actions, reloaded on pin frames
// (from the frame bus) and on "dezavu:message-pins:refresh", published for the message menu after every change.
import { useCallback, useEffect, useRef, useState } from 'react';
import { messagePinsList } from '../../api/chatApi';
import {
  pinFrameSessionOf,
  pinFrameTypeOf,
  pinsPayloadOf,
  pinsRefreshOf,
  type PinAction,
  type PinnedMessage,
} from '../../api/decoders/pinnedMessages';
import { backendErrorText } from '../../api/errors';
import { isSameSession } from '../../api/sessionKeys';
import { frameBus } from '../../store/frameBus';
import { emptyPinsState, mergePinsAnswer, pinsStateFromPayload, type PinsState } from './pinsModel';
import { publishPins, unpublishPins } from './pinsRegistry';
import { PINS_EVENTS, PINS_TEXTS } from './pinsTexts';

const QUIET = { suppressErrorAlert: true };
export const PINS_LIMIT = 100;

/** Whether a chat named by an event or frame is this one ('' names every chat). */
export function concernsChat(chat: string, session: string, aliases: readonly string[] = []): boolean {
  if (!session && !aliases.length) return true;
  return [session, ...aliases].some((value) => value && (value === chat || isSameSession(value, chat)));
}

export interface MergeRequest {
  payload: Record<string, unknown>;
  action: PinAction;
  concerned: PinnedMessage | null;
}

export function usePinsState(sessionId: string, onMerged: (state: PinsState, request: MergeRequest) => void) {
  const [state, setState] = useState<PinsState>(() => emptyPinsState(sessionId));
  const latest = useRef(state);
  const request = useRef(0);
  const mergedRef = useRef(onMerged);
  mergedRef.current = onMerged;

  const apply = useCallback((next: PinsState) => {
    latest.current = next;
    setState(next);
    publishPins(next);
  }, []);

  const reload = useCallback(async () => {
    const number = ++request.current;
    if (latest.current.status === 'idle') apply({ ...latest.current, status: 'loading' });
    try {
      const answer = await messagePinsList({ session_id: sessionId, limit: PINS_LIMIT }, QUIET);
      if (number !== request.current) return;
      apply(pinsStateFromPayload(pinsPayloadOf(answer), sessionId));
    } catch (error) {
      if (number !== request.current) return;
      apply(emptyPinsState(sessionId, 'failed', backendErrorText(error, PINS_TEXTS.loadFailed)));
    }
  }, [apply, sessionId]);

  /** Merges an action's answer at once (the reload that follows brings the backend's list). */
  const merge = useCallback(
    (mergeRequest: MergeRequest) => {
      const next = mergePinsAnswer(
        latest.current,
        pinsPayloadOf(mergeRequest.payload),
        mergeRequest.action,
        mergeRequest.concerned,
        sessionId,
      );
      apply(next);
      mergedRef.current(next, mergeRequest);
    },
    [apply, sessionId],
  );

  useEffect(() => {
    void reload();
    return () => {
      request.current += 1;
      unpublishPins(sessionId);
    };
  }, [reload, sessionId]);

  useEffect(() => {
    const onRefresh = (event: Event) => {
      const detail = pinsRefreshOf((event as CustomEvent).detail);
      if (!concernsChat(sessionId, detail.session, detail.aliases)) return;
      if (detail.response && detail.action !== 'unknown') {
        merge({ payload: detail.response, action: detail.action, concerned: null });
      }
      void reload();
    };
    window.addEventListener(PINS_EVENTS.refresh, onRefresh);
    // The page's own pin actions project their frames locally and reload through the refresh request.
    const stop = frameBus.subscribe((frame) => {
      if (frame.local_projection === true || !pinFrameTypeOf(frame)) return;
      if (concernsChat(sessionId, pinFrameSessionOf(frame))) void reload();
    });
    return () => {
      window.removeEventListener(PINS_EVENTS.refresh, onRefresh);
      stop();
    };
  }, [merge, reload, sessionId]);

  return { state, reload, merge };
}
