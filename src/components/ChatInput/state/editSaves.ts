// Saving an open edit: a scheduled message through the scheduled list, a sent message through the chat.
import type { ArticleDocument } from '../../../api/decoders/article';
import { articleMessagePayload } from '../../../api/decoders/articleHtml';
import { editedMessageOf } from '../../../api/decoders/message';
import { getApiErrorMessage } from '../../../api/errors';
import { asRecord, type AnyRecord } from '../../../api/records';
import type { AppDispatch } from '../../../store';
import { editMessage } from '../../../store/chatSlice';
import { loadInitial } from '../../../store/chatMessagesSlice';
import { fetchMessages, updateMessage } from '../../../store/scheduledMessagesSlice';
import { wsEventReceived } from '../../../store/wsActions';
import { toast } from '../../../tolvane/ui';
import { keyboardHasButtons } from '../../BotKeyboards';
import { scheduledUpdateBody, type ScheduledEdit } from './composerRecords';

export const STATE_TEXTS = {
  editFailed: 'Не удалось изменить сообщение',
  scheduledFailed: 'Не удалось изменить запланированное сообщение',
  scheduledEmpty: 'Сообщение не может быть пустым',
  scheduledChanged: 'Запланированное сообщение изменено',
  scheduledUnreadable: 'Не удалось открыть запланированное сообщение для редактирования',
} as const;

export type EditSaveResult = 'ok' | 'failed' | 'refused';

export interface EditSaveArgs {
  text: string;
  gid: number;
  /** The article being edited: its text, parse mode and body replace the text (an HTML one drops the body). */
  article?: ArticleDocument | null;
  /** Whether the composer still shows what the save started from. */
  holds: () => boolean;
  /** Ends the edit mode and empties the composer (only while it still holds). */
  finish: () => void;
}

export async function saveScheduledEdit(
  dispatch: AppDispatch,
  scheduled: ScheduledEdit,
  { text, gid, article, holds, finish }: EditSaveArgs,
): Promise<EditSaveResult> {
  const body = scheduledUpdateBody(scheduled, text, gid);
  if (article) Object.assign(body, articleMessagePayload(article, true));
  const empty = !text.trim() && !(Number(body.files) > 0) && !keyboardHasButtons(body.keyboard);
  if (empty) {
    toast.warning(STATE_TEXTS.scheduledEmpty);
    return 'refused';
  }
  try {
    await dispatch(updateMessage(body)).unwrap();
  } catch (error) {
    toast.error(getApiErrorMessage(error, STATE_TEXTS.scheduledFailed));
    return 'failed';
  }
  void dispatch(
    fetchMessages({
      session_id: scheduled.sessionId,
      status: ['scheduled', 'failed', 'processing'],
      limit: 50,
      force: true,
    }),
  );
  if (holds()) {
    finish();
    toast.success(STATE_TEXTS.scheduledChanged);
  }
  return 'ok';
}

export async function saveMessageEdit(
  dispatch: AppDispatch,
  chatId: string,
  edit: { id: number; version: number | null },
  { text, gid, article, holds, finish }: EditSaveArgs,
): Promise<EditSaveResult> {
  const body: AnyRecord = { session_id: chatId, message_id: edit.id, text };
  if (gid > 0) body.files = gid;
  if (article) Object.assign(body, articleMessagePayload(article, true));
  if (edit.version !== null) body.expected_version = edit.version;
  let answer: AnyRecord;
  try {
    answer = asRecord(await dispatch(editMessage(body)).unwrap()) ?? {};
  } catch (error) {
    toast.error(getApiErrorMessage(error, STATE_TEXTS.editFailed));
    return 'failed';
  }
  const message = editedMessageOf(answer);
  if (message)
    dispatch(
      wsEventReceived({
        type: 'chat_edit_message',
        message: { ...message, session_id: chatId },
      }),
    );
  else void dispatch(loadInitial({ chatId }));
  if (holds()) finish();
  return 'ok';
}
