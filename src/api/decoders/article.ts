// Article documents ("qz.article.v1"): the structural check, the article of a rich message, the limits and their
// messages, plain text, the rich wrapper, the editor's JSON, file ids and the guard that keeps the newer copy of
// an article message. Pure functions; nothing here throws on malformed data (the editor conversion aside).
import { asRecord, type AnyRecord } from '../../lib/object';

export const ARTICLE_SCHEMA = 'qz.article.v1';
export const ARTICLE_RICH_SCHEMA = 'qz.rich_message.v1';
export const ARTICLE_COMPONENT = 'qz.article';

export const ARTICLE_LIMITS = {
  bytes: 262_144,
  chars: 32_768,
  blockNodes: 500,
  nodes: 4000,
  media: 50,
  columns: 20,
  depth: 16,
  marks: 20,
} as const;

export const ARTICLE_TEXTS = {
  notEditable: 'Эту статью нельзя редактировать: нужен полный поддерживаемый документ',
  tooLarge: 'Статья превышает 256 КБ',
  tooManyChars: 'В статье может быть до 32 768 символов',
  tooManyNodes: 'Слишком много элементов в статье',
  tooManyMedia: 'Слишком много вложений в статье',
  tooManyColumns: 'В таблице может быть до 20 столбцов',
  empty: 'Добавьте содержимое статьи',
  badDocument: 'Некорректный документ',
  unsupportedArticle: '[Неподдерживаемая статья]',
  unsupportedBlock: '[Неподдерживаемый блок]',
  chart: 'График',
  attachment: 'Вложение',
} as const;

export interface ArticleMark {
  type: string;
  attrs?: AnyRecord;
}

export interface ArticleNode {
  type: string;
  attrs?: AnyRecord;
  content?: ArticleNode[];
  text?: string;
  marks?: ArticleMark[];
}

export interface ArticleDocument {
  schema: typeof ARTICLE_SCHEMA;
  blocks: ArticleNode[];
  partial?: boolean;
}

export const ARTICLE_NODE_TYPES: ReadonlySet<string> = new Set([
  'paragraph',
  'heading',
  'bulletList',
  'orderedList',
  'listItem',
  'taskList',
  'taskItem',
  'blockquote',
  'details',
  'detailsSummary',
  'detailsContent',
  'table',
  'tableRow',
  'tableCell',
  'tableHeader',
  'codeBlock',
  'horizontalRule',
  'blockMath',
  'inlineMath',
  'chart',
  'media',
  'text',
  'hardBreak',
]);

export const ARTICLE_MARK_TYPES: ReadonlySet<string> = new Set([
  'bold',
  'italic',
  'underline',
  'strike',
  'code',
  'spoiler',
  'subscript',
  'superscript',
  'highlight',
  'link',
]);

const INLINE_TYPES = new Set(['text', 'hardBreak', 'inlineMath']);

// ---- structure -----------------------------------------------------------------------------------------------

function validMarks(marks: unknown): boolean {
  if (marks === undefined) return true;
  if (!Array.isArray(marks) || marks.length > ARTICLE_LIMITS.marks) return false;
  return marks.every((mark) => typeof asRecord(mark)?.type === 'string');
}

/** Whether the nodes are well formed; `budget` counts the nodes visited across the whole document. */
function validNodes(nodes: unknown[], depth: number, budget: { left: number }): boolean {
  for (const item of nodes) {
    if (depth > ARTICLE_LIMITS.depth) return false;
    budget.left -= 1;
    if (budget.left < 0) return false;
    const node = asRecord(item);
    if (!node || typeof node.type !== 'string') return false;
    if (node.text !== undefined && typeof node.text !== 'string') return false;
    if (!validMarks(node.marks)) return false;
    if (node.content !== undefined) {
      if (!Array.isArray(node.content) || !validNodes(node.content, depth + 1, budget)) return false;
    }
  }
  return true;
}

/** `blocks` is a list of well-formed nodes, at most 16 deep and 4000 in all. */
export function isStructurallyValid(document: unknown): document is ArticleDocument {
  const record = asRecord(document);
  if (!record || !Array.isArray(record.blocks)) return false;
  return validNodes(record.blocks, 1, { left: ARTICLE_LIMITS.nodes });
}

