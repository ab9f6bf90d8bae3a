// Markup that reaches the page from a rich-text document (preview, HTML import, stored blocks) goes through an
// allow-list sanitiser: only the inline and block elements a document uses, no handlers, no styles, and links
// only with web, mail and phone addresses (anything else becomes "#").
import DOMPurify from 'dompurify';
import { safeExternalUrl } from '../../../../../lib/safeLink';

const INLINE_TAGS = ['a', 'b', 'strong', 'i', 'em', 'u', 's', 'del', 'mark', 'code', 'br', 'span', 'sub', 'sup'];
const BLOCK_TAGS = ['p', 'div', 'h1', 'h2', 'h3', 'h4', 'h5', 'h6', 'ul', 'ol', 'li', 'blockquote', 'pre', 'hr'];
const TABLE_TAGS = ['table', 'thead', 'tbody', 'tr', 'td', 'th', 'figure', 'figcaption', 'img', 'cite'];
const LINK_SCHEMES = ['http:', 'https:', 'mailto:', 'tel:'];
// Relative links resolve against a fixed neutral base only to check their scheme.
const CHECK_BASE = 'https://link.invalid/';

let purifier: ReturnType<typeof DOMPurify> | null = null;

// An instance of its own, so that its hook does not touch other users of the library.
function instance(): ReturnType<typeof DOMPurify> {
  if (purifier) return purifier;
  purifier = DOMPurify(window);
  purifier.addHook('afterSanitizeAttributes', (node) => {
    if (node.hasAttribute('href')) {
      const safe = safeExternalUrl(node.getAttribute('href'), { base: CHECK_BASE, schemes: LINK_SCHEMES });
      node.setAttribute('href', safe && !safe.startsWith(CHECK_BASE) ? safe : '#');
      node.setAttribute('rel', 'noopener noreferrer');
    }
    if (node.hasAttribute('src')) {
      const safe = safeExternalUrl(node.getAttribute('src'), { base: CHECK_BASE, schemes: ['http:', 'https:'] });
      if (safe && !safe.startsWith(CHECK_BASE)) node.setAttribute('src', safe);
      else node.removeAttribute('src');
    }
  });
  return purifier;
}

function purify(html: string, tags: readonly string[], attrs: readonly string[]): string {
  return instance().sanitize(html, {
    ALLOWED_TAGS: [...tags],
    ALLOWED_ATTR: [...attrs],
    ALLOW_DATA_ATTR: false,
    ALLOW_ARIA_ATTR: false,
    KEEP_CONTENT: true,
    // Elements whose text is code or styling, not content.
    FORBID_CONTENTS: ['script', 'style', 'template', 'noscript', 'iframe', 'object', 'svg', 'math', 'title'],
  });
}

/** A fragment of inline markup (a paragraph's text, a table cell, a caption). */
export function sanitizeInline(html: unknown): string {
  return typeof html === 'string' ? purify(html, INLINE_TAGS, ['href', 'class']) : '';
}

/** Pasted HTML before it is turned into blocks. */
export function sanitizeImportHtml(html: string): string {
  return purify(html, [...INLINE_TAGS, ...BLOCK_TAGS, ...TABLE_TAGS], ['href', 'src', 'alt', 'title', 'class']);
}

/** Plain text (code, captions given as text). */
export function plainText(value: unknown): string {
  if (typeof value === 'string') return value;
  if (typeof value === 'number') return String(value);
  return '';
}
