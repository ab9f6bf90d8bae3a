// A small HTML-to-blocks converter: paragraphs, headings, lists (nested), quotes, code, images, tables and rules
// become the editor's blocks. The markup is parsed in an inert document (nothing runs or loads) and every text
// kept as markup is sanitised again.
import type { AnyRecord } from '../../../../../lib/object';
import { sanitizeInline } from './sanitize';

interface Block extends AnyRecord {
  type: string;
  data: AnyRecord;
}

interface ListItem {
  content: string;
  items: ListItem[];
}

const INLINE = new Set(['a', 'b', 'strong', 'i', 'em', 'u', 's', 'del', 'mark', 'code', 'br', 'span', 'sub', 'sup']);
const HEADINGS = /^h([1-6])$/;

const tagOf = (node: Node): string => (node.nodeType === Node.ELEMENT_NODE ? (node as Element).localName : '');
const isInline = (node: Node): boolean => node.nodeType === Node.TEXT_NODE || INLINE.has(tagOf(node));

function markupOf(nodes: readonly Node[]): string {
  const holder = document.createElement('div');
  for (const node of nodes) holder.appendChild(node.cloneNode(true));
  return sanitizeInline(holder.innerHTML).trim();
}

function listItems(list: Element): ListItem[] {
  const items: ListItem[] = [];
  for (const child of Array.from(list.children)) {
    if (child.localName !== 'li') continue;
    const own = Array.from(child.childNodes).filter((node) => !['ul', 'ol'].includes(tagOf(node)));
    const nested = Array.from(child.children).filter((node) => node.localName === 'ul' || node.localName === 'ol');
    items.push({ content: markupOf(own), items: nested.flatMap(listItems) });
  }
  return items;
}

function tableBlock(table: Element): Block {
  const rows = Array.from(table.querySelectorAll('tr'));
  const content = rows.map((row) => Array.from(row.children).map((cell) => markupOf(Array.from(cell.childNodes))));
  const withHeadings = rows[0] ? Array.from(rows[0].children).some((cell) => cell.localName === 'th') : false;
  return { type: 'table', data: { withHeadings, content } };
}

function imageBlock(image: Element, caption: string): Block | null {
  const url = image.getAttribute('src') ?? '';
  if (!url) return null;
  return { type: 'image', data: { url, caption: caption || (image.getAttribute('alt') ?? '') } };
}

function elementBlocks(element: Element, out: Block[]): void {
  const tag = element.localName;
  const heading = HEADINGS.exec(tag);
  if (heading) {
    const text = markupOf(Array.from(element.childNodes));
    if (text) out.push({ type: 'header', data: { text, level: Number(heading[1]) } });
    return;
  }
  switch (tag) {
    case 'ul':
    case 'ol':
      out.push({ type: 'list', data: { style: tag === 'ol' ? 'ordered' : 'unordered', items: listItems(element) } });
      return;
    case 'blockquote':
      out.push({
        type: 'quote',
        data: { text: markupOf(Array.from(element.childNodes)), caption: '', alignment: 'left' },
      });
      return;
    case 'pre':
      out.push({ type: 'code', data: { code: element.textContent ?? '' } });
      return;
    case 'hr':
      out.push({ type: 'delimiter', data: {} });
      return;
    case 'table':
      out.push(tableBlock(element));
      return;
    case 'img': {
      const block = imageBlock(element, '');
      if (block) out.push(block);
      return;
    }
    case 'figure': {
      const image = element.querySelector('img');
      const caption = element.querySelector('figcaption')?.textContent?.trim() ?? '';
      const block = image ? imageBlock(image, caption) : null;
      if (block) out.push(block);
      return;
    }
    default:
      childBlocks(element, out);
  }
}

/** Runs of inline content become paragraphs; block elements their own blocks. */
function childBlocks(parent: Element, out: Block[]): void {
  let run: Node[] = [];
  const flush = () => {
    const text = markupOf(run);
    if (text) out.push({ type: 'paragraph', data: { text } });
    run = [];
  };
  for (const node of Array.from(parent.childNodes)) {
    if (isInline(node)) {
      run.push(node);
      continue;
    }
    flush();
    if (node.nodeType === Node.ELEMENT_NODE) elementBlocks(node as Element, out);
  }
  flush();
}

export function htmlToEditorJSBlocks(html: string): Block[] {
  const parsed = new DOMParser().parseFromString(`<body>${html}</body>`, 'text/html');
  const out: Block[] = [];
  childBlocks(parsed.body, out);
  return out;
}
