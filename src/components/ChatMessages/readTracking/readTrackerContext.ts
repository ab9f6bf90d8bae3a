// How a rendered message reaches the read tracker around its timeline: `useReadRegistration` answers the ref of
// the message's element and registers it while mounted (again when what decides its reading changes).
import { createContext, useContext, useEffect, useRef } from 'react';
import type { AnyRecord } from '../../../api/records';

export type ReadRegister = (element: Element, message: AnyRecord | null) => void;

export const ReadRegisterContext = createContext<ReadRegister | null>(null);

export function useReadRegistration<T extends Element>(message: AnyRecord) {
  const register = useContext(ReadRegisterContext);
  const elementRef = useRef<T | null>(null);
  const latest = useRef(message);
  latest.current = message;
  const { id, chat_message_id: chatMessageId, isOwn, is_comment: isComment, type } = message;
  useEffect(() => {
    const element = elementRef.current;
    if (!register || !element) return;
    register(element, latest.current);
    return () => register(element, null);
  }, [register, id, chatMessageId, isOwn, isComment, type]);
  return elementRef;
}
