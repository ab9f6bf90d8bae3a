// Keyboard shortcuts of the desktop workspace: which action a key press asks for, decided without a DOM.

export type ShortcutAction =
  | 'focusChatListSearch'
  | 'selectChats'
  | 'selectGroups'
  | 'selectBots'
  | 'selectUnread'
  | 'toggleSidebar'
  | 'toggleChatList'
  | 'resetLayout';

export interface ShortcutKey {
  key: string;
  code?: string;
  ctrlKey: boolean;
  metaKey: boolean;
  shiftKey: boolean;
  altKey: boolean;
  defaultPrevented?: boolean;
  isComposing?: boolean;
}

/**
 * The key's Latin letter or digit. Shift turns "0" into ")" and a Cyrillic layout turns "k" into "л", which
 * would leave those shortcuts dead; such keys are read from their physical position instead.
 */
function keyName({ key, code }: ShortcutKey): string {
  const lower = (key ?? '').toLowerCase();
  if (/^[a-z0-9]$/.test(lower)) return lower;
  const physical = /^(?:Key([A-Z])|Digit([0-9]))$/.exec(code ?? '');
  return physical ? (physical[1] ?? physical[2]).toLowerCase() : lower;
}

const ALT_KEYS: Record<string, ShortcutAction> = {
  '1': 'selectChats',
  '2': 'selectGroups',
  '3': 'selectBots',
  '4': 'selectUnread',
  i: 'toggleSidebar',
};

const SHIFT_KEYS: Record<string, ShortcutAction> = {
  l: 'toggleChatList',
  '0': 'resetLayout',
};

/** `inEditable`: the focus is in an input, a textarea, a select or an editable element. */
export function resolveShortcut(event: ShortcutKey, inEditable: boolean): ShortcutAction | null {
  if (event.defaultPrevented || event.isComposing) return null;
  if (!event.ctrlKey && !event.metaKey) return null;
  const key = keyName(event);
  if (key === 'k' && !event.shiftKey && !event.altKey) return 'focusChatListSearch';
  if (inEditable) return null;
  if (event.altKey && !event.shiftKey) return ALT_KEYS[key] ?? null;
  if (event.shiftKey && !event.altKey) return SHIFT_KEYS[key] ?? null;
  return null;
}

export function isEditableTarget(target: EventTarget | null): boolean {
  if (!target || typeof (target as Element).tagName !== 'string') return false;
  const element = target as HTMLElement;
  const tag = element.tagName.toLowerCase();
  return tag === 'input' || tag === 'textarea' || tag === 'select' || element.isContentEditable;
}
