// Message tags of the open chat: the shape `MessageTagsProvider` offers and the hooks that read it.
import { createContext, useContext } from 'react';

export type MessageTagScope = 'private' | 'shared';

export interface MessageTag {
  id: number;
  title: string;
  color: string;
  scope: MessageTagScope;
  is_active: boolean;
}

export interface MessageTagsValue {
  allTags: MessageTag[];
  getTagsForMessage: (messageId: number) => MessageTag[];
  hasTagOnMessage: (messageId: number, tagId: number) => boolean;
  getTagUsageCount: (tagId: number) => number;
  isLoadingList: boolean;
  ensureMessageTagsLoaded: (messageId: number) => void;
  activeTagId: number | null;
  setActiveTagId: (tagId: number | null) => void;
  ingestMessageTagsFromMessages: (messages: readonly unknown[]) => void;
  upsertAndAttachTag: (messageId: number, title: string, color: string, scope: MessageTagScope) => Promise<boolean>;
  attachExistingTag: (messageId: number, tagId: number) => Promise<boolean>;
  detachTag: (messageId: number, tagId: number) => Promise<boolean>;
  updateTag: (tagId: number, title: string, color: string) => Promise<boolean>;
  deleteTag: (tagId: number) => Promise<boolean>;
}

export const MessageTagsContext = createContext<MessageTagsValue | null>(null);

export function useMessageTags(): MessageTagsValue {
  const value = useContext(MessageTagsContext);
  if (!value) throw new Error('useMessageTags must be used within <MessageTagsProvider/>');
  return value;
}

/** For parts that also render outside a chat window (previews, tests): null without a provider. */
export function useOptionalMessageTags(): MessageTagsValue | null {
  return useContext(MessageTagsContext);
}
