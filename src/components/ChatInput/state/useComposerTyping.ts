// Typing notices of the composer: "started", "refreshed" while typing goes on, "stopped" once at the end.
import { useCallback, useEffect, useRef } from 'react';
import { typingRequest } from '../../../api/chatApi';
import type { AnyRecord } from '../../../api/records';

export const TYPING_IDLE_MS = 3000;
export const TYPING_REFRESH_MS = 3500;

export type TypingState = 'started' | 'refreshed' | 'stopped';

function makeNonce(): string {
  const random = Math.random().toString(36).slice(2, 10);
  return `composer-${Date.now()}-${random}`;
}

/** One notice; failures are silent. */
function notify(body: AnyRecord): void {
  try {
    void typingRequest(body, { suppressErrorAlert: true }).catch(() => undefined);
  } catch {
    /* typing is best effort */
  }
}

export function useComposerTyping(
  sessionId: string,
  disabled: boolean,
  buildPayload: () => AnyRecord,
): { startOrRefreshComposerTyping: (text: string) => void; stopComposerTyping: () => void } {
  const nonce = useRef(makeNonce());
  const active = useRef<{ session: string; lastAt: number } | null>(null);
  const idle = useRef<ReturnType<typeof setTimeout> | null>(null);
  const latest = useRef({ sessionId, disabled, buildPayload });
  latest.current = { sessionId, disabled, buildPayload };

  const send = useCallback((session: string, state: TypingState) => {
    notify({
      session_id: session,
      state,
      action: 'typing',
      ttl_seconds: state === 'stopped' ? 1 : 8,
      client_nonce: nonce.current,
      ...latest.current.buildPayload(),
    });
  }, []);

  const stopComposerTyping = useCallback(() => {
    if (idle.current) clearTimeout(idle.current);
    idle.current = null;
    const was = active.current;
    active.current = null;
    if (was) send(was.session, 'stopped');
  }, [send]);

  const startOrRefreshComposerTyping = useCallback(
    (value: string) => {
      const { sessionId: session, disabled: off } = latest.current;
      if (!session || off) return;
      if (!value.trim()) return stopComposerTyping();
      if (idle.current) clearTimeout(idle.current);
      idle.current = setTimeout(stopComposerTyping, TYPING_IDLE_MS);
      const now = Date.now();
      if (!active.current || active.current.session !== session) {
        active.current = { session, lastAt: now };
        send(session, 'started');
      } else if (now - active.current.lastAt >= TYPING_REFRESH_MS) {
        active.current.lastAt = now;
        send(session, 'refreshed');
      }
    },
    [send, stopComposerTyping],
  );

  // Leaving the chat or unmounting ends typing.
  useEffect(() => stopComposerTyping, [sessionId, stopComposerTyping]);

  return { startOrRefreshComposerTyping, stopComposerTyping };
}
