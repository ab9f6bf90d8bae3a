// What the read tracker needs from the page: the two Chat API methods, the store, the window events, the web
// push runtime, the page's activity and the signed-in person. Tests hand in their own.
import type { AxiosRequestConfig } from 'axios';
import type { AnyRecord } from '../../../api/records';
import { toSessionKey } from '../../../api/sessionKeys';

export interface ReadTrackerDeps {
  messagesRead: (body: AnyRecord, config: AxiosRequestConfig) => Promise<unknown>;
  sessionMarkRead: (body: AnyRecord, config: AxiosRequestConfig) => Promise<unknown>;
  setReadState: (chatId: string, readState: AnyRecord) => void;
  markReadBySelf: (chatId: string, messageIds: number[], selfId: number, readAt: string) => void;
  emitSeen: (detail: { session_id: string; chat_message_id: number }) => void;
  emitUnreadPatch: (detail: {
    session_id: string;
    unread: unknown;
    read_state: unknown;
    unread_summary: unknown;
  }) => void;
  /** Drops the notifications of read messages; never throws, never rejects. */
  clearPush: (sessionKey: string, lastReadId: number) => void;
  /** The document is visible and the top-level window has focus. */
  isActive: () => boolean;
  personId: () => number | null;
  now: () => string;
}

export interface VisibilityQuery {
  personId: number;
  sessionKey: string;
  chatMessageId: number;
}

/** Two session values name the same chat (numeric aliases and keys alike). */
export function sameReadSession(a: unknown, b: unknown): boolean {
  const left = toSessionKey(a);
  return left !== '' && left === toSessionKey(b);
}