/** The article a rich message carries: its first article block's document when that is a valid article. */
export function articleDocumentOf(rich: unknown): ArticleDocument | null {
  const blocks = asRecord(rich)?.blocks;
  if (!Array.isArray(blocks)) return null;
  const block = blocks
    .map(asRecord)
    .find((entry) => entry?.type === 'article' || entry?.component === ARTICLE_COMPONENT);
  const document = asRecord(asRecord(block?.props)?.document);
  if (!document || document.schema !== ARTICLE_SCHEMA || !isStructurallyValid(document)) return null;
  return document;
}

/** Every node of the document, depth first (call only on a structurally valid document). */
export function walkArticle(nodes: readonly ArticleNode[], visit: (node: ArticleNode) => void): void {
  for (const node of nodes) {
    visit(node);
    if (node.content) walkArticle(node.content, visit);
  }
}

/** The `file_id`s of the media nodes; empty for an invalid document. */
export function articleMediaFileIds(document: unknown): Set<number> {
  const ids = new Set<number>();
  if (!isStructurallyValid(document)) return ids;
  walkArticle(document.blocks, (node) => {
    const id = node.type === 'media' ? asRecord(node.attrs)?.file_id : undefined;
    if (typeof id === 'number' && Number.isSafeInteger(id) && id > 0) ids.add(id);
  });
  return ids;
}

/** Partial, malformed, or holding a node or mark type outside the format. */
export function isArticleNotEditable(document: unknown): boolean {
  if (!isStructurallyValid(document) || document.partial === true) return true;
  let foreign = false;
  walkArticle(document.blocks, (node) => {
    if (!ARTICLE_NODE_TYPES.has(node.type)) foreign = true;
    for (const mark of node.marks ?? []) if (!ARTICLE_MARK_TYPES.has(mark.type)) foreign = true;
  });
  return foreign;
}

function codePoints(value: unknown): number {
  if (typeof value !== 'string') return 0;
  let count = 0;
  for (const _ of value) count += 1;
  return count;
}

/** Code points of every `text`, `latex` and `alt`, plus one per hard break; 0 for an invalid document. */
export function articleCharacterCount(document: unknown): number {
  if (!isStructurallyValid(document)) return 0;
  let count = 0;
  walkArticle(document.blocks, (node) => {
    const attrs = asRecord(node.attrs) ?? {};
    count += codePoints(node.text) + codePoints(attrs.latex) + codePoints(attrs.alt);
    if (node.type === 'hardBreak') count += 1;
  });
  return count;
}

function utf8Bytes(text: string): number {
  return new TextEncoder().encode(text).length;
}

function spanOf(value: unknown): number {
  const span = Number(value);
  return Number.isFinite(span) && span >= 1 ? Math.floor(span) : 1;
}

/** The first limit the document breaks, as the message to show; null when it may be sent. */
export function validateArticle(document: unknown, allowEmpty = false): string | null {
  if (isArticleNotEditable(document)) return ARTICLE_TEXTS.notEditable;
  const valid = document as ArticleDocument;
  if (utf8Bytes(JSON.stringify(valid)) > ARTICLE_LIMITS.bytes) return ARTICLE_TEXTS.tooLarge;
  if (articleCharacterCount(valid) > ARTICLE_LIMITS.chars) return ARTICLE_TEXTS.tooManyChars;
  let nodes = 0;
  let blockNodes = 0;
  let media = 0;
  let widest = 0;
  walkArticle(valid.blocks, (node) => {
    nodes += 1;
    if (!INLINE_TYPES.has(node.type)) blockNodes += 1;
    if (node.type === 'media') media += 1;
    if (node.type === 'tableRow') {
      const width = (node.content ?? []).reduce((sum, cell) => sum + spanOf(asRecord(cell.attrs)?.colspan), 0);
      widest = Math.max(widest, width);
    }
  });
  if (blockNodes > ARTICLE_LIMITS.blockNodes || nodes > ARTICLE_LIMITS.nodes) return ARTICLE_TEXTS.tooManyNodes;
  if (media > ARTICLE_LIMITS.media) return ARTICLE_TEXTS.tooManyMedia;
  if (widest > ARTICLE_LIMITS.columns) return ARTICLE_TEXTS.tooManyColumns;
  if (!allowEmpty && media === 0 && articlePlainText(valid) === '') return ARTICLE_TEXTS.empty;
  return null;
}

