// Generations: a late completion may only touch the composer it started in.
import { useEffect, useRef, type MutableRefObject } from 'react';
import type { AnyRecord } from '../../../api/records';
import type { ScheduledEdit } from './composerRecords';

export interface Generations {
  /** Bumped by a chat switch. */
  chat: MutableRefObject<number>;
  /** Bumped by a chat switch, a clear and a change of the edit mode. */
  edit: MutableRefObject<number>;
  /** Bumped by a chat switch, a clear and any change of what the composer holds. */
  content: MutableRefObject<number>;
}

export function useComposerGenerations(chatId: string): Generations {
  const chat = useRef(0);
  const edit = useRef(0);
  const content = useRef(0);
  const lastChat = useRef(chatId);
  if (lastChat.current !== chatId) {
    lastChat.current = chatId;
    chat.current += 1;
    edit.current += 1;
    content.current += 1;
  }
  const generations = useRef<Generations>({ chat, edit, content });
  return generations.current;
}

export interface WatchedContent {
  text: string;
  article: AnyRecord | null;
  files: unknown[];
  gid: number;
  replyMessage: AnyRecord | null;
  activeEditId: number | null;
  activeScheduledEdit: ScheduledEdit | null;
}

/** Bumps the edit and content generations after a render that changed what they watch. */
export function useGenerationBumps(generations: Generations, watched: WatchedContent) {
  const { text, article, files, gid, replyMessage, activeEditId, activeScheduledEdit } = watched;
  useEffect(() => {
    generations.edit.current += 1;
  }, [generations, activeEditId, activeScheduledEdit]);
  useEffect(() => {
    generations.content.current += 1;
  }, [generations, text, article, files, gid, replyMessage, activeEditId, activeScheduledEdit]);
}
