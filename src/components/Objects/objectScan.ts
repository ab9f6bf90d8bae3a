// Finding objects in the page: elements that name an object (`data-qz-object`), "@OBJECT:" references in shown
// text, text fields to assist and drop zones; and the automatic scan that follows the page as it changes.
// Text that React owns is left alone (replacing its nodes would break the next render); markup set as HTML,
// such as message texts, is React's only as a whole and may be split.
import {
  parseObjectReference,
  parseTextReference,
  referenceViewMode,
  textReferenceMatches,
} from '../../api/decoders/objectReference';
import { bindDropZone } from './objectDropZones';
import { bindObjectInputs } from './inputAssist/bindInputs';
import { renderDomObject } from './objectRender';
import { objectConfig, resolveObjects } from './objectStore';

const NO_SCAN = '[data-qz-object-no-scan="1"]';
const SKIPPED_TAGS = new Set(['SCRIPT', 'STYLE', 'INPUT', 'TEXTAREA', 'SELECT', 'NOSCRIPT', 'TEMPLATE']);

function ownedByReact(node: Node): boolean {
  return Object.keys(node).some((key) => key.startsWith('__reactFiber$'));
}

function skippedText(node: Text): boolean {
  const parent = node.parentElement;
  if (!parent || ownedByReact(node)) return true;
  if (parent.closest(NO_SCAN)) return true;
  for (let element: HTMLElement | null = parent; element; element = element.parentElement) {
    if (SKIPPED_TAGS.has(element.tagName) || element.isContentEditable) return true;
  }
  return false;
}

function inlineElement(reference: string, fallbackMode: string): HTMLElement {
  const element = document.createElement('span');
  element.setAttribute('data-qz-object', reference);
  element.setAttribute('data-qz-object-view', referenceViewMode(parseObjectReference(reference), fallbackMode));
  element.setAttribute('data-qz-object-place', 'inline');
  element.setAttribute('data-qz-object-inline', '1');
  element.setAttribute('data-qz-object-no-scan', '1');
  return element;
}

/** Splits one text node at its parsable references; answers the inline elements made. */
function splitText(node: Text, fallbackMode: string): HTMLElement[] {
  const text = node.data;
  const made: HTMLElement[] = [];
  const pieces: (string | HTMLElement)[] = [];
  let at = 0;
  for (const { marker, index } of textReferenceMatches(text)) {
    const parsed = parseTextReference(marker);
    if (!parsed) continue;
    if (index > at) pieces.push(text.slice(at, index));
    const element = inlineElement(parsed.raw, fallbackMode);
    pieces.push(element);
    made.push(element);
    at = index + parsed.raw.length;
  }
  if (made.length === 0) return made;
  if (at < text.length) pieces.push(text.slice(at));
  node.replaceWith(...pieces);
  return made;
}

function textReferences(root: Element, fallbackMode: string): HTMLElement[] {
  if (root.closest(NO_SCAN)) return [];
  const walker = document.createTreeWalker(root, NodeFilter.SHOW_TEXT, {
    acceptNode: (node) => (node.nodeValue?.includes('@OBJECT:') ? NodeFilter.FILTER_ACCEPT : NodeFilter.FILTER_REJECT),
  });
  const nodes: Text[] = [];
  for (let node = walker.nextNode(); node; node = walker.nextNode()) nodes.push(node as Text);
  return nodes.flatMap((node) => (skippedText(node) ? [] : splitText(node, fallbackMode)));
}

function namedElements(root: Element, mode: string): { element: HTMLElement; mode: string }[] {
  const found = [root, ...root.querySelectorAll('[data-qz-object]')].filter(
    (element): element is HTMLElement =>
      element instanceof HTMLElement &&
      (element.getAttribute('data-qz-object') ?? '').trim() !== '' &&
      !element.hasAttribute('data-qz-object-drop') &&
      !(element.parentElement?.closest(NO_SCAN) ?? null) &&
      !element.hasAttribute('data-qz-object-uuid'),
  );
  return found.map((element) => ({
    element,
    mode:
      element.closest('[data-qz-object-drop]')?.getAttribute('data-qz-object-view') ||
      element.getAttribute('data-qz-object-view') ||
      mode,
  }));
}

async function renderAll(items: { element: HTMLElement; mode: string }[]): Promise<void> {
  if (items.length === 0) return;
  const references = items.map(({ element }) => element.getAttribute('data-qz-object') ?? '');
  await resolveObjects(references, items[0].mode).catch(() => undefined);
  for (const { element, mode } of items) {
    if (element.isConnected) renderDomObject(element, element.getAttribute('data-qz-object') ?? '', mode);
  }
}

export async function scanDom(root?: Element | null, viewMode?: string): Promise<void> {
  const start = root ?? document.body;
  if (!start || start.closest(NO_SCAN)) return;
  const mode = viewMode || objectConfig().defaultViewMode;
  const named = namedElements(start, mode);
  const inline = textReferences(start, mode).map((element) => ({
    element,
    mode: element.getAttribute('data-qz-object-view') ?? mode,
  }));
  // One request for everything this scan found.
  await renderAll([...named, ...inline]);
  bindObjectInputs(start);
  for (const zone of [start, ...start.querySelectorAll('[data-qz-object-drop]')]) {
    if (zone instanceof HTMLElement && zone.hasAttribute('data-qz-object-drop')) bindDropZone(zone);
  }
}

// ---- automatic scanning --------------------------------------------------------------------------------------

let watched: { root: Element; observer: MutationObserver | null; frame: number } | null = null;
const pending = new Set<Element>();

function flush(): void {
  if (!watched) return;
  watched.frame = 0;
  const roots = [...pending].filter((element) => element.isConnected && !element.closest(NO_SCAN));
  pending.clear();
  // An element inside another pending one is scanned with it.
  const outer = roots.filter((element) => !roots.some((other) => other !== element && other.contains(element)));
  for (const element of outer) void scanDom(element);
}

function queue(element: Element | null): void {
  if (!watched || !element || element.closest(NO_SCAN)) return;
  pending.add(element);
  if (!watched.frame) watched.frame = window.requestAnimationFrame(flush);
}

export function startAutoScan(root?: Element | null, scanFirst = true): void {
  const target = root ?? document.body;
  if (!target) return;
  stopAutoScan();
  watched = { root: target, observer: null, frame: 0 };
  const begin = () => {
    if (watched?.root !== target) return;
    if (scanFirst) void scanDom(target);
    if (typeof MutationObserver === 'undefined') return;
    const observer = new MutationObserver((records) => {
      for (const record of records) {
        if (record.type === 'characterData') {
          if (record.target.nodeValue?.includes('@OBJECT:')) queue(record.target.parentElement);
          continue;
        }
        for (const node of record.addedNodes) {
          if (node instanceof Element) queue(node);
          else if (node.nodeType === Node.TEXT_NODE && node.nodeValue?.includes('@OBJECT:')) queue(node.parentElement);
        }
      }
    });
    observer.observe(target, { childList: true, subtree: true, characterData: true });
    watched.observer = observer;
  };
  if (document.readyState === 'loading') document.addEventListener('DOMContentLoaded', begin, { once: true });
  else begin();
}

export function stopAutoScan(): void {
  if (!watched) return;
  watched.observer?.disconnect();
  if (watched.frame) window.cancelAnimationFrame(watched.frame);
  watched = null;
  pending.clear();
}
