// The open chat's message tags for the timeline, the message menu and the tag filter. The state and every rule
// live in the controller and reducer beside this file; the provider only binds them to the chat and to React.
import { createContext, useContext, useEffect, useMemo, useState, useSyncExternalStore, type ReactNode } from 'react';
import { messageTagsApi, type TagRecord } from '../../api/messageTags';
import { createTagsController, type TagsController } from './tagsController';
import { createTagsStore, initialTagsState, selectAllTags } from './tagsState';

export interface MessageTagsValue extends Omit<TagsController, 'openChat' | 'close'> {
  allTags: TagRecord[];
  getTagsForMessage: (messageId: string | number) => TagRecord[];
  hasTagOnMessage: (messageId: string | number, tagId: number) => boolean;
  getTagUsageCount: (tagId: number) => number;
  isLoadingList: boolean;
  activeTagId: number | null;
}

export const MessageTagsContext = createContext<MessageTagsValue | null>(null);
const NO_TAGS: TagRecord[] = [];

export function MessageTagsProvider({ sessionId, children }: { sessionId?: string | null; children?: ReactNode }) {
  const chat = sessionId ? String(sessionId) : '';
  // The store starts on the chat: tags that the timeline hands over on its first render (its effects run before
  // this provider's) are kept.
  const [store] = useState(() => createTagsStore(initialTagsState(chat)));
  const [controller] = useState(() => createTagsController(messageTagsApi, store));
  const state = useSyncExternalStore(store.subscribe, store.getState);

  useEffect(() => {
    controller.openChat(chat);
    return () => controller.close();
  }, [controller, chat]);

  const allTags = useMemo(() => selectAllTags(state), [state]);
  const value = useMemo<MessageTagsValue>(() => {
    const { openChat: _open, close: _close, ...actions } = controller;
    return {
      ...actions,
      allTags,
      getTagsForMessage: (messageId) => state.byMessage[String(messageId)] ?? NO_TAGS,
      hasTagOnMessage: (messageId, tagId) =>
        (state.byMessage[String(messageId)] ?? NO_TAGS).some((tag) => tag.id === tagId),
      getTagUsageCount: (tagId) => state.usage[tagId] ?? 0,
      isLoadingList: state.loadingList,
      activeTagId: state.activeTagId,
    };
  }, [controller, state, allTags]);

  return <MessageTagsContext.Provider value={value}>{children}</MessageTagsContext.Provider>;
}

export function useMessageTags(): MessageTagsValue {
  const value = useContext(MessageTagsContext);
  if (!value) throw new Error('useMessageTags must be used within <MessageTagsProvider/>');
  return value;
}

/** For parts that also render outside a chat window (previews, tests): null without a provider. */
export function useOptionalMessageTags(): MessageTagsValue | null {
  return useContext(MessageTagsContext);
}
