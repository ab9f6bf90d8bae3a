// The view a timeline loads (chat and filter), the store's dispatch for its paging thunks, and what follows every
// page that arrives: its messages' tags go to the tag store.
import { useCallback, useMemo } from 'react';
import type { AppDispatch } from '../../store';
import { isEmptyFilter, type ViewQuery } from '../../store/chatMessagesSlice';
import { useAppDispatch } from '../../store/hooks';
import { rawMessagesOf } from './timelineInputs';

export interface TimelineLoader {
  dispatch: AppDispatch;
  chatId: string;
  query: ViewQuery;
  /** A tag or search filter is on: no unread marks, no background re-synchronisation, no cache snapshot. */
  filtered: boolean;
  afterPage: (payload: unknown) => void;
}

export function useTimelineLoader(
  chatId: string,
  query: ViewQuery,
  ingestTags: (messages: readonly unknown[]) => void,
): TimelineLoader {
  const dispatch = useAppDispatch();
  const filtered = !isEmptyFilter(query);
  const afterPage = useCallback(
    (payload: unknown) => {
      ingestTags(rawMessagesOf(payload));
    },
    [ingestTags],
  );
  return useMemo(
    () => ({ dispatch, chatId, query, filtered, afterPage }),
    [dispatch, chatId, query, filtered, afterPage],
  );
}
