// Sends that the attachments start: a contact or location entity, the own contact a bot asks for, and a business
// object dropped on the field.
import { useCallback, useMemo, useRef } from 'react';
import { messageObjectSendRequest } from '../../../api/chatApi';
import type { AnyRecord } from '../../../api/records';
import { toast } from '../../../tolvane/ui';
import { OBJECT_TEXTS } from './attachmentTexts';
import type { StructuredEntity } from './entities';
import { objectRefOfDrop } from './objectDrop';
import { PRESERVE_DRAFT } from './payload';
import { SEND_TEXTS } from './sendRoad';
import type { SendResult } from './useComposerSend';

export interface AttachmentSendArgs {
  sessionId: string;
  text: string;
  replyMessage: AnyRecord | null;
  isEditing: boolean;
  uploading: boolean;
  sendOverrides: AnyRecord;
  keyboardOverride: AnyRecord | null;
  contentGeneration: () => number;
  sendNewMessage: (overrides: AnyRecord, newOnly?: boolean) => Promise<SendResult>;
  handleSendMessage: (overrides: AnyRecord) => Promise<boolean>;
  clearState: () => void;
  clearDraftForSession: (sessionId?: string) => void;
  stopTyping: () => void;
}

/** A drop event as far as the object drop reads it. */
export interface ObjectDropEvent {
  dataTransfer: Pick<DataTransfer, 'getData'> | null;
  preventDefault: () => void;
}

const BOT_SOURCES = new Set(['bot_request_contact', 'bot_request_location']);

/** Answers true, with a notice of why, when an attachment send may not start now. */
function blocked(current: AttachmentSendArgs): boolean {
  if (current.isEditing) {
    toast.warning(OBJECT_TEXTS.finishEdit);
    return true;
  }
  if (current.uploading) {
    toast.message(SEND_TEXTS.waitUploads);
    return true;
  }
  return false;
}

export function useAttachmentSends(args: AttachmentSendArgs) {
  const latest = useRef(args);
  latest.current = args;

  /** After a send of what the field held: the chat's draft goes, unless the field has moved on meanwhile. */
  const settleDraft = useCallback((session: string) => {
    const after = latest.current;
    if (after.sessionId !== session || after.text.trim() === '') after.clearDraftForSession(session);
  }, []);

  const handleSendStructuredEntity = useCallback(
    async (entity: StructuredEntity): Promise<boolean> => {
      const current = latest.current;
      if (blocked(current)) return false;
      current.stopTyping();
      const session = current.sessionId;
      const overrides: AnyRecord = { ...current.sendOverrides, entities: [entity], [entity.kind]: entity.payload };
      // A bot's request is answered alone: what the field holds was not sent and stays there.
      const forBot = BOT_SOURCES.has(String(entity.payload.source ?? ''));
      if (forBot) Object.assign(overrides, { text: '', files: 0, [PRESERVE_DRAFT]: true });
      else if (current.keyboardOverride) overrides.keyboard = current.keyboardOverride;
      const ok = await current.handleSendMessage(overrides);
      if (ok && !forBot) settleDraft(session);
      return ok;
    },
    [settleDraft],
  );

  const handleSendOwnContact = useCallback(async (): Promise<SendResult> => {
    const current = latest.current;
    if (blocked(current)) return 'refused';
    current.stopTyping();
    return current.sendNewMessage({
      ...current.sendOverrides,
      text: '',
      files: 0,
      structured_request: 'own_contact',
      meta: { structured_request: 'own_contact', source: 'bot_request_contact' },
      [PRESERVE_DRAFT]: true,
    });
  }, []);

  const sendObject = useCallback(async (session: string, objectRef: string) => {
    const current = latest.current;
    const generation = current.contentGeneration();
    const comment = current.text.trim();
    const replyId = Number(current.replyMessage?.id);
    const params: AnyRecord = {
      ...current.sendOverrides,
      session_id: session,
      object_ref: objectRef,
      ...(comment ? { comment } : {}),
      view: 'medium',
      surface: 'chat.message',
      context: 'composer_drop',
      reply_to: replyId > 0 ? replyId : 0,
    };
    try {
      await messageObjectSendRequest({ params, config: { suppressErrorAlert: true } });
    } catch {
      toast.error(OBJECT_TEXTS.failed);
      return;
    }
    const after = latest.current;
    if (after.sessionId === session && after.contentGeneration() === generation) {
      after.clearState();
      after.clearDraftForSession(session);
    } else if (after.sessionId !== session) after.clearDraftForSession(session);
    toast.success(OBJECT_TEXTS.sent);
  }, []);

  /** True when the drop named an object: the drop is then taken and the object sent. */
  const handleObjectDrop = useCallback(
    (event: ObjectDropEvent): boolean => {
      const transfer = event.dataTransfer;
      const objectRef = transfer ? objectRefOfDrop((type) => transfer.getData(type)) : '';
      if (!objectRef) return false;
      event.preventDefault();
      const current = latest.current;
      if (blocked(current)) return true;
      if (!current.sessionId) {
        toast.error(OBJECT_TEXTS.noChat);
        return true;
      }
      current.stopTyping();
      void sendObject(current.sessionId, objectRef);
      return true;
    },
    [sendObject],
  );

  return useMemo(
    () => ({ handleSendStructuredEntity, handleSendOwnContact, handleObjectDrop }),
    [handleObjectDrop, handleSendOwnContact, handleSendStructuredEntity],
  );
}
