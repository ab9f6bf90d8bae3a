// What the composer holds: the text, the article, the files and their upload group, the running uploads.
import { useCallback, useEffect, useRef, useState, type SetStateAction } from 'react';
import type { AnyRecord } from '../../../api/records';
import { articlePlainText } from '../../../api/decoders/article';
import { newClientMessageId } from './payload';
import type { Generations } from './useComposerGenerations';

export function useComposerContent(chatId: string, generations: Generations, closeReply: () => void) {
  const [text, setText] = useState('');
  const [article, setArticleState] = useState<AnyRecord | null>(null);
  const [articleSendId, setArticleSendId] = useState<string | null>(null);
  const [files, setFilesState] = useState<unknown[]>([]);
  // The list as last set, so that an upload's answer and a removal never work on a stale render.
  const filesNow = useRef<unknown[]>([]);
  const [gid, setGid] = useState(0);
  // The running upload's file count, kept with its chat: another chat never shows it, not even for one frame.
  const [uploads, setUploads] = useState({ chatId, count: 0 });
  const chatNow = useRef(chatId);
  chatNow.current = chatId;
  const lengthUploadFiles = uploads.chatId === chatId ? uploads.count : 0;
  const setLengthUploadFiles = useCallback((count: number) => setUploads({ chatId: chatNow.current, count }), []);

  const setFiles = useCallback((next: SetStateAction<unknown[]>) => {
    const value = typeof next === 'function' ? next(filesNow.current) : next;
    filesNow.current = value;
    setFilesState(value);
  }, []);
  const currentFiles = useCallback(() => filesNow.current, []);

  const setArticle = useCallback((next: AnyRecord | null) => {
    setArticleState(next);
    if (next) {
      setArticleSendId(newClientMessageId());
      setText(articlePlainText(next));
    } else setArticleSendId(null);
  }, []);

  /** Empties the composer and closes the reply (with its callback). */
  const clearState = useCallback(() => {
    generations.edit.current += 1;
    generations.content.current += 1;
    setText('');
    setArticleState(null);
    setArticleSendId(null);
    setFiles([]);
    setGid(0);
    setLengthUploadFiles(0);
    closeReply();
  }, [closeReply, generations, setFiles, setLengthUploadFiles]);

  /** An opened edit replaces the text and drops the article and the files; a scheduled one also the uploads. */
  const loadEditText = useCallback(
    (next: string, dropUploads: boolean) => {
      setText(next);
      setArticleState(null);
      setFiles([]);
      setGid(0);
      if (dropUploads) setLengthUploadFiles(0);
    },
    [setFiles, setLengthUploadFiles],
  );

  /** An opened edit of an article: the article with its plain text, and for a message its files and group. */
  const loadEditArticle = useCallback(
    (next: AnyRecord, editFiles: unknown[], editGid: number, dropUploads: boolean) => {
      setArticleState(next);
      setArticleSendId(newClientMessageId());
      setText(articlePlainText(next));
      setFiles(editFiles);
      setGid(editGid);
      if (dropUploads) setLengthUploadFiles(0);
    },
    [setFiles, setLengthUploadFiles],
  );

  // Uploads belong to the chat they started in.
  useEffect(() => {
    setLengthUploadFiles(0);
  }, [chatId, setLengthUploadFiles]);

  return {
    text,
    setText,
    article,
    setArticle,
    articleSendId,
    setArticleSendId,
    files,
    setFiles,
    gid,
    setGid,
    currentFiles,
    lengthUploadFiles,
    setLengthUploadFiles,
    clearState,
    loadEditText,
    loadEditArticle,
  };
}
