// Deleting a message: the backend is asked first; only a confirmed deletion leaves the view (and the streamed copy
// of the message). Answers whether it was deleted.
import { useCallback } from 'react';
import { messageDelete } from '../../api/chatApi';
import { isAcceptedAnswer } from '../../api/decoders/envelope';
import type { AnyRecord } from '../../api/records';
import type { TimelineView } from '../../store/chatMessagesSlice';
import { removeMessageLocal } from '../../store/chatMessagesSlice';
import { clearStreamForChat } from '../../store/chatStreamSlice';
import type { Latest } from './liveRefs';
import type { TimelineLoader } from './useTimelineLoader';
import { isStreamedMessage } from './timelineInputs';

export function useRemoveMessage(
  { dispatch, chatId }: TimelineLoader,
  viewNow: Latest<TimelineView | undefined>,
  stream: AnyRecord | null,
) {
  return useCallback(
    async (messageId: number): Promise<boolean> => {
      try {
        const answer = await messageDelete({ session_id: chatId, message_id: messageId }, {
          suppressErrorAlert: true,
        } as never);
        if (!isAcceptedAnswer(answer)) return false;
        dispatch(removeMessageLocal({ chatId, messageId }));
        if (viewNow.current && isStreamedMessage(stream, messageId)) dispatch(clearStreamForChat({ chatId }));
        return true;
      } catch {
        return false;
      }
    },
    [chatId, dispatch, viewNow, stream],
  );
}
