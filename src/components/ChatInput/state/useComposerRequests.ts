// The request channels from the menu, the selection bar and the scheduled view: reply to, edit, edit scheduled.
import { useEffect, useRef } from 'react';
import { messageEditOf } from '../../../api/decoders/message';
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
  content: { loadEditText: (text: string, dropUploads: boolean) => void };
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
      emitWindowEvent(DRAFT_FLUSH_EVENT, { sessionId: chatId });
      edits.openMessageEdit(edit.id, edit.version, request.onClose ?? null);
      content.loadEditText(edit.text, false);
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
      emitWindowEvent(DRAFT_FLUSH_EVENT, { sessionId: chatId });
      edits.openScheduledEdit(record, request.onClose ?? null);
      content.loadEditText(scheduledTextOf(record), true);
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
