// The request channels from the menu, the selection bar and the scheduled view: reply to, edit, edit scheduled.
import { useEffect, useRef } from 'react';
import { validateArticle } from '../../../api/decoders/article';
import { editableArticleOf } from '../../../api/decoders/articleHtml';
import { messageEditOf } from '../../../api/decoders/message';
import { asRecord, type AnyRecord } from '../../../api/records';
import { scheduledEditOf, scheduledTextOf, type ScheduledEdit } from '../../../api/decoders/scheduled';
import { toast } from '../../../tolvane/ui';
import { DRAFT_FLUSH_EVENT } from '../drafts/draftStore';
import { STATE_TEXTS } from './editSaves';
import {
  composerEditRequest,
  composerReplyRequest,
  scheduledEditRequest,
  type MessageRequest,
} from './requestChannels';
import { emitWindowEvent } from './sendRoad';

type Close = (() => void) | null;

export interface RequestTargets {
  chatId: string;
  content: {
    loadEditText: (text: string, dropUploads: boolean) => void;
    loadEditArticle: (article: AnyRecord, files: unknown[], gid: number, dropUploads: boolean) => void;
  };
  reply: {
    setReplyMessageFromDraft: (message: null) => void;
    takeReplyRequest: (request: MessageRequest) => void;
  };
  edits: {
    openMessageEdit: (id: number, version: number | null, onClose: Close) => void;
    endMessageEdit: () => void;
    openScheduledEdit: (record: ScheduledEdit, onClose: Close) => void;
    endScheduledEdit: () => void;
  };
}

/** The article a record is edited as, when it passes the checks; false (with the reason shown) when it fails. */
function editArticleOf(record: AnyRecord): AnyRecord | null | false {
  const article = editableArticleOf(record);
  if (!article) return null;
  const problem = validateArticle(article, true);
  if (!problem) return article as unknown as AnyRecord;
  toast.error(problem);
  return false;
}

export function useComposerRequests(targets: RequestTargets) {
  const latest = useRef(targets);
  latest.current = targets;

  useEffect(() => {
    const offReply = composerReplyRequest.subscribe((request) => {
      const { reply } = latest.current;
      if (!request) reply.setReplyMessageFromDraft(null);
      else reply.takeReplyRequest(request);
    });
    const offEdit = composerEditRequest.subscribe((request) => {
      const { chatId, content, edits } = latest.current;
      if (!request) {
        edits.endMessageEdit();
        return;
      }
      const edit = messageEditOf(request.data);
      if (!(edit.id > 0)) return;
      const data = asRecord(request.data) ?? {};
      const article = editArticleOf(data);
      if (article === false) return;
      emitWindowEvent(DRAFT_FLUSH_EVENT, { sessionId: chatId });
      edits.openMessageEdit(edit.id, edit.version, request.onClose ?? null);
      if (!article) content.loadEditText(edit.text, false);
      else {
        // Only an article message brings its files into the edit.
        const own = editableArticleOf({ rich: data.rich }) !== null;
        const files = own && Array.isArray(data.files) ? data.files : [];
        content.loadEditArticle(article, files, own ? Number(data.files_group_id) || 0 : 0, false);
      }
    });
    const offScheduled = scheduledEditRequest.subscribe((request) => {
      const { chatId, content, reply, edits } = latest.current;
      if (!request) {
        edits.endScheduledEdit();
        return;
      }
      const record = scheduledEditOf(request.data, chatId);
      if (!record) {
        toast.error(STATE_TEXTS.scheduledUnreadable);
        scheduledEditRequest.dismiss();
        return;
      }
      const article = editArticleOf(record.payload);
      if (article === false) return;
      emitWindowEvent(DRAFT_FLUSH_EVENT, { sessionId: chatId });
      edits.openScheduledEdit(record, request.onClose ?? null);
      if (article) content.loadEditArticle(article, [], 0, true);
      else content.loadEditText(scheduledTextOf(record), true);
      reply.setReplyMessageFromDraft(null);
      requestAnimationFrame(() =>
        document.querySelector<HTMLTextAreaElement>('textarea[data-qz-object-drop="true"]')?.focus(),
      );
    });
    return () => {
      offReply();
      offEdit();
      offScheduled();
    };
  }, []);
}
