// The assistant choices kept in the browser, under the profile's namespace: a choice made on one server never
// shows on another. The chosen assistant, and per chat the assistant whose panel is pinned (at most 50 chats).
import { emptyDict, isReservedKey, type Dict } from '../../lib/dict';
import { getChatRuntime } from '../../platform/runtime/chatRuntime';
import { readProfileStorage, writeProfileStorage } from '../../platform/storage/profileStorage';

export const ASSISTANT_CODE_KEY = 'dezavu.assistant.code';
export const ASSISTANT_PANELS_KEY = 'dezavu.assistant.panels';
export const PINNED_PANELS_LIMIT = 50;

function namespace(): string | null {
  try {
    const value = getChatRuntime().storageNamespace;
    return typeof value === 'string' && value.trim() ? value.trim() : null;
  } catch {
    return null;
  }
}

export function readChosenAssistant(): string {
  return readProfileStorage(namespace(), ASSISTANT_CODE_KEY)?.trim() ?? '';
}

export function writeChosenAssistant(code: string): void {
  writeProfileStorage(namespace(), ASSISTANT_CODE_KEY, code);
}

/** The pinned panels in the order they were added; an unreadable value reads as none. */
export function readPinnedPanels(): Dict<string> {
  const out = emptyDict<string>();
  try {
    const parsed: unknown = JSON.parse(readProfileStorage(namespace(), ASSISTANT_PANELS_KEY) ?? '{}');
    if (!parsed || typeof parsed !== 'object' || Array.isArray(parsed)) return out;
    for (const [chat, code] of Object.entries(parsed as Record<string, unknown>)) {
      if (!isReservedKey(chat) && typeof code === 'string' && code) out[chat] = code;
    }
  } catch {
    /* unreadable: none pinned */
  }
  return out;
}

function writePinnedPanels(panels: Dict<string>): void {
  writeProfileStorage(namespace(), ASSISTANT_PANELS_KEY, JSON.stringify(panels));
}

export function pinnedPanelOf(sessionId: string): string {
  return (sessionId && readPinnedPanels()[sessionId]) || '';
}

/** Pins the assistant's panel in the chat; beyond 50 chats the earliest pinned go. */
export function pinPanel(sessionId: string, code: string): void {
  if (!sessionId || isReservedKey(sessionId)) return;
  const panels = readPinnedPanels();
  delete panels[sessionId];
  panels[sessionId] = code;
  const chats = Object.keys(panels);
  for (const chat of chats.slice(0, Math.max(0, chats.length - PINNED_PANELS_LIMIT))) delete panels[chat];
  writePinnedPanels(panels);
}

export function unpinPanel(sessionId: string): void {
  const panels = readPinnedPanels();
  if (!(sessionId in panels)) return;
  delete panels[sessionId];
  writePinnedPanels(panels);
}
