// The header's back button: back to the conversation another view left a return target for, else to the list.
import { useCallback, useSyncExternalStore } from 'react';
import { getChat, resetChat, setChatId } from '../../store/chatSlice';
import { useAppDispatch } from '../../store/hooks';
import {
  isUrlStateEnabled,
  peekReturnTarget,
  scrollToMessageWithRetries,
  takeReturnTarget,
  writeRouteHash,
} from '../../routes';
import { HEADER_TEXTS as T } from './texts';

const noSubscribe = () => () => undefined;

export function useBackButton(): { label: string; goBack: () => void } {
  const dispatch = useAppDispatch();
  // The target is read at render; it changes only together with a chat switch, which renders the header anew.
  const waiting = useSyncExternalStore(noSubscribe, () => peekReturnTarget() !== null);
  const goBack = useCallback(() => {
    const target = takeReturnTarget();
    // The address records where the user went; the store is moved as well, since no hash listener opens chats.
    if (isUrlStateEnabled()) {
      writeRouteHash(
        target
          ? {
              kind: 'chat',
              address: target.chatId,
              messageId: target.messageId > 0 ? target.messageId : null,
              tab: null,
              via: null,
            }
          : { kind: 'section', section: 'chats' },
      );
    }
    if (!target) {
      dispatch(resetChat());
      return;
    }
    dispatch(setChatId({ chatId: target.chatId }));
    void dispatch(getChat({ session_id: target.chatId }));
    scrollToMessageWithRetries(target.messageId);
  }, [dispatch]);
  return { label: waiting ? T.backToChat : T.backToList, goBack };
}
