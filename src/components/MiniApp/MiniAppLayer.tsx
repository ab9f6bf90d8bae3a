// Draws the page's open mini app, if any, over the chat window.
import { useCallback } from 'react';
import { miniAppHosts, useMiniAppHost } from './hostStore';
import { MiniAppHostOverlay } from './MiniAppHostOverlay';

export function MiniAppLayer({ sessionId }: { sessionId: string }) {
  const host = useMiniAppHost();
  const uuid = host?.sessionUuid;
  const onRequestClose = useCallback(() => miniAppHosts.close(uuid), [uuid]);
  if (!host) return null;
  return (
    <MiniAppHostOverlay key={host.sessionUuid} host={host} chatSessionId={sessionId} onRequestClose={onRequestClose} />
  );
}
