// Whether comments are possible in the open chat and which root message the drawer shows. The chat window mounts
// the provider around the conversation; the bubbles open the drawer through it.
import { createContext, useCallback, useContext, useEffect, useMemo, useState, type ReactNode } from 'react';
import { commentsEnabledOf } from '../../api/decoders/comments';
import type { AnyRecord } from '../../api/records';
import { useAppSelector } from '../../store/hooks';
import { toast } from '../../tolvane/ui/toast';
import { COMMENTS_TEXTS as T } from './texts';

export interface MessageCommentsValue {
  enabled: boolean;
  isOpen: boolean;
  rootMessage: AnyRecord | null;
  openFor: (message: AnyRecord) => void;
  close: () => void;
}

const MessageCommentsContext = createContext<MessageCommentsValue | null>(null);

export function useMessageComments(): MessageCommentsValue {
  const value = useContext(MessageCommentsContext);
  if (!value) throw new Error('useMessageComments must be used within MessageCommentsProvider');
  return value;
}

/** The comments state, or null outside a provider (a timeline shown without the chat window has no comments). */
export function useOptionalMessageComments(): MessageCommentsValue | null {
  return useContext(MessageCommentsContext);
}

/** Comments possible in the open chat, from the permissions and the chat's records. */
export function useCommentsEnabled(): boolean {
  return useAppSelector((state) =>
    commentsEnabledOf({
      aclSession: state.chatAcl.session,
      aclFeatures: state.chatAcl.features,
      meta: state.chat.activeChatMeta,
      chatWindow: state.chat.chatWindow,
    }),
  );
}

export function MessageCommentsProvider({ children }: { children: ReactNode }) {
  const enabled = useCommentsEnabled();
  const chatId = useAppSelector((state) => state.chat.chatId);
  const [view, setView] = useState<{ isOpen: boolean; rootMessage: AnyRecord | null; chatId: string }>({
    isOpen: false,
    rootMessage: null,
    chatId: '',
  });

  // A root message belongs to its chat: opening another chat closes the drawer.
  useEffect(() => {
    setView((current) => (current.isOpen && current.chatId !== chatId ? { ...current, isOpen: false } : current));
  }, [chatId]);

  const openFor = useCallback(
    (message: AnyRecord) => {
      if (!enabled) {
        toast.error(T.disabledToast);
        return;
      }
      setView({ isOpen: true, rootMessage: message, chatId });
    },
    [enabled, chatId],
  );
  const close = useCallback(() => setView((current) => (current.isOpen ? { ...current, isOpen: false } : current)), []);

  const value = useMemo(
    () => ({ enabled, isOpen: view.isOpen, rootMessage: view.rootMessage, openFor, close }),
    [enabled, view.isOpen, view.rootMessage, openFor, close],
  );
  return <MessageCommentsContext.Provider value={value}>{children}</MessageCommentsContext.Provider>;
}
