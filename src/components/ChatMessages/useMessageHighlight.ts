// How the chat window marks a message row: the highlight after a jump to it (a pin's or the default one), a search
// hit and the active search result.
import type { AnyRecord } from '../../api/records';
import { useChatScroll } from '../ChatScroll';
import { chatMessageIdOf } from './timelineModel';

export function useMessageHighlight(message: AnyRecord) {
  const { scrollRequest, highlightedMessageId, highlightedMessageKind, searchHighlight } = useChatScroll();
  const id = Number(message.id);
  const chatId = chatMessageIdOf(message);
  const highlighted =
    highlightedMessageId !== null &&
    (scrollRequest?.chatMessageId ? scrollRequest.chatMessageId === chatId : highlightedMessageId === id);
  const searchHit =
    searchHighlight.resultMessageIds.includes(id) || (chatId > 0 && searchHighlight.resultMessageIds.includes(chatId));
  const searchActive =
    searchHighlight.activeMessageId !== null &&
    (searchHighlight.activeMessageId === id || searchHighlight.activeMessageId === chatId);
  return { highlighted, highlightKind: highlightedMessageKind, searchHit, searchActive };
}
