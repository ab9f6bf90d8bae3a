// Asking the server to fetch a message's files from the outside channel: one request per message at a time.
import { messageFileMaterialize } from '../../../api/chatApi';
import { materializeAnswerOf } from '../../../api/decoders/file';
import { getApiErrorMessage } from '../../../api/errors';
import type { AnyRecord } from '../../../api/records';

export interface MaterializeTarget {
  sessionId: string;
  /** Positive, or 0 when only the chat message id is known. */
  messageId: number;
  chatMessageId: number;
}

export interface MaterializedFiles {
  messageId: number;
  files: AnyRecord[];
  filesGroupId: unknown;
}

/** {session_id, message_id, chat_message_id?}, or {session_id, chat_message_id} without a message id. */
export function materializeBody({ sessionId, messageId, chatMessageId }: MaterializeTarget): AnyRecord {
  if (messageId > 0) {
    return chatMessageId > 0
      ? { session_id: sessionId, message_id: messageId, chat_message_id: chatMessageId }
      : { session_id: sessionId, message_id: messageId };
  }
  return { session_id: sessionId, chat_message_id: chatMessageId };
}

type Post = (body: AnyRecord, config: { suppressErrorAlert: boolean }) => Promise<unknown>;

const running = new Map<string, Promise<MaterializedFiles>>();

/**
 * Posts `messageFileMaterialize` for the message (a second call while one runs shares it); rejects with the
 * backend's text or a machine code, which callers log and never show.
 */
export function requestMaterialize(target: MaterializeTarget, post: Post = messageFileMaterialize) {
  const key = JSON.stringify([target.sessionId, target.messageId, target.chatMessageId]);
  const pending = running.get(key);
  if (pending) return pending;
  const job = (async (): Promise<MaterializedFiles> => {
    let answer: unknown;
    try {
      answer = await post(materializeBody(target), { suppressErrorAlert: true });
    } catch (error) {
      throw new Error(getApiErrorMessage(error, 'request_failed'), { cause: error });
    }
    const read = materializeAnswerOf(answer);
    if (!read.ok) throw new Error(read.error);
    return { messageId: read.messageId, files: read.files, filesGroupId: read.filesGroupId };
  })();
  running.set(key, job);
  const drop = () => running.delete(key);
  job.then(drop, drop);
  return job;
}
