// Wraps the timeline's message list: one read tracker per mounted timeline, fed by the rendered messages, the
// open chat, the signed-in person, the page's activity, and asked by the push worker's visibility question.
import { useCallback, useEffect, useState, type ReactNode, type RefObject } from 'react';
import { subscribePageFocus } from '../../../platform/events/pageActivity';
import { useAppDispatch, useAppSelector } from '../../../store/hooks';
import { addVisibilityCheck } from './notificationVisibility';
import { pageReadDeps } from './pageDeps';
import { ReadRegisterContext, type ReadRegister } from './readTrackerContext';
import { ReadTracker } from './readTracker';
import type { ReadTrackerDeps } from './trackerDeps';

export interface MessageReadTrackerProps {
  /** The timeline's scroll container. */
  rootRef: RefObject<Element | null>;
  /** The open chat's session id. */
  chatId: string;
  children: ReactNode;
  /** Tests hand in their own dependencies. */
  deps?: ReadTrackerDeps;
}

export function MessageReadTracker({ rootRef, chatId, children, deps }: MessageReadTrackerProps) {
  const dispatch = useAppDispatch();
  const initStatus = useAppSelector((state) => state.chatInit.status);
  const [tracker] = useState(() => new ReadTracker(deps ?? pageReadDeps(dispatch), () => rootRef.current));

  useEffect(() => {
    tracker.start();
    const stopActivity = subscribePageFocus(() => tracker.activityChanged());
    const stopVisibility = addVisibilityCheck((query) => tracker.isMessageVisible(query));
    return () => {
      stopVisibility();
      stopActivity();
      tracker.dispose();
    };
  }, [tracker]);
  useEffect(() => tracker.setChat(chatId), [tracker, chatId]);
  useEffect(() => tracker.refreshPerson(), [tracker, initStatus]);

  const register = useCallback<ReadRegister>((element, message) => tracker.register(element, message), [tracker]);
  return <ReadRegisterContext.Provider value={register}>{children}</ReadRegisterContext.Provider>;
}
