// The fast road for live new messages, and the reducer that takes it before the slice.
import type { Reducer } from '@reduxjs/toolkit';
import { isFrameComment } from '../../api/decoders/message';
import { compareTimelineMessages } from '../../api/messageAdapter';
import { asRecord, type AnyRecord } from '../../api/records';
import { copyDict } from '../../lib/dict';
import { ownedInBatch, ownInBatch } from '../frameBatch';
import { frameChatOf, hasAnyKey } from '../realtimeFrames';
import { isFrameAction } from '../wsActions';
import { clientIdOf } from './echo';
import { frameMessageRecord, tagIdsOfMessage, TIMELINE_FRAMES } from './frames';
import type { ChatMessagesState } from './model';
import { tableGet, tableSet } from './table';
import { appended, insertId, isRemoved, messageFor, prepareIncoming } from './timeline';
import { joinsView } from './viewKeys';

/** The state, or a copy of it, that the running frame batch may change in place. */
function ownedState(state: ChatMessagesState): ChatMessagesState {
  return ownedInBatch(state) ? state : ownInBatch({ ...state });
}

/**
 * Adds a live message's id to a view's ids: in place when the batch owns the list, else on a copy. Views hold only
 * loaded messages, so the list is searched for the id only when the message was loaded before.
 */
function withLiveId(state: ChatMessagesState, ids: number[], id: number, loaded: boolean): number[] {
  const known = loaded && ids.includes(id);
  const last = ids[ids.length - 1];
  if (!known && (!ids.length || compareTimelineMessages(messageFor(state, last), messageFor(state, id)) <= 0)) {
    if (!ownedInBatch(ids)) return ownInBatch(appended(ids, id));
    ids.push(id);
    return ids;
  }
  return ownInBatch(insertId(state, ids, id));
}

/**
 * The common live case (a new message with no send waiting for its echo) without a draft, which costs a proxy per
 * touched object and a walk of what changed. The message table takes the record in a few small copies whatever its
 * size; inside a frame batch the views and id lists copied for an earlier frame are changed in place, so a batch
 * copies them once. Answers null for every other case, which the slice handles as usual; both ways give the same
 * state.
 */
function fastNewMessage(state: ChatMessagesState, frame: AnyRecord): ChatMessagesState | null {
  if (hasAnyKey(state.outboxByClientMessageId)) return null;
  const raw = asRecord(frame.message);
  const chatId = frameChatOf(frame);
  const normalized = frameMessageRecord(raw);
  if (!raw || !chatId || !normalized) return null;
  const id = Number(normalized.id);
  if (isRemoved(state, chatId, id) || isFrameComment(normalized, raw)) return null;
  const key = String(id);
  const loaded = tableGet(state.entities, key);
  if (clientIdOf(normalized) || (loaded && clientIdOf(loaded))) return null;
  const message = prepareIncoming(state, normalized);
  const next = ownedState(state);
  next.entities = tableSet(next.entities, key, Object.freeze(message));
  const tagIds = tagIdsOfMessage(raw);
  for (const viewId in next.views) {
    const view = next.views[viewId];
    if (view.chatId !== chatId || view.hasMoreNewer || !joinsView(view, tagIds)) continue;
    if (!ownedInBatch(next.views)) next.views = ownInBatch(copyDict(next.views));
    const ids = withLiveId(next, view.ids, id, loaded !== undefined);
    const own = ownedInBatch(view) ? view : ownInBatch({ ...view });
    own.ids = ids;
    own.firstId = ids[0];
    own.lastId = ids[ids.length - 1];
    own.updatedAt = Date.now();
    next.views[viewId] = own;
  }
  return next;
}

/** The slice's reducer behind a filter: frames the timeline does not reduce pass untouched, live messages go fast. */
export function withLiveFrames(sliceReducer: Reducer<ChatMessagesState>): Reducer<ChatMessagesState> {
  return (state, action) => {
    if (state !== undefined && isFrameAction(action)) {
      const frame = action.payload as AnyRecord;
      if (typeof frame?.type !== 'string' || !TIMELINE_FRAMES.has(frame.type)) return state;
      if (frame.type === 'chat_new_message' || frame.type === 'chat_new_media_group') {
        const fast = fastNewMessage(state, frame);
        if (fast) return fast;
      }
    }
    return sliceReducer(state, action);
  };
}
