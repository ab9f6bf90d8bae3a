// Articles and HTML: the link rule of articles, a simple article written as message HTML, message HTML read
// back as an article (parsed in an inert document, only a small allow-list of elements and attributes), and the
// message fields an article is sent with.
import { asRecord, type AnyRecord } from '../../lib/object';
import {
  ARTICLE_SCHEMA,
  articleDocumentOf,
  articlePlainText,
  articleRichWrapper,
  isArticleNotEditable,
  type ArticleDocument,
  type ArticleMark,
  type ArticleNode,
} from './article';

// eslint-disable-next-line no-control-regex
const UNSAFE_CHARS = /[\s\\\u0000-\u001f\u007f]/u;
const ACCEPTED_AS_IS = [
  /^#[\p{L}\p{N}_-]+$/u,
  /^tel:\+?[0-9().-]+$/i,
  /^mailto:[^?@]+@[^?@]+$/i,
  /^tg:\/\/user\?id=\d+$/i,
  /^tg:\/\/resolve\?domain=[A-Za-z0-9_]+$/i,
];

/** The address when an article may link to it, else null. */
export function articleSafeLink(href: unknown): string | null {
  if (typeof href !== 'string' || !href || UNSAFE_CHARS.test(href)) return null;
  if (ACCEPTED_AS_IS.some((pattern) => pattern.test(href))) return href;
  let url: URL;
  try {
    url = new URL(href);
  } catch {
    return null;
  }
  if (url.protocol !== 'http:' && url.protocol !== 'https:') return null;
  return url.username || url.password ? null : href;
}

// ---- article → HTML ------------------------------------------------------------------------------------------

