// Message text to safe HTML: escaped plain text or prepared HTML, bot-command links, automatic links, the shared
// sanitiser, and search marks. Every step works on an inert document (DOMParser: nothing runs or loads) and
// changes text nodes only; a step that fails leaves its input unchanged.
import { getChatRuntime } from '../../api/runtimeAccess';
import { escapeHtml, sanitizeMessageHtml } from '../../api/sanitizeMessageHtml';
import { AutoLinkScanner } from './autoLinks';

/** Link schemes a message link may open with. */
export const MESSAGE_LINK_SCHEMES: readonly string[] = ['http:', 'https:', 'mailto:', 'tel:'];

function inertBody(html: string): HTMLElement | null {
  if (typeof DOMParser === 'undefined') return null;
  return new DOMParser().parseFromString(`<!doctype html><body>${html}`, 'text/html').body;
}

function textNodesOutside(root: HTMLElement, skip: (element: Element) => boolean): Text[] {
  const nodes: Text[] = [];
  const walk = (parent: Node) => {
    for (let node = parent.firstChild; node; node = node.nextSibling) {
      if (node.nodeType === 3) nodes.push(node as Text);
      else if (node.nodeType === 1 && !skip(node as Element)) walk(node);
    }
  };
  walk(root);
  return nodes;
}

/** Replaces a text node by pieces: plain texts and elements built by the caller. */
function replaceText(node: Text, pieces: (string | Element)[]): void {
  const document = node.ownerDocument;
  const fragment = document.createDocumentFragment();
  for (const piece of pieces) {
    if (typeof piece === 'string') {
      if (piece) fragment.appendChild(document.createTextNode(piece));
    } else fragment.appendChild(piece);
  }
  node.parentNode?.replaceChild(fragment, node);
}

// ---- step 2: the text as HTML ---------------------------------------------------------------------------------

function prepareHtmlImages(html: string): string {
  if (!/<img/i.test(html)) return html;
  const body = inertBody(html);
  if (!body) return html;
  for (const image of Array.from(body.querySelectorAll('img'))) {
    image.removeAttribute('style');
    if (!image.hasAttribute('data-ratio')) image.setAttribute('data-ratio', '2');
    image.classList.add('qz-message-html-image');
    const wrapper = body.ownerDocument.createElement('div');
    wrapper.className = 'qz-message-html-image-wrapper';
    image.replaceWith(wrapper);
    wrapper.appendChild(image);
  }
  return body.innerHTML;
}

export function parseModeOf(value: unknown): string {
  return typeof value === 'string' && value.trim() ? value.trim().toLowerCase() : 'plain';
}

// ---- step 3: bot commands -------------------------------------------------------------------------------------