// ---- plain text ----------------------------------------------------------------------------------------------

function pointText(point: unknown): string {
  const record = asRecord(point) ?? {};
  const label = record.label;
  const hasLabel = (typeof label === 'string' && label !== '') || typeof label === 'number';
  const value = record.value === undefined || record.value === null ? '' : String(record.value);
  return hasLabel ? `${String(label)} — ${value}` : value;
}

/** "[График]" or "[График: title]", then one line per series of the chart's `series` JSON. */
export function chartText(attrs: unknown): string {
  const record = asRecord(attrs) ?? {};
  const title = typeof record.title === 'string' && record.title ? record.title : '';
  const lines = [title ? `[${ARTICLE_TEXTS.chart}: ${title}]` : `[${ARTICLE_TEXTS.chart}]`];
  let series: unknown = null;
  try {
    series = typeof record.series === 'string' ? JSON.parse(record.series) : null;
  } catch {
    series = null;
  }
  if (Array.isArray(series)) {
    for (const entry of series) {
      const item = asRecord(entry) ?? {};
      const name = typeof item.name === 'string' ? `${item.name}: ` : '';
      const points = Array.isArray(item.points) ? item.points : [];
      lines.push(name + points.map(pointText).join('; '));
    }
  }
  return lines.join('\n');
}

const DIRECT_JOIN = new Set(['paragraph', 'heading', 'codeBlock', 'detailsSummary']);

function nodeText(node: ArticleNode): string {
  const attrs = asRecord(node.attrs) ?? {};
  const children = node.content ?? [];
  switch (node.type) {
    case 'text':
      return node.text ?? '';
    case 'hardBreak':
      return '\n';
    case 'inlineMath':
    case 'blockMath':
      return typeof attrs.latex === 'string' ? attrs.latex : '';
    case 'unsupported':
      return ARTICLE_TEXTS.unsupportedBlock;
    case 'chart':
      return chartText(attrs);
    case 'media': {
      const alt = typeof attrs.alt === 'string' && attrs.alt ? attrs.alt : ARTICLE_TEXTS.attachment;
      const caption = children.map(nodeText).join('');
      return caption ? `${alt}\n${caption}` : alt;
    }
    case 'tableRow':
      return children.map(nodeText).join(' | ');
    default:
      return children.map(nodeText).join(DIRECT_JOIN.has(node.type) ? '' : '\n');
  }
}

/** The article as plain text: top-level blocks apart by a blank line. */
export function articlePlainText(document: unknown): string {
  if (!isStructurallyValid(document)) return ARTICLE_TEXTS.unsupportedArticle;
  return document.blocks.map(nodeText).join('\n\n').trim();
}

/** How an article travels as a rich message. */
export function articleRichWrapper(document: ArticleDocument): AnyRecord {
  return {
    schema: ARTICLE_RICH_SCHEMA,
    blocks: [{ id: 'article_1', type: 'article', component: ARTICLE_COMPONENT, version: '1.0.0', props: { document } }],
    fallback: { text: articlePlainText(document) },
    actions: [],
  };
}

// ---- editor JSON and plain text in -----------------------------------------------------------------------------

const NULL_DROPPED = ['textAlign', 'language', 'open', 'compact', 'colwidth'];
const DEFAULT_RELS = new Set(['noopener noreferrer nofollow', 'noopener noreferrer']);

function cleanAttrs(type: string, attrs: unknown): AnyRecord | undefined {
  const source = asRecord(attrs);
  if (!source) return undefined;
  const out: AnyRecord = { ...source };
  for (const key of NULL_DROPPED) if (out[key] === null) delete out[key];
  if (type === 'orderedList' && out.type === null) delete out.type;
  if ((type === 'tableCell' || type === 'tableHeader') && out.align === null) delete out.align;
  return Object.keys(out).length ? out : undefined;
}

