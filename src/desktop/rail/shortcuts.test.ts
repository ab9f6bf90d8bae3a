import { renderHook } from '@testing-library/react';
import { afterEach, describe, expect, it, vi } from 'vitest';
import { resolveShortcut, type ShortcutKey } from './shortcuts';
import { useDesktopShortcuts } from './useDesktopShortcuts';

const press = (key: string, mods: Partial<ShortcutKey> = {}): ShortcutKey => ({
  key,
  ctrlKey: true,
  metaKey: false,
  shiftKey: false,
  altKey: false,
  ...mods,
});

describe('resolveShortcut', () => {
  it.each([
    ['Ctrl+K', press('k'), false, 'focusChatListSearch'],
    ['Cmd+K', press('K', { ctrlKey: false, metaKey: true }), false, 'focusChatListSearch'],
    ['Ctrl+K in a text field', press('k'), true, 'focusChatListSearch'],
    ['Ctrl+K on a Cyrillic layout', press('л', { code: 'KeyK' }), false, 'focusChatListSearch'],
    ['Ctrl+Shift+K', press('K', { shiftKey: true }), false, null],
    ['Ctrl+Alt+1', press('1', { altKey: true }), false, 'selectChats'],
    ['Ctrl+Alt+2', press('2', { altKey: true }), false, 'selectGroups'],
    ['Ctrl+Alt+3', press('3', { altKey: true }), false, 'selectBots'],
    ['Ctrl+Alt+4', press('4', { altKey: true }), false, 'selectUnread'],
    ['Ctrl+Alt+I', press('I', { altKey: true }), false, 'toggleSidebar'],
    ['Ctrl+Alt+Shift+1', press('1', { altKey: true, shiftKey: true }), false, null],
    ['Ctrl+Shift+L', press('L', { shiftKey: true }), false, 'toggleChatList'],
    ['Ctrl+Shift+L in a text field', press('L', { shiftKey: true }), true, null],
    ['Ctrl+Shift+0 (the key reads ")")', press(')', { shiftKey: true, code: 'Digit0' }), false, 'resetLayout'],
    ['Ctrl+Alt+2 in a text field', press('2', { altKey: true }), true, null],
    ['Alt+1 without Ctrl', press('1', { ctrlKey: false, altKey: true }), false, null],
    ['Ctrl+1', press('1'), false, null],
    ['a handled event', press('k', { defaultPrevented: true }), false, null],
    ['during composition', press('k', { isComposing: true }), false, null],
  ] as const)('%s', (_name, event, inEditable, expected) => {
    expect(resolveShortcut(event, inEditable)).toBe(expected);
  });
});

describe('useDesktopShortcuts', () => {
  // Files share one document here: a field another file left focused would make every key an editing key.
  beforeEach(() => {
    document.body.replaceChildren();
    if (document.activeElement instanceof HTMLElement) document.activeElement.blur();
  });
  afterEach(() => document.body.replaceChildren());

  const fire = (target: EventTarget, init: KeyboardEventInit) => {
    const event = new KeyboardEvent('keydown', { bubbles: true, cancelable: true, ...init });
    target.dispatchEvent(event);
    return event;
  };

  it('acts on handled shortcuts only, and lets the rest through', () => {
    const onToggleChatList = vi.fn();
    const onFocusChatListSearch = vi.fn();
    const onSelectChatListView = vi.fn();
    const { unmount } = renderHook(() =>
      useDesktopShortcuts({ onToggleChatList, onFocusChatListSearch, onSelectChatListView }),
    );
    const input = document.body.appendChild(document.createElement('input'));

    expect(fire(input, { key: 'L', ctrlKey: true, shiftKey: true }).defaultPrevented).toBe(false);
    expect(onToggleChatList).not.toHaveBeenCalled();
    expect(fire(input, { key: 'k', ctrlKey: true }).defaultPrevented).toBe(true);
    expect(onFocusChatListSearch).toHaveBeenCalledTimes(1);

    expect(fire(document.body, { key: 'L', ctrlKey: true, shiftKey: true }).defaultPrevented).toBe(true);
    expect(onToggleChatList).toHaveBeenCalledTimes(1);
    expect(fire(document.body, { key: '3', ctrlKey: true, altKey: true }).defaultPrevented).toBe(true);
    expect(onSelectChatListView).toHaveBeenCalledWith('bots');
    // No reset handler: the key goes on to the page.
    expect(fire(document.body, { key: '0', ctrlKey: true, shiftKey: true }).defaultPrevented).toBe(false);

    unmount();
    fire(document.body, { key: 'L', ctrlKey: true, shiftKey: true });
    expect(onToggleChatList).toHaveBeenCalledTimes(1);
  });

  it('does nothing while disabled', () => {
    const onFocusChatListSearch = vi.fn();
    renderHook(() => useDesktopShortcuts({ enabled: false, onFocusChatListSearch }));
    expect(fire(document.body, { key: 'k', ctrlKey: true }).defaultPrevented).toBe(false);
    expect(onFocusChatListSearch).not.toHaveBeenCalled();
  });
});
