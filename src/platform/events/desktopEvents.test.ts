import { afterEach, describe, expect, it, vi } from 'vitest';
import { EVENTS } from '../texts';
import { emitOpenProfile, emitSidebarTab, emitToggleChatSidebar, emitUnreadState } from './desktopEvents';

afterEach(() => vi.unstubAllGlobals());

describe('desktop events', () => {
  it('dispatches with the detail where one belongs', () => {
    const seen: Array<[string, unknown]> = [];
    const names = [EVENTS.unreadState, EVENTS.sidebarTab, EVENTS.openProfile];
    const listener = (event: Event) => seen.push([event.type, (event as CustomEvent).detail]);
    for (const name of names) window.addEventListener(name, listener);
    emitUnreadState({ active: true, badge: '3' });
    emitSidebarTab('profile');
    emitOpenProfile();
    for (const name of names) window.removeEventListener(name, listener);
    expect(seen).toEqual([
      ['dezavu:desktop:unread-state', { active: true, badge: '3' }],
      ['DEZAVU_SIDEBAR_TAB', 'profile'],
      ['dezavu:desktop:open-profile', null],
    ]);
  });

  it('does nothing without a window', () => {
    vi.stubGlobal('window', undefined);
    expect(() => emitToggleChatSidebar()).not.toThrow();
  });
});