function cleanMark(mark: unknown): ArticleMark {
  const record = asRecord(mark) ?? {};
  const type = String(record.type ?? '');
  const attrs = asRecord(record.attrs) ? { ...(record.attrs as AnyRecord) } : undefined;
  if (attrs && type === 'link') {
    if (attrs.target === null || attrs.target === '_blank') delete attrs.target;
    if (attrs.rel === null || DEFAULT_RELS.has(String(attrs.rel))) delete attrs.rel;
    if (attrs.class === null) delete attrs.class;
    if (attrs.title === null) delete attrs.title;
  }
  return attrs && Object.keys(attrs).length ? { type, attrs } : { type };
}

function cleanNode(value: unknown): ArticleNode {
  const record = asRecord(value) ?? {};
  const type = String(record.type ?? '');
  const node: ArticleNode = { type };
  const attrs = cleanAttrs(type, record.attrs);
  if (attrs) node.attrs = attrs;
  if (Array.isArray(record.content)) node.content = record.content.map(cleanNode);
  if (typeof record.text === 'string') node.text = record.text;
  if (Array.isArray(record.marks) && record.marks.length) node.marks = record.marks.map(cleanMark);
  return node;
}

/** The editor's JSON as an article; a root that is not a "doc" throws. */
export function articleFromEditor(json: unknown): ArticleDocument {
  const root = asRecord(json);
  if (!root || root.type !== 'doc') throw new Error(ARTICLE_TEXTS.badDocument);
  const content = Array.isArray(root.content) ? root.content : [];
  return { schema: ARTICLE_SCHEMA, blocks: content.map(cleanNode) };
}

/** One paragraph per line. */
export function articleFromPlainText(text: string): ArticleDocument {
  const blocks = text
    .split(/\r\n|\r|\n/)
    .map((line): ArticleNode =>
      line ? { type: 'paragraph', content: [{ type: 'text', text: line }] } : { type: 'paragraph' },
    );
  return { schema: ARTICLE_SCHEMA, blocks };
}

// ---- files, send keys, the guard ------------------------------------------------------------------------------

/** A file record's id (`fileid`, else `id`) as a positive safe integer, else null. */
export function articleFileId(file: unknown): number | null {
  const record = asRecord(file);
  if (!record) return null;
  const raw = record.fileid ?? record.id;
  let id: number;
  if (typeof raw === 'number') id = raw;
  else if (typeof raw === 'string' && /^\d+$/.test(raw)) id = Number(raw);
  else return null;
  return Number.isSafeInteger(id) && id > 0 ? id : null;
}

/** The prefix, ":" and two FNV-1a style hashes of the payload's JSON, as lower-case hex. */
export function articleSendKey(prefix: string, payload: unknown): string {
  const text = JSON.stringify(payload) ?? '';
  let first = 2166136261;
  let second = 2246822519;
  for (let index = 0; index < text.length; index += 1) {
    const unit = text.charCodeAt(index);
    first = Math.imul(first ^ unit, 16777619) >>> 0;
    second = Math.imul(second ^ unit, 3266489917) >>> 0;
  }
  return `${prefix}:${first.toString(16)}${second.toString(16)}`;
}

function positiveVersion(value: unknown): number | null {
  const version = Number(value);
  return typeof value !== 'boolean' && value !== null && value !== '' && Number.isFinite(version) && version > 0
    ? version
    : null;
}

/** Of two copies of a message, the one to keep when either carries an article. */
export function keepNewerArticle<T extends AnyRecord>(stored: T | null | undefined, incoming: T): T {
  if (!stored) return incoming;
  if (!articleDocumentOf(stored.rich) && !articleDocumentOf(incoming.rich)) return incoming;
  const storedVersion = positiveVersion(stored.version);
  const incomingVersion = positiveVersion(incoming.version);
  if (storedVersion !== null && incomingVersion !== null && incomingVersion < storedVersion) return stored;
  if (stored.rich && !Object.hasOwn(incoming, 'rich')) {
    return {
      ...incoming,
      rich: stored.rich,
      version: stored.version,
      text: stored.text,
      parse_mode: stored.parse_mode,
    };
  }
  return incoming;
}
