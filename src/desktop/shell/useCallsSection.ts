// The telephony section of the shell: whether the calls pane holds the list column, the rail's calls entry, and
// opening a call's conversation when the softphone asks.
import { useCallback, useEffect, useState } from 'react';
import { openCallThread } from '../../api/telephonyApi';
import { openChat } from '../../routes/chatLinks';
import {
  clearMissedCalls,
  minimizeCallScreen,
  onCallConversationRequest,
  onTelephonyPaneRequest,
  useTelephonyNav,
} from '../../telephony';
import type { RailTelephony } from '../rail';

export function useCallsSection(showList: () => void, toggleList: () => void) {
  const nav = useTelephonyNav();
  const [shown, setShown] = useState(false);

  const open = useCallback(() => {
    setShown(true);
    clearMissedCalls();
    showList();
  }, [showList]);

  useEffect(() => onTelephonyPaneRequest(open), [open]);

  useEffect(
    () =>
      onCallConversationRequest((request) => {
        void openCallThread(request).then((thread) => {
          if (!thread) return;
          openChat(thread.sessionKey);
          minimizeCallScreen();
        });
      }),
    [],
  );

  const rail: RailTelephony | null = nav.enabled
    ? {
        active: shown,
        online: nav.online,
        badge: nav.badge,
        onSelect: () => (shown ? toggleList() : open()),
      }
    : null;
  return { shown: shown && nav.enabled, hide: () => setShown(false), rail };
}
