// Draws the start paint from the shell on screen: the title bar, the rail, the list's header and the rows in view
// (the chat pane only while it shows its empty state), as data with the allow-listed attributes. Taken once the
// list has stored its fresh snapshot and is scrolled to the top, so the paint shows what the next start's first
// render shows.
import { getMyPersonId } from '../../api/person';
import { getChatRuntime } from '../../platform/runtime/chatRuntime';
import { afterFirstFrame } from '../../lib/screenMarks';
import { writeStartPaint } from '../../store/startPaintRecord';
import { allowedAttribute, allowedTag, PAINT_LIMITS, styleDeclarations, type PaintNode } from './paintTree';

const ROOT_ID = 'DeZavuRoot';
/** Row states of this moment only: the open chat, the pointer, a drag, a selection. */
const TRANSIENT_CLASSES = /\bqz-chat-row--(active|menu|drop-target|picking|picked)\b/g;
const LEFT_OUT = '.qz-chat-row__menu-button, .qz-chat-list__updating, .qz-chat-list__sync, [aria-live]';
const SCROLL = '[data-qzchat-chat-list-scroll]';
const CHAT_PANE = 'qz-workspace__chat';
const EMPTY_CHAT = '[data-chat-status="empty"]';
const DIALOGS_SECTION = '[data-rail-key="dialogs"][aria-current="page"]';

interface Walk {
  budget: number;
  scrollBottom: number;
}

function attributesOf(element: Element, svg: boolean): Record<string, string> {
  const out: Record<string, string> = {};
  for (const { name, value } of Array.from(element.attributes)) {
    if (name === 'style') {
      const kept = styleDeclarations(value)
        .map(([property, text]) => `${property}:${text}`)
        .join(';');
      if (kept) out.style = kept;
      continue;
    }
    const clean = name === 'class' ? value.replace(TRANSIENT_CLASSES, '').replace(/\s+/g, ' ').trim() : value;
    if (allowedAttribute(name, clean, svg) && (name !== 'class' || clean)) out[name] = clean;
  }
  return out;
}

function nodeOf(node: Node, walk: Walk, depth: number, inSvg: boolean, inScroll: boolean): PaintNode | null {
  if (--walk.budget < 0 || depth > PAINT_LIMITS.depth) return null;
  if (node.nodeType === Node.TEXT_NODE) return (node.textContent ?? '').slice(0, PAINT_LIMITS.text);
  if (node.nodeType !== Node.ELEMENT_NODE) return null;
  const element = node as Element;
  const tag = element.tagName.toLowerCase();
  if (!allowedTag(tag, inSvg) || element.matches(LEFT_OUT)) return null;
  const scroll = inScroll || element.matches(SCROLL);
  if (inScroll && element.getBoundingClientRect().top >= walk.scrollBottom) return null;
  const svg = inSvg || tag === 'svg';
  const children: PaintNode[] = [];
  const leaveEmpty = element.classList.contains(CHAT_PANE) && !element.querySelector(EMPTY_CHAT);
  if (!leaveEmpty) {
    for (const child of Array.from(element.childNodes)) {
      const kept = nodeOf(child, walk, depth + 1, svg, scroll);
      if (kept !== null && kept !== '') children.push(kept);
    }
  }
  return [tag, attributesOf(element, svg), children];
}

/** The shell on screen as a paint tree, or null when it does not show a chat list scrolled to the top. */
export function captureShell(doc: Document = document): PaintNode | null {
  const top = doc.getElementById(ROOT_ID)?.firstElementChild;
  const scroll = top?.querySelector(SCROLL);
  if (!top || !scroll || !top.querySelector('.qz-desktop-shell .qz-chat-list .qz-chat-row')) return null;
  // The start opens the dialogs: another section's list is not what it shows.
  if (!top.querySelector(DIALOGS_SECTION)) return null;
  if (scroll.scrollTop > 1) return null;
  const walk: Walk = { budget: PAINT_LIMITS.nodes, scrollBottom: scroll.getBoundingClientRect().bottom };
  const tree = nodeOf(top, walk, 0, false, false);
  return walk.budget >= 0 ? tree : null;
}

let pending = false;

/** After the list stored a fresh snapshot of a start scope: draws and stores the paint once the frame is out. */
export function scheduleStartPaintCapture(): void {
  if (pending || typeof document === 'undefined') return;
  pending = true;
  afterFirstFrame(() => {
    pending = false;
    const runtime = getChatRuntime();
    const personId = getMyPersonId();
    if (!runtime.storageNamespace || !runtime.profileId || personId === null) return;
    if (!runtime.sessionToken && !runtime.authorizationToken) return;
    const tree = captureShell();
    if (!tree) return;
    writeStartPaint({
      version: 1,
      savedAt: Date.now(),
      namespace: runtime.storageNamespace,
      profileId: runtime.profileId,
      personId,
      tree,
    });
  });
}
