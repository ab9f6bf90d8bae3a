// The typing line of the open chat: `chat_typing` frames from the frame bus, kept per actor and action until
// they expire, the chat changes or the realtime connection is lost.
import { useEffect, useState } from 'react';
import { typingFrameOf } from '../../api/decoders/frame';
import { frameBus } from '../../realtime';
import { useAppSelector } from '../../store/hooks';
import { applyTypingFrame, dropExpired, typingLineOf, type TypingEntries } from './typingModel';

const TICK_MS = 1_000;
const EMPTY: TypingEntries = new Map();

export function useTypingStatus(chatKey: string, isGroup: boolean): string {
  const connected = useAppSelector((state) => state.wsEvents.connected);
  const [entries, setEntries] = useState<TypingEntries>(EMPTY);

  useEffect(() => {
    setEntries(EMPTY);
    if (!chatKey || !connected) return undefined;
    return frameBus.subscribe((frame) => {
      if (frame.type !== 'chat_typing') return;
      const typing = typingFrameOf(frame);
      if (!typing || typing.session !== chatKey) return;
      setEntries((current) => applyTypingFrame(current, typing, Date.now()));
    });
  }, [chatKey, connected]);

  const alive = entries.size > 0;
  useEffect(() => {
    if (!alive) return undefined;
    const timer = setInterval(() => setEntries((current) => dropExpired(current, Date.now())), TICK_MS);
    return () => clearInterval(timer);
  }, [alive]);

  return typingLineOf(entries, isGroup);
}
