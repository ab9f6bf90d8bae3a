// The one place backend HTML (formatted message text, search excerpts) is made safe to insert as markup.
// The input is parsed only in an inert document (DOMParser: no scripts run, nothing loads), every element is
// removed, unwrapped or rebuilt from an allow-list, and the body's markup is the result. Only allowed elements
// with rebuilt attributes reach the output, so re-parsing it in the live page cannot change its meaning.
// Images load only from the backend's origin (the caller names it): an image from anywhere else (a tracking pixel)
// becomes a link the user may open. Self-contained on purpose: the browser test loads this file alone.

const ALLOWED_ELEMENTS = new Set([
  'a',
  'b',
  'strong',
  'i',
  'em',
  'u',
  's',
  'strike',
  'del',
  'ins',
  'code',
  'pre',
  'blockquote',
  'p',
  'br',
  'span',
  'div',
  'img',
  'ul',
  'ol',
  'li',
  'mark',
  'small',
  'sub',
  'sup',
  'table',
  'thead',
  'tbody',
  'tr',
  'td',
  'th',
]);

const REMOVED_WITH_CONTENT = new Set([
  'script',
  'style',
  'iframe',
  'object',
  'embed',
  'link',
  'meta',
  'base',
  'form',
  'input',
  'button',
  'textarea',
  'select',
  'option',
  'svg',
  'math',
  'template',
  'canvas',
  'video',
  'audio',
  'source',
]);

const ALLOWED_CLASSES = new Set([
  'qz-chat-command',
  'qz-chat-link',
  'deZavuSearchMatch',
  'deZavuSearchMatchActive',
  'deZavuSearchMatchLink',
  'qz-message-html-image-wrapper',
  'qz-message-html-image',
  'search-hit',
  'tg-spoiler',
]);

const LINK_SCHEMES = new Set(['http:', 'https:', 'mailto:', 'tel:', 'tg:']);
const IMAGE_SCHEMES = new Set(['http:', 'https:', 'blob:']);
const REL_SAFE = 'noopener noreferrer';
const IMAGE_CLASS = 'qz-message-html-image';

// eslint-disable-next-line no-control-regex
const CONTROL_CHARS = /[\u0000-\u001F\u007F]/g;
const WHITE_SPACE = /\s/g;
const SCHEME = /^([a-z][a-z0-9+.-]*):/i;
// "//host", "/\\host" and "\\host" leave the page's origin in a browser: not relative at all.
const OTHER_HOST = /^(?:[\\/][\\/]|\\)/;
const COMMAND = /^\/[A-Za-zА-Яа-яЁё0-9_][A-Za-zА-Яа-яЁё0-9_-]{0,63}(?:@[A-Za-z0-9_]{1,64})?$/;
const IMAGE_DATA_URL = /^data:image\/(?:png|jpeg|jpg|gif|webp);base64,[a-z0-9+/]+=*$/i;
const FIVE_DIGITS = /^\d{1,5}$/;
const RATIO = /^\d{1,2}(?:\.\d{1,4})?$/;
const LABEL_LIMIT = 512;
const WEB_SCHEMES = new Set(['http:', 'https:']);

/** The text of a link that stands in for an image from another host, before the host's name. */
export const FOREIGN_IMAGE_TEXT = 'Изображение';

export interface SanitizeOptions {
  /** The backend's address: images are kept only from its origin, and relative image addresses resolve against it. */
  imageBase?: string;
}