function escapeHtml(text: string): string {
  return text.replace(/&/g, '&amp;').replace(/</g, '&lt;').replace(/>/g, '&gt;').replace(/"/g, '&quot;');
}

const MARK_TAGS: Record<string, string> = { bold: 'b', italic: 'i', underline: 'u', strike: 's', code: 'code' };

function wrapMark(html: string, mark: ArticleMark): string | null {
  const tag = Object.hasOwn(MARK_TAGS, mark.type) ? MARK_TAGS[mark.type] : '';
  if (tag) return `<${tag}>${html}</${tag}>`;
  if (mark.type === 'spoiler') return `<span class="tg-spoiler">${html}</span>`;
  if (mark.type !== 'link') return null;
  const attrs = asRecord(mark.attrs) ?? {};
  if (Object.keys(attrs).some((key) => key !== 'href')) return null;
  const href = articleSafeLink(attrs.href);
  return href ? `<a href="${escapeHtml(href)}">${html}</a>` : null;
}

function inlineHtml(nodes: readonly ArticleNode[]): string | null {
  let out = '';
  for (const node of nodes) {
    if (node.type === 'hardBreak') {
      out += '\n';
      continue;
    }
    if (node.type !== 'text') return null;
    let html: string | null = escapeHtml(node.text ?? '');
    for (const mark of node.marks ?? []) {
      html = wrapMark(html, mark);
      if (html === null) return null;
    }
    out += html;
  }
  return out;
}

function onlyKeys(attrs: AnyRecord | undefined, allowed: (key: string, value: unknown) => boolean): boolean {
  return Object.entries(attrs ?? {}).every(([key, value]) => allowed(key, value));
}

function blockHtml(node: ArticleNode, inQuote: boolean): string | null {
  switch (node.type) {
    case 'paragraph':
      if (!onlyKeys(node.attrs, (key, value) => key === 'textAlign' && value === 'left')) return null;
      return inlineHtml(node.content ?? []);
    case 'codeBlock': {
      const language = asRecord(node.attrs)?.language;
      if (!onlyKeys(node.attrs, (key) => key === 'language')) return null;
      if (language !== undefined && (typeof language !== 'string' || !/^[\w+-]+$/.test(language))) return null;
      const content = node.content ?? [];
      if (content.some((child) => child.type !== 'text' || (child.marks?.length ?? 0) > 0)) return null;
      const text = escapeHtml(content.map((child) => child.text ?? '').join(''));
      const open = language ? `<code class="language-${language}">` : '<code>';
      return `<pre>${open}${text}</code></pre>`;
    }
    case 'blockquote': {
      if (inQuote || node.attrs) return null;
      const parts = (node.content ?? []).map((child) => blockHtml(child, true));
      if (parts.some((part) => part === null)) return null;
      return `<blockquote>${parts.join('\n')}</blockquote>`;
    }
    default:
      return null;
  }
}

/** The article as message HTML when it is simple enough (paragraphs, code, quotes, basic marks), else null. */
export function articleSimpleHtml(document: unknown): string | null {
  if (isArticleNotEditable(document)) return null;
  const parts = (document as ArticleDocument).blocks.map((block) => blockHtml(block, false));
  if (parts.some((part) => part === null)) return null;
  return parts.join('\n');
}

/** The `text`, `parse_mode` and `rich` a message carries for the article; an edit into HTML drops the old body. */
export function articleMessagePayload(document: ArticleDocument, forEdit = false): AnyRecord {
  const html = articleSimpleHtml(document);
  if (html !== null)
    return forEdit ? { text: html, parse_mode: 'html', rich: null } : { text: html, parse_mode: 'html' };
  return { text: articlePlainText(document), parse_mode: 'plain', rich: articleRichWrapper(document) };
}

// ---- HTML → article ------------------------------------------------------------------------------------------

const ALLOWED_ATTRIBUTES = new Set(['href', 'class', 'rel', 'target']);
const INLINE_MARKS: Record<string, string> = {
  b: 'bold',
  strong: 'bold',
  i: 'italic',
  em: 'italic',
  u: 'underline',
  ins: 'underline',
  s: 'strike',
  strike: 'strike',
  del: 'strike',
  code: 'code',
};
const PASS_THROUGH = new Set(['p', 'div', 'span']);
const BLOCK_TAGS = new Set(['p', 'div', 'pre', 'blockquote']);

class Refused extends Error {}

function textNodes(text: string, marks: ArticleMark[]): ArticleNode[] {
  const out: ArticleNode[] = [];
  text.split('\n').forEach((piece, index) => {
    if (index > 0) out.push({ type: 'hardBreak' });
    if (piece) out.push(marks.length ? { type: 'text', text: piece, marks } : { type: 'text', text: piece });
  });
  return out;
}

function inlineNodes(node: Node, marks: ArticleMark[]): ArticleNode[] {
  if (node.nodeType === Node.TEXT_NODE) return textNodes(node.textContent ?? '', marks);
  if (node.nodeType !== Node.ELEMENT_NODE) return [];
  const element = node as Element;
  const tag = element.localName;
  const children = (next: ArticleMark[]) => [...element.childNodes].flatMap((child) => inlineNodes(child, next));
  if (tag === 'br') return [{ type: 'hardBreak' }];
  if (Object.hasOwn(INLINE_MARKS, tag)) return children([...marks, { type: INLINE_MARKS[tag] }]);
  if (tag === 'a') {
    const href = articleSafeLink(element.getAttribute('href'));
    return children(href ? [...marks, { type: 'link', attrs: { href } }] : marks);
  }
  if (tag === 'span' && element.classList.contains('tg-spoiler')) return children([...marks, { type: 'spoiler' }]);
  if (PASS_THROUGH.has(tag)) return children(marks);
  throw new Refused(tag);
}

function blockNodes(parent: Element): ArticleNode[] {
  const blocks: ArticleNode[] = [];
  let inline: ArticleNode[] = [];
  let afterBlock = false;
  const flush = (beforeBlock: boolean) => {
    if (beforeBlock && inline.at(-1)?.type === 'hardBreak') inline.pop();
    if (inline.length) blocks.push({ type: 'paragraph', content: inline });
    inline = [];
  };
  for (const child of parent.childNodes) {
    const tag = child.nodeType === Node.ELEMENT_NODE ? (child as Element).localName : '';
    if (BLOCK_TAGS.has(tag)) {
      flush(true);
      blocks.push(...blockOf(child as Element));
      afterBlock = true;
      continue;
    }
    const nodes = inlineNodes(child, []);
    if (afterBlock && nodes[0]?.type === 'hardBreak') nodes.shift();
    if (nodes.length) afterBlock = false;
    inline.push(...nodes);
  }
  flush(false);
  return blocks;
}

function blockOf(element: Element): ArticleNode[] {
  const tag = element.localName;
  if (tag === 'blockquote') {
    const content = blockNodes(element);
    return [{ type: 'blockquote', content: content.length ? content : [{ type: 'paragraph' }] }];
  }
  if (tag === 'pre') {
    const code = [...element.children].find((child) => child.localName === 'code');
    const language = [...(code?.classList ?? [])].find((name) => name.startsWith('language-'))?.slice(9);
    const text = element.textContent ?? '';
    const node: ArticleNode = { type: 'codeBlock' };
    if (language) node.attrs = { language };
    if (text) node.content = [{ type: 'text', text }];
    return [node];
  }
  return blockNodes(element);
}

function attributesAllowed(root: ParentNode): boolean {
  return [...root.querySelectorAll('*')].every((element) =>
    [...element.attributes].every((attribute) => ALLOWED_ATTRIBUTES.has(attribute.name.toLowerCase())),
  );
}

/** Message HTML as an article, parsed in an inert document; null when it holds anything outside the allow-list. */
export function articleFromHtml(html: string): ArticleDocument | null {
  let parsed: Document;
  try {
    parsed = new DOMParser().parseFromString(html, 'text/html');
  } catch {
    return null;
  }
  // Anything the parser moved into the head (scripts, styles, meta) is outside the allow-list.
  if (parsed.head.childElementCount > 0 || !attributesAllowed(parsed.body)) return null;
  let blocks: ArticleNode[];
  try {
    blocks = blockNodes(parsed.body);
  } catch (error) {
    if (error instanceof Refused) return null;
    throw error;
  }
  return { schema: ARTICLE_SCHEMA, blocks: blocks.length ? blocks : [{ type: 'paragraph' }] };
}

/** The article a message (or a scheduled payload) is edited as: its rich article, else its HTML text read back. */
export function editableArticleOf(record: AnyRecord): ArticleDocument | null {
  const article = articleDocumentOf(record.rich);
  if (article) return article;
  return record.parse_mode === 'html' && typeof record.text === 'string' ? articleFromHtml(record.text) : null;
}
