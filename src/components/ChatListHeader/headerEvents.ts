// The header's in-page events with the desktop shell: the unread state it reports, the shell's "select unread"
// and "focus the list search" requests.
import { useEffect, useRef } from 'react';
import { EVENTS } from '../../platform/texts';

/** Emits `dezavu:desktop:unread-state` whenever the unread-only flag or the badge changes. */
export function useUnreadStateReport(active: boolean, badge: string | null): void {
  useEffect(() => {
    window.dispatchEvent(new CustomEvent(EVENTS.unreadState, { detail: { active, badge } }));
  }, [active, badge]);
}

/** Runs `handler` on the named window event while mounted; the latest handler is used. */
export function useWindowEvent(name: string, handler: (event: Event) => void): void {
  const latest = useRef(handler);
  latest.current = handler;
  useEffect(() => {
    const listener = (event: Event) => latest.current(event);
    window.addEventListener(name, listener);
    return () => window.removeEventListener(name, listener);
  }, [name]);
}

export const focusListSearch = () => window.dispatchEvent(new CustomEvent(EVENTS.focusChatListSearch));