/** Text as HTML that shows it literally. */
export function escapeHtml(text: string): string {
  return text
    .replace(/&/g, '&amp;')
    .replace(/</g, '&lt;')
    .replace(/>/g, '&gt;')
    .replace(/"/g, '&quot;')
    .replace(/'/g, '&#039;');
}

function allowedClasses(value: string | undefined): string[] {
  const kept: string[] = [];
  for (const token of (value ?? '').split(/\s+/)) {
    if (!token || kept.includes(token)) continue;
    if (ALLOWED_CLASSES.has(token) || token.startsWith('language-')) kept.push(token);
  }
  return kept;
}

function cleanLabel(value: string | undefined): string {
  return (value ?? '').replace(CONTROL_CHARS, '').trim().slice(0, LABEL_LIMIT);
}

/** The address with control characters and white space removed when its scheme is allowed, else null. */
function cleanAddress(value: string | undefined, schemes: Set<string>): string | null {
  const address = (value ?? '').replace(CONTROL_CHARS, '').replace(WHITE_SPACE, '');
  if (!address) return null;
  const scheme = SCHEME.exec(address);
  if (!scheme) return OTHER_HOST.test(address) ? null : address; // relative: "#", "/", "./", "../" or a bare path
  return schemes.has(`${scheme[1].toLowerCase()}:`) ? address : null;
}

function inRange(value: string | undefined, pattern: RegExp, min: number, max: number): string | null {
  const text = (value ?? '').trim();
  if (!pattern.test(text)) return null;
  const number = Number(text);
  return number >= min && number <= max ? String(number) : null;
}

function validCommand(value: string | undefined): string | null {
  const command = (value ?? '').trim();
  return COMMAND.test(command) ? command : null;
}

function unwrap(element: Element): void {
  element.replaceWith(...Array.from(element.childNodes));
}

function webUrl(address: string, base?: string): URL | null {
  try {
    const url = base ? new URL(address, base) : new URL(address);
    return WEB_SCHEMES.has(url.protocol) ? url : null;
  } catch {
    return null;
  }
}

/** The image's address when it may load here, a link's address when it may only be linked, else null. */
function imageAddress(rawSrc: string, imageBase: string | undefined): { src: string } | { link: URL } | null {
  const dataUrl = rawSrc.replace(WHITE_SPACE, '');
  if (IMAGE_DATA_URL.test(dataUrl)) return { src: dataUrl };
  const address = cleanAddress(rawSrc, IMAGE_SCHEMES);
  if (address === null) return null;
  if (/^blob:/i.test(address)) return { src: address };
  const backend = imageBase ? webUrl(imageBase) : null;
  const url = webUrl(address, backend?.href);
  if (!url) return null;
  url.username = '';
  url.password = '';
  return backend && url.origin === backend.origin ? { src: url.href } : { link: url };
}

/** An image from another host as a link to it, so nothing loads until the user opens it. */
function linkInstead(image: Element, url: URL, label: string): void {
  const link = image.ownerDocument.createElement('a');
  link.setAttribute('title', cleanLabel(url.href));
  link.setAttribute('href', url.href);
  link.setAttribute('rel', REL_SAFE);
  link.textContent = label || `${FOREIGN_IMAGE_TEXT} (${url.host})`;
  image.replaceWith(link);
}

/** Rebuilds an allowed element's attributes; a link without an address is unwrapped, an image without one removed. */
function cleanElement(element: Element, options: SanitizeOptions): void {
  const tag = element.localName;
  const original = new Map<string, string>();
  for (const attribute of Array.from(element.attributes)) {
    const name = attribute.name.toLowerCase();
    if (!original.has(name)) original.set(name, attribute.value);
    element.removeAttribute(attribute.name);
  }
  const set = (name: string, value: string) => element.setAttribute(name, value);

  const classes = allowedClasses(original.get('class'));
  if (classes.length) set('class', classes.join(' '));
  const labels = tag === 'a' || tag === 'img' || tag === 'span' ? ['title', 'alt', 'aria-label'] : ['aria-label'];
  for (const name of labels) {
    const label = cleanLabel(original.get(name));
    if (label) set(name, label);
  }

  if (tag === 'a') {
    const href = cleanAddress(original.get('href'), LINK_SCHEMES);
    if (href !== null) {
      set('href', href);
      if (!href.startsWith('#')) set('rel', REL_SAFE);
    }
    const target = original.get('target');
    if (target === '_blank' || target === '_self') set('target', target);
    const command = validCommand(original.get('data-qz-command'));
    if (command) set('data-qz-command', command);
    if (original.get('role') === 'button') set('role', 'button');
    const tabindex = original.get('tabindex');
    if (tabindex === '0' || tabindex === '-1') set('tabindex', tabindex);

    if (command) {
      set('href', '#');
      set('role', 'button');
      set('tabindex', '0');
    } else if (!element.hasAttribute('href')) {
      unwrap(element);
      return;
    } else if (element.getAttribute('target') === '_blank') {
      set('rel', REL_SAFE);
    }
    return;
  }

  if (tag === 'img') {
    const address = imageAddress(original.get('src') ?? '', options.imageBase);
    if (address === null) {
      element.remove();
      return;
    }
    if ('link' in address) {
      linkInstead(element, address.link, cleanLabel(original.get('alt')) || cleanLabel(original.get('title')));
      return;
    }
    set('src', address.src);
    for (const name of ['width', 'height']) {
      const size = inRange(original.get(name), FIVE_DIGITS, 1, 4096);
      if (size !== null) set(name, size);
    }
    const ratio = inRange(original.get('data-ratio'), RATIO, 0.1, 10);
    if (ratio !== null) set('data-ratio', ratio);
    set('class', [...classes.filter((token) => token !== IMAGE_CLASS), IMAGE_CLASS].join(' '));
    if (!element.hasAttribute('alt')) set('alt', '');
    set('loading', 'lazy');
    set('decoding', 'async');
    return;
  }

  if (tag === 'td' || tag === 'th') {
    for (const name of ['colspan', 'rowspan']) {
      const span = inRange(original.get(name), FIVE_DIGITS, 1, 20);
      if (span !== null) set(name, span);
    }
  }
}

function removeComments(document: Document): void {
  const walker = document.createTreeWalker(document, NodeFilter.SHOW_COMMENT);
  const comments: Node[] = [];
  while (walker.nextNode()) comments.push(walker.currentNode);
  for (const comment of comments) comment.parentNode?.removeChild(comment);
}

/** Cleaned HTML of a backend text: an empty text for an empty input or on any failure. */
export function sanitizeMessageHtml(html: string, options: SanitizeOptions = {}): string {
  const input = typeof html === 'string' ? html : '';
  if (!input) return '';
  if (typeof DOMParser === 'undefined') return escapeHtml(input);
  try {
    const document = new DOMParser().parseFromString(input, 'text/html');
    const body = document.body;
    if (!body) return '';
    removeComments(document);
    for (const element of Array.from(body.querySelectorAll('*'))) {
      if (!body.contains(element)) continue;
      const tag = element.localName;
      if (REMOVED_WITH_CONTENT.has(tag)) element.remove();
      else if (ALLOWED_ELEMENTS.has(tag)) cleanElement(element, options);
      else unwrap(element);
    }
    return body.innerHTML;
  } catch {
    return '';
  }
}
