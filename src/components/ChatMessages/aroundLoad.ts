// Loading the messages around one message for a jump. The paging thunks run one at a time per view, so a page
// already on its way (a background refresh of the first page, an older page) is waited for and the load asked again.
import { loadAround } from '../../store/chatMessagesSlice';
import { sleep } from './timelineWaits';
import type { TimelineLoader } from './useTimelineLoader';

const BUSY_POLL_MS = 50;
const BUSY_WAIT_MS = 15_000;

/** Whether the page around `target` arrived; `wanted` ends the wait (the view closed). */
export async function loadAroundMessage(
  loader: TimelineLoader,
  target: number,
  wanted: () => boolean,
  { before = 20, after = 40 }: { before?: number; after?: number } = {},
): Promise<boolean> {
  const { dispatch, chatId, query, afterPage } = loader;
  const deadline = Date.now() + BUSY_WAIT_MS;
  for (;;) {
    const action = await dispatch(loadAround({ chatId, aroundChatMessageId: target, before, after, query }));
    if (loadAround.fulfilled.match(action)) {
      afterPage(action.payload);
      return true;
    }
    if (!action.meta.condition || !wanted() || Date.now() > deadline) return false;
    await sleep(BUSY_POLL_MS);
    if (!wanted()) return false;
  }
}
