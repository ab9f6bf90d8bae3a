// In-page desktop events: one emitter per event; each does nothing where there is no window.
import { EVENTS } from '../texts';

function emit(name: string, detail?: unknown): void {
  if (typeof window === 'undefined') return;
  window.dispatchEvent(detail === undefined ? new CustomEvent(name) : new CustomEvent(name, { detail }));
}

export const DESKTOP_EVENTS = EVENTS;

export const emitFocusChatListSearch = () => emit(EVENTS.focusChatListSearch);
export const emitToggleChatSidebar = () => emit(EVENTS.toggleChatSidebar);
export const emitOpenProfile = () => emit(EVENTS.openProfile);
export const emitSelectUnread = () => emit(EVENTS.selectUnread);
export const emitSelectSelfChat = () => emit(EVENTS.selectSelfChat);
export const emitUnreadState = (detail: { active: boolean; badge: string | null }) => emit(EVENTS.unreadState, detail);
export const emitSidebarTab = (tabId: string) => emit(EVENTS.sidebarTab, tabId);
