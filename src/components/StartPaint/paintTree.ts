// The stored rendition of the signed-in shell as data: elements as [tag, attributes, children], texts as strings.
// It is built back with createElement, allow-listed attributes and text nodes only: no markup is ever parsed, no
// script, event handler, link or image can come from the storage.
import type { PaintNode } from '../../store/startPaintRecord';

export type { PaintNode };

const HTML_TAGS = new Set(
  'div span aside nav main section header footer h1 h2 h3 h4 p button ul ol li strong em b i small kbd br'.split(' '),
);
const SVG_TAGS = new Set('svg g path circle rect line polyline polygon ellipse text tspan'.split(' '));
const SVG_NS = 'http://www.w3.org/2000/svg';

const SVG_ATTRIBUTES = new Set(
  (
    'viewBox width height fill stroke stroke-width stroke-linecap stroke-linejoin d cx cy r rx ry x y x1 y1 x2 y2 ' +
    'points opacity fill-rule clip-rule transform text-anchor font-size font-weight font-family dominant-baseline'
  )
    .split(' ')
    .map((name) => name.toLowerCase()),
);
/** The data attributes the style sheets select on; every other one (the scripts' handles) is left out. */
const DATA_ATTRIBUTES = new Set([
  'data-state',
  'data-initials',
  'data-type',
  'data-selected',
  'data-expanded',
  'data-empty',
  'data-compact',
  'data-qzchat-list-filter-row',
  'data-qzchat-list-compact',
  'data-qzchat-list-variant',
]);
const STYLE_PROPERTIES = new Set([
  'width',
  'height',
  'min-width',
  'min-height',
  'max-width',
  'top',
  'left',
  'transform',
  'background',
  'background-color',
  'color',
  'opacity',
]);

export const PAINT_LIMITS = { nodes: 3000, depth: 48, text: 400, value: 400 } as const;

/** Values of attributes and style properties: words, numbers, colours and functions of them; no url(), no quotes. */
const SAFE_VALUE = /^[\w\s#%.,()+\-/]*$/;
const UNSAFE_WORDS = /url|image|expression|javascript|src|attr|\\/i;
const CLASS_VALUE = /^[\w\s-]*$/;

export function safeValue(value: string): boolean {
  return value.length <= PAINT_LIMITS.value && SAFE_VALUE.test(value) && !UNSAFE_WORDS.test(value);
}

export function allowedTag(tag: string, inSvg: boolean): boolean {
  return inSvg ? SVG_TAGS.has(tag) : HTML_TAGS.has(tag) || tag === 'svg';
}

/** Whether an attribute may be stored and set again; `style` is checked property by property. */
export function allowedAttribute(name: string, value: string, svg: boolean): boolean {
  if (name === 'class') return value.length <= PAINT_LIMITS.value && CLASS_VALUE.test(value);
  if (name === 'hidden') return value === '';
  if (DATA_ATTRIBUTES.has(name)) return value.length <= 64 && !/[<>]/.test(value);
  return svg && SVG_ATTRIBUTES.has(name.toLowerCase()) && safeValue(value);
}

/** The allowed declarations of a style text, as [property, value] pairs: custom `--qz…` properties and a few more. */
export function styleDeclarations(text: string): [string, string][] {
  const out: [string, string][] = [];
  for (const part of text.split(';')) {
    const at = part.indexOf(':');
    if (at < 0) continue;
    const name = part.slice(0, at).trim().toLowerCase();
    const value = part.slice(at + 1).trim();
    if ((STYLE_PROPERTIES.has(name) || /^--qz[\w-]*$/.test(name)) && value && safeValue(value)) {
      out.push([name, value]);
    }
  }
  return out;
}

function applyAttributes(element: Element, attributes: unknown, svg: boolean): void {
  if (!attributes || typeof attributes !== 'object' || Array.isArray(attributes)) return;
  for (const [name, value] of Object.entries(attributes as Record<string, unknown>)) {
    if (typeof value !== 'string') continue;
    if (name === 'style') {
      const style = (element as HTMLElement | SVGElement).style;
      for (const [property, text] of styleDeclarations(value)) style.setProperty(property, text);
    } else if (allowedAttribute(name, value, svg)) {
      element.setAttribute(name, value);
    }
  }
}

/**
 * Builds the stored tree; answers null for a tree that is not one (a malformed or oversized one included). Nodes
 * that are not allowed are left out with what they hold.
 */
export function buildPaintTree(node: unknown, doc: Document = document): Element | null {
  let budget: number = PAINT_LIMITS.nodes;
  const build = (item: unknown, depth: number, inSvg: boolean): Node | null => {
    if (--budget < 0 || depth > PAINT_LIMITS.depth) return null;
    if (typeof item === 'string') return doc.createTextNode(item.slice(0, PAINT_LIMITS.text));
    if (!Array.isArray(item) || typeof item[0] !== 'string') return null;
    const tag = item[0];
    if (!allowedTag(tag, inSvg)) return null;
    const svg = inSvg || tag === 'svg';
    const element = svg ? doc.createElementNS(SVG_NS, tag) : doc.createElement(tag);
    applyAttributes(element, item[1], svg);
    if (tag === 'button') element.setAttribute('type', 'button');
    if (Array.isArray(item[2])) {
      for (const child of item[2] as unknown[]) {
        const built = build(child, depth + 1, svg);
        if (built) element.append(built);
        if (budget < 0) return null;
      }
    }
    return element;
  };
  const root = build(node, 0, false);
  return root instanceof Element && budget >= 0 ? root : null;
}
