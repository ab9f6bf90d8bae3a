// One send of what the composer holds: the checks, then an open edit's save or a new message's road, and the
// contact ask a refused new message opens.
import { useCallback, useRef, useState } from 'react';
import { validateArticle, type ArticleDocument } from '../../../api/decoders/article';
import { articleMessagePayload } from '../../../api/decoders/articleHtml';
import type { ContactPrompt } from '../../../api/errors';
import type { AnyRecord } from '../../../api/records';
import type { AppStore, RootState } from '../../../store';
import { useAppDispatch } from '../../../store/hooks';
import { toast } from '../../../tolvane/ui';
import type { ScheduledEdit } from './composerRecords';
import { saveMessageEdit, saveScheduledEdit } from './editSaves';
import { buildSendPayload } from './payload';
import { SEND_TEXTS, sendBuiltPayload } from './sendRoad';
import type { Generations } from './useComposerGenerations';
import { useStore } from 'react-redux';

export type SendResult = 'ok' | 'contact' | 'failed' | 'refused';

/** What the composer holds as of the latest render. */
export interface SendSnapshot {
  chatId: string;
  text: string;
  gid: number;
  files: unknown[];
  article: AnyRecord | null;
  articleSendId: string | null;
  replyMessage: AnyRecord | null;
  lengthUploadFiles: number;
  activeEditId: number | null;
  version: number | null;
  activeScheduledEdit: ScheduledEdit | null;
}

export interface SendHandlers {
  generations: Generations;
  clearState: () => void;
  finishMessageEdit: () => void;
  finishScheduledEdit: () => void;
  holdForContact: (contact: ContactPrompt, overrides: AnyRecord, clientMessageId: string) => void;
  clearContactAsk: () => void;
}

/** Answers true, with a notice of why, when no send may start now. */
function refused(chatId: string, uploads: number, acl: RootState['chatAcl']): boolean {
  if (!chatId) {
    toast.warning(SEND_TEXTS.chooseChat);
    return true;
  }
  if (uploads > 0) {
    toast.message(SEND_TEXTS.waitUploads);
    return true;
  }
  if (acl.status === 'loading') {
    toast.message(SEND_TEXTS.checkingAccess);
    return true;
  }
  if (acl.status === 'success' && acl.capabilities.write === false) {
    toast.error(SEND_TEXTS.noWrite);
    return true;
  }
  return false;
}

export function useComposerSend(snapshot: SendSnapshot, handlers: SendHandlers) {
  const dispatch = useAppDispatch();
  const store = useStore() as AppStore;
  const [isSend, setIsSend] = useState(false);
  const latest = useRef(snapshot);
  latest.current = snapshot;
  const { generations, clearState, finishMessageEdit, finishScheduledEdit, holdForContact, clearContactAsk } = handlers;

  const buildPayload = useCallback(
    (overrides: AnyRecord = {}) => {
      const current = latest.current;
      return buildSendPayload({
        chatId: current.chatId,
        text: current.text,
        gid: current.gid,
        replyMessage: current.replyMessage,
        activeChatMeta: store.getState().chat.activeChatMeta ?? null,
        article: current.article,
        articleSendId: current.articleSendId,
        articleFields: (article) => articleMessagePayload(article as unknown as ArticleDocument),
        overrides,
      });
    },
    [store],
  );

  /** One send; `newOnly` sends a new message even while an edit mode is open (queued fast-path sends). */
  const runSend = useCallback(
    async (overrides: AnyRecord = {}, newOnly = false): Promise<SendResult> => {
      const current = latest.current;
      const chatAtStart = current.chatId;
      const chatGenAtStart = generations.chat.current;
      const contentGenAtStart = generations.content.current;
      const stillCurrent = () => latest.current.chatId === chatAtStart && generations.chat.current === chatGenAtStart;
      const holds = () => stillCurrent() && generations.content.current === contentGenAtStart;
      if (refused(chatAtStart, current.lengthUploadFiles, store.getState().chatAcl)) return 'refused';
      const article = current.article as ArticleDocument | null;
      const articleProblem = article ? validateArticle(article) : null;
      if (articleProblem) {
        toast.error(articleProblem);
        return 'refused';
      }
      const editId = newOnly ? null : current.activeEditId;
      const scheduled = newOnly ? null : current.activeScheduledEdit;
      const edited = { text: current.text, gid: current.gid, article, holds };
      setIsSend(true);
      try {
        if (scheduled) return await saveScheduledEdit(dispatch, scheduled, { ...edited, finish: finishScheduledEdit });
        if (editId !== null) {
          const edit = { id: editId, version: current.version };
          return await saveMessageEdit(dispatch, chatAtStart, edit, { ...edited, finish: finishMessageEdit });
        }
        const built = buildPayload(overrides);
        if (!built) {
          toast.warning(SEND_TEXTS.chooseChat);
          return 'refused';
        }
        const deps = { dispatch, getState: () => store.getState(), stillCurrent, files: current.files };
        const outcome = await sendBuiltPayload(deps, built);
        if (outcome.ok) {
          if (!built.preserveDraft && holds()) clearState();
          clearContactAsk();
          return 'ok';
        }
        if (outcome.contact) {
          holdForContact(outcome.contact, overrides, built.clientMessageId);
          return 'contact';
        }
        if (!built.suppressFeedback && !outcome.shownOnMessage) toast.error(outcome.error ?? SEND_TEXTS.failed);
        return 'failed';
      } finally {
        setIsSend(false);
      }
    },
    [
      buildPayload,
      clearContactAsk,
      clearState,
      dispatch,
      finishMessageEdit,
      finishScheduledEdit,
      generations,
      holdForContact,
      store,
    ],
  );

  const handleSendMessage = useCallback(
    async (overrides: AnyRecord = {}) => (await runSend(overrides)) === 'ok',
    [runSend],
  );

  return { isSend, buildPayload, runSend, handleSendMessage };
}