const COMMAND_SKIP = new Set(['a', 'pre', 'code', 'script', 'style', 'textarea']);
const COMMAND_IN_TEXT = /(^|[\s([{])(\/[A-Za-zА-Яа-яЁё0-9_][A-Za-zА-Яа-яЁё0-9_-]{0,63}(?:@[A-Za-z0-9_]{1,64})?)/g;

function linkCommands(body: HTMLElement): void {
  const skip = (element: Element) => COMMAND_SKIP.has(element.localName) || element.hasAttribute('data-qz-command');
  for (const node of textNodesOutside(body, skip)) {
    const text = node.data;
    if (!text.includes('/')) continue;
    const pieces: (string | Element)[] = [];
    let last = 0;
    COMMAND_IN_TEXT.lastIndex = 0;
    for (let match = COMMAND_IN_TEXT.exec(text); match; match = COMMAND_IN_TEXT.exec(text)) {
      const start = match.index + match[1].length;
      pieces.push(text.slice(last, start));
      const link = node.ownerDocument.createElement('a');
      link.setAttribute('href', '#');
      link.setAttribute('data-qz-command', match[2]);
      link.setAttribute('class', 'qz-chat-command');
      link.setAttribute('role', 'button');
      link.setAttribute('tabindex', '0');
      link.textContent = match[2];
      pieces.push(link);
      last = start + match[2].length;
    }
    if (last > 0) {
      pieces.push(text.slice(last));
      replaceText(node, pieces);
    }
  }
}

// ---- step 4: automatic links ----------------------------------------------------------------------------------

const FILE_EXTENSIONS = new Set(
  (
    'php js ts tsx jsx mjs cjs css scss html htm json xml yml yaml txt md csv log ini env lock jpg jpeg png gif webp ' +
    'svg ico bmp mp3 mp4 mov pdf doc docx xls xlsx ppt pptx zip rar tar gz exe dll apk dmg iso bak tmp sql sh bat ps1 ' +
    'py rb go rs java class jar php3 asp aspx'
  ).split(' '),
);

const TRAILING = new Set('.,;:!?)]}»"\'…');
const LINK_SKIP = new Set(['a', 'pre', 'code', 'script', 'style', 'textarea']);
const MAX_MATCH = 2048;

function count(text: string, char: string): number {
  let total = 0;
  for (const c of text) if (c === char) total += 1;
  return total;
}

/** The trimmed match: trailing punctuation off, one closing bracket back when an opening one is left unclosed. */
export function trimLinkText(text: string): string {
  let end = text.length;
  while (end > 0 && TRAILING.has(text[end - 1])) end -= 1;
  const trimmed = text.slice(0, end);
  if (text.endsWith(')') && count(trimmed, '(') > count(trimmed, ')')) return `${trimmed})`;
  return trimmed;
}

/** The address an automatic link gets, or null when the text stays plain. */
export function autoLinkHref(kind: number, text: string): string | null {
  switch (kind) {
    case 1:
      return `mailto:${text}`;
    case 2:
      return text;
    case 3:
      return `https://${text}`;
    case 4: {
      const host = text.split(/[/?#]/)[0];
      const labels = host.split('.');
      const final = labels[labels.length - 1].toLowerCase();
      const before = labels[labels.length - 2] ?? '';
      if (FILE_EXTENSIONS.has(final) || [...before].length < 2) return null;
      return `https://${text}`;
    }
    case 5: {
      const digits = text.replace(/\D/g, '');
      return digits.length >= 10 && digits.length <= 15 ? `tel:+${digits}` : null;
    }
    default:
      return null;
  }
}

/** An automatic link of a text: where it starts, its text and its address. */
export interface AutoLink {
  index: number;
  text: string;
  href: string;
}

/** The automatic links of a text, in order. */
export function findAutoLinks(text: string): AutoLink[] {
  const links: AutoLink[] = [];
  const scanner = new AutoLinkScanner(text);
  let from = 0;
  for (let match = scanner.next(from); match; match = scanner.next(from)) {
    from = match.end;
    if (match.end - match.index > MAX_MATCH) continue;
    const linkText = trimLinkText(text.slice(match.index, match.end));
    const href = linkText ? autoLinkHref(match.kind, linkText) : null;
    if (!href) continue;
    links.push({ index: match.index, text: linkText, href });
    from = match.index + linkText.length;
  }
  return links;
}

function linkAddresses(body: HTMLElement): void {
  for (const node of textNodesOutside(body, (element) => LINK_SKIP.has(element.localName))) {
    const text = node.data;
    if (!/[.@+]/.test(text)) continue;
    const links = findAutoLinks(text);
    if (!links.length) continue;
    const pieces: (string | Element)[] = [];
    let last = 0;
    for (const found of links) {
      pieces.push(text.slice(last, found.index));
      const link = node.ownerDocument.createElement('a');
      link.setAttribute('href', found.href);
      link.setAttribute('target', '_blank');
      link.setAttribute('rel', 'noopener noreferrer');
      link.setAttribute('class', 'qz-chat-link');
      link.textContent = found.text;
      pieces.push(link);
      last = found.index + found.text.length;
    }
    pieces.push(text.slice(last));
    replaceText(node, pieces);
  }
}

/**
 * The message text as safe HTML: escaped (or prepared HTML for parse mode "html"), with bot-command and automatic
 * links, through the shared sanitiser. Empty for an empty text.
 */
export function messageHtml(text: unknown, parseMode: unknown): string {
  if (typeof text !== 'string' || !text) return '';
  const imageBase = backendBase();
  const key = `${parseModeOf(parseMode)}\u0000${imageBase}\u0000${text}`;
  const cached = htmlCache.get(key);
  if (cached !== undefined) return cached;
  const html = buildMessageHtml(text, parseMode, imageBase);
  if (htmlCache.size >= HTML_CACHE_SIZE) htmlCache.delete(htmlCache.keys().next().value as string);
  htmlCache.set(key, html);
  return html;
}

const HTML_CACHE_SIZE = 2000;
const htmlCache = new Map<string, string>();
/** Plain text with nothing to link: its escaped form holds no markup at all. */
const NOTHING_TO_LINK = /^[^/.@+]*$/;

/** The backend's address: images of HTML texts load only from its origin. */
export function backendBase(): string {
  try {
    return getChatRuntime().apiBaseUrl;
  } catch {
    return '';
  }
}

function buildMessageHtml(text: string, parseMode: unknown, imageBase: string): string {
  if (parseModeOf(parseMode) !== 'html' && NOTHING_TO_LINK.test(text)) return escapeHtml(text);
  let html = parseModeOf(parseMode) === 'html' ? text : escapeHtml(text);
  if (parseModeOf(parseMode) === 'html') {
    try {
      html = prepareHtmlImages(html);
    } catch {
      /* the text stays as it was */
    }
  }
  const needsCommands = text.includes('/') && !html.includes('data-qz-command');
  const needsLinks = /[.@+]/.test(text);
  if (needsCommands || needsLinks) {
    try {
      const body = inertBody(html);
      if (body) {
        if (needsCommands) linkCommands(body);
        if (needsLinks) linkAddresses(body);
        html = body.innerHTML;
      }
    } catch {
      /* the text stays as it was */
    }
  }
  return sanitizeMessageHtml(html, { imageBase });
}

// ---- step 6: search marks -------------------------------------------------------------------------------------

export interface SearchMarkOptions {
  query: string;
  markLinks: boolean;
  active: boolean;
}

interface Range {
  start: number;
  end: number;
  text: boolean;
}

const URL_IN_TEXT = /https?:\/\/[^\s<>«»“”"]+/g;

export function markRanges(text: string, options: SearchMarkOptions): Range[] {
  const ranges: Range[] = [];
  const query = options.query.trim().toLocaleLowerCase();
  if (query.length >= 2) {
    const lower = text.toLocaleLowerCase();
    // Lower-casing keeps lengths for the texts messages hold; a text where it does not is searched as it is.
    const haystack = lower.length === text.length ? lower : text;
    for (let at = haystack.indexOf(query); at >= 0; at = haystack.indexOf(query, at + query.length)) {
      ranges.push({ start: at, end: at + query.length, text: true });
    }
  }
  if (options.markLinks) {
    URL_IN_TEXT.lastIndex = 0;
    for (let match = URL_IN_TEXT.exec(text); match; match = URL_IN_TEXT.exec(text)) {
      ranges.push({ start: match.index, end: match.index + match[0].length, text: false });
    }
  }
  ranges.sort((a, b) => a.start - b.start || b.end - a.end);
  const merged: Range[] = [];
  for (const range of ranges) {
    const last = merged[merged.length - 1];
    if (last && range.start <= last.end) {
      last.end = Math.max(last.end, range.end);
      last.text = last.text || range.text;
    } else merged.push({ ...range });
  }
  return merged;
}

/** Wraps search matches of the safe HTML in `mark` elements by splitting its text nodes. */
export function markSearchMatches(html: string, options: SearchMarkOptions): string {
  if (!html) return html;
  if (options.query.trim().length < 2 && !options.markLinks) return html;
  try {
    const body = inertBody(html);
    if (!body) return html;
    const skip = (element: Element) => ['script', 'style', 'mark'].includes(element.localName);
    for (const node of textNodesOutside(body, skip)) {
      const ranges = markRanges(node.data, options);
      if (!ranges.length) continue;
      const pieces: (string | Element)[] = [];
      let last = 0;
      for (const range of ranges) {
        pieces.push(node.data.slice(last, range.start));
        const mark = node.ownerDocument.createElement('mark');
        const classes = ['deZavuSearchMatch'];
        if (!range.text) classes.push('deZavuSearchMatchLink');
        if (options.active) classes.push('deZavuSearchMatchActive');
        mark.className = classes.join(' ');
        mark.textContent = node.data.slice(range.start, range.end);
        pieces.push(mark);
        last = range.end;
      }
      pieces.push(node.data.slice(last));
      replaceText(node, pieces);
    }
    return body.innerHTML;
  } catch {
    return html;
  }
}
