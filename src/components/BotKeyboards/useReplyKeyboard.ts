// The open chat's reply keyboard from the timeline's views and its collapsed flag in profile storage.
import { useCallback, useMemo, useState } from 'react';
import { readProfileStorage, writeProfileStorage } from '../../api/runtimeAccess';
import type { AnyRecord } from '../../lib/object';
import { selectMessageView, selectViewRecords } from '../../store/chatMessagesSlice';
import { useAppSelector } from '../../store/hooks';
import { useOptionalMessageTags } from '../MessageTags';
import { collapsedKey, findReplyKeyboard, mergeById, type ReplyKeyboard } from './replyKeyboard';

function readCollapsed(chatId: string, messageId: number): boolean {
  try {
    return readProfileStorage(collapsedKey(chatId, messageId)) === '1';
  } catch {
    return false;
  }
}

export function useReplyKeyboard(chatId: string) {
  const tags = useOptionalMessageTags();
  const tagId = tags?.activeTagId ?? null;
  const defaultView = useAppSelector((state) => selectMessageView(state, chatId, {}));
  const tagView = useAppSelector((state) =>
    typeof tagId === 'number' && tagId > 0
      ? selectMessageView(state, chatId, { tag_ids: [tagId], tag_mode: 'any' })
      : undefined,
  );
  const entities = useAppSelector((state) => state.chatMessages.entities);
  const defaultMessages = selectViewRecords(defaultView, entities);
  const tagMessages = selectViewRecords(tagView, entities);

  const replyKeyboard: ReplyKeyboard | null = useMemo(
    () =>
      findReplyKeyboard(
        mergeById([(defaultMessages ?? []) as unknown as AnyRecord[], (tagMessages ?? []) as unknown as AnyRecord[]]),
      ),
    [defaultMessages, tagMessages],
  );

  const messageId = replyKeyboard?.messageId ?? 0;
  const [flags, setFlags] = useState<Record<string, boolean>>({});
  const flagKey = `${chatId}.${messageId}`;
  const collapsed = replyKeyboard ? (flags[flagKey] ?? readCollapsed(chatId, messageId)) : false;

  const setCollapsed = useCallback(
    (value: boolean) => {
      if (!messageId) return;
      setFlags((was) => ({ ...was, [flagKey]: value }));
      try {
        writeProfileStorage(collapsedKey(chatId, messageId), value ? '1' : '0');
      } catch {
        // the flag still holds for this page
      }
    },
    [chatId, flagKey, messageId],
  );

  return {
    replyKeyboard,
    isReplyKeyboardCollapsed: collapsed,
    collapseReplyKeyboard: useCallback(() => setCollapsed(true), [setCollapsed]),
    toggleReplyKeyboard: useCallback(() => setCollapsed(!collapsed), [collapsed, setCollapsed]),
  };
}
