// The start paint on the page: laid over the root, inert, with the list's updating notice, until the application's
// first render takes over (in the same frame: the hand-over runs in a layout effect) or a screen other than the
// chat list shows.
import { buildPaintTree, type PaintNode } from './paintTree';
import { START_PAINT_TEXTS as T } from './texts';

export const START_PAINT_ELEMENT_ID = 'DeZavuStartPaint';
/** The list's mark once its stored rows are on screen (bench/startup), set by whichever paints them first. */
export const START_LIST_MARK = 'dezavu-chat-list-snapshot-visible';
/** Once the application's render has taken the start paint's place. */
export const START_PAINT_REPLACED_MARK = 'dezavu-start-paint-replaced';

const SPINNER_PATH = 'M21 12a9 9 0 1 1-6.219-8.56';
const SVG_NS = 'http://www.w3.org/2000/svg';

let dismissed = false;

function updatingNotice(doc: Document, compact: boolean): HTMLElement {
  const notice = doc.createElement('div');
  notice.className = `qz-chat-list__updating${compact ? ' qz-chat-list__updating--compact' : ''}`;
  notice.setAttribute('role', 'status');
  const svg = doc.createElementNS(SVG_NS, 'svg');
  for (const [name, value] of Object.entries({
    class: 'qz-chat-list__spin',
    width: '14',
    height: '14',
    viewBox: '0 0 24 24',
    fill: 'none',
    stroke: 'currentColor',
    'stroke-width': '2',
    'stroke-linecap': 'round',
    'stroke-linejoin': 'round',
  }))
    svg.setAttribute(name, value);
  const path = doc.createElementNS(SVG_NS, 'path');
  path.setAttribute('d', SPINNER_PATH);
  svg.append(path);
  const label = doc.createElement('span');
  if (compact) label.className = 'qz-ui-visually-hidden';
  label.textContent = T.updating;
  notice.append(svg, label);
  return notice;
}

/**
 * Builds the stored tree into the page over the root, with the updating notice beside the list's title; false when
 * the tree does not build into a chat list (nothing is shown then).
 */
export function showStartPaint(tree: PaintNode, doc: Document = document): boolean {
  if (dismissed || doc.getElementById(START_PAINT_ELEMENT_ID)) return false;
  const built = buildPaintTree(tree, doc);
  const list = built?.matches('.qz-chat-list') ? built : built?.querySelector('.qz-chat-list');
  const header = list?.querySelector('.qz-chat-list__header');
  if (!built || !list || !header || !list.querySelector('.qz-chat-row')) return false;
  const title = header.querySelector('.qz-chat-list__title');
  const notice = updatingNotice(doc, list.classList.contains('qz-chat-list--compact'));
  if (title) title.after(notice);
  else header.prepend(notice);
  const layer = doc.createElement('div');
  layer.id = START_PAINT_ELEMENT_ID;
  layer.setAttribute('inert', '');
  layer.setAttribute('aria-busy', 'true');
  // Unseen until the style sheets are in (revealStartPaint).
  layer.style.cssText =
    'position:fixed;inset:0;z-index:2147483000;background:var(--qz-color-bg-canvas);visibility:hidden';
  layer.append(built);
  doc.body.append(layer);
  return true;
}

/** A paint the application's render never took over (its code failed to load) leaves after this long. */
export const START_PAINT_LIMIT_MS = 15_000;

/** True while the stored list is on the page (shown or waiting for its style sheets). */
export function startPaintShown(doc: Document = document): boolean {
  return !dismissed && doc.getElementById(START_PAINT_ELEMENT_ID) !== null;
}

export function revealStartPaint(doc: Document = document): void {
  const layer = doc.getElementById(START_PAINT_ELEMENT_ID);
  if (!layer || !layer.style.visibility) return;
  layer.style.removeProperty('visibility');
  setTimeout(() => dismissStartPaint(doc), START_PAINT_LIMIT_MS);
}

/** The application's render (or another screen) takes over: the start paint goes, and never comes back. */
export function dismissStartPaint(doc: Document = document): void {
  dismissed = true;
  const layer = doc.getElementById(START_PAINT_ELEMENT_ID);
  if (!layer) return;
  layer.remove();
  if (typeof performance !== 'undefined' && typeof performance.mark === 'function') {
    performance.mark(START_PAINT_REPLACED_MARK);
  }
}

/** Test hook. */
export function resetStartPaintForTests(): void {
  dismissed = false;
}
