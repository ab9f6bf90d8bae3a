// Tells the backend every 20 s that the open chat is being watched. A new tick aborts a request still running;
// failures are ignored; leaving the chat stops the timer and aborts the request.
import { useEffect } from 'react';
import { watchTouch } from '../../api/chatApi';
import { toSessionKey } from '../../api/sessionKeys';

export const WATCH_INTERVAL_MS = 20_000;

type Touch = (body: Record<string, unknown>, config: Record<string, unknown>) => Promise<unknown>;

export function startWatchTouch(chatId: string, touch: Touch = watchTouch): () => void {
  const sessionId = toSessionKey(chatId);
  if (!sessionId) return () => undefined;
  let controller: AbortController | null = null;
  const tick = () => {
    controller?.abort();
    const current = new AbortController();
    controller = current;
    touch({ scope: 'chat_session', session_id: sessionId }, { suppressErrorAlert: true, signal: current.signal }).catch(
      () => undefined,
    );
  };
  tick();
  const timer = setInterval(tick, WATCH_INTERVAL_MS);
  return () => {
    clearInterval(timer);
    controller?.abort();
    controller = null;
  };
}

export function useWatchTouch(chatId: string): void {
  useEffect(() => (chatId ? startWatchTouch(chatId) : undefined), [chatId]);
}
