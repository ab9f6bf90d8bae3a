// The object service's cards, drawn with DOM calls into any element (no markup from strings): the compact card,
// the larger card (medium and full) and the error chip.
import { NOT_FOUND_CODE, type ResolvedObject } from '../../api/decoders/objects';
import type { ObjectViewMode } from '../../api/decoders/objectReference';
import { compactObjectModel, mediumObjectModel, objectInitial, type CompactObjectModel } from './objectModels';
import { copyObjectText, objectImageOf, objectLinkOf, openObjectLink } from './objectLinks';
import { OBJECT_TEXTS as T } from './texts';

const COPIED_MS = 3000;

function node<K extends keyof HTMLElementTagNameMap>(
  tag: K,
  className: string,
  text?: string,
): HTMLElementTagNameMap[K] {
  const element = document.createElement(tag);
  element.className = className;
  if (text !== undefined) element.textContent = text;
  return element;
}

export function errorChip(reason: string): HTMLElement {
  const chip = node('span', 'qz-object-error');
  chip.title = reason;
  chip.setAttribute('role', 'note');
  chip.setAttribute('aria-label', `${T.errorChip}: ${reason}`);
  chip.append(node('span', 'qz-object-error__mark', '!'), node('span', 'qz-object-error__text', T.errorChip));
  return chip;
}

const SVG = 'http://www.w3.org/2000/svg';
const ICONS = {
  copy: ['M9 9h10v10H9z', 'M5 15V5h10'],
  copied: ['M5 12l5 5 9-10'],
  open: ['M14 5h5v5', 'M19 5l-8 8', 'M17 14v5H5V7h5'],
} as const;

/** A small stroked icon (our own shapes, no markup from strings). */
function icon(name: keyof typeof ICONS): SVGSVGElement {
  const svg = document.createElementNS(SVG, 'svg');
  svg.setAttribute('viewBox', '0 0 24 24');
  svg.setAttribute('width', '14');
  svg.setAttribute('height', '14');
  svg.setAttribute('aria-hidden', 'true');
  svg.setAttribute('fill', 'none');
  svg.setAttribute('stroke', 'currentColor');
  svg.setAttribute('stroke-width', '2');
  svg.setAttribute('stroke-linecap', 'round');
  svg.setAttribute('stroke-linejoin', 'round');
  for (const d of ICONS[name]) {
    const path = document.createElementNS(SVG, 'path');
    path.setAttribute('d', d);
    svg.append(path);
  }
  return svg;
}

function copyButton(reference: string): HTMLButtonElement {
  const button = node('button', 'qz-object-card__copy');
  button.append(icon('copy'));
  button.type = 'button';
  button.title = T.copyUuid;
  button.setAttribute('aria-label', T.copyUuid);
  button.addEventListener('click', (event) => {
    event.stopPropagation();
    event.preventDefault();
    void copyObjectText(reference).then((done) => {
      if (!done) return;
      button.replaceChildren(icon('copied'));
      button.title = T.copied;
      button.setAttribute('aria-label', T.copied);
      button.disabled = true;
      window.setTimeout(() => {
        button.replaceChildren(icon('copy'));
        button.title = T.copyUuid;
        button.setAttribute('aria-label', T.copyUuid);
        button.disabled = false;
      }, COPIED_MS);
    });
  });
  return button;
}

function linkButton(url: string): HTMLButtonElement | null {
  if (!objectLinkOf(url)) return null;
  const button = node('button', 'qz-object-card__link');
  button.append(icon('open'));
  button.type = 'button';
  button.title = T.openLink;
  button.setAttribute('aria-label', T.openLink);
  button.addEventListener('click', (event) => {
    event.stopPropagation();
    openObjectLink(url);
  });
  return button;
}

function fieldList(model: CompactObjectModel): HTMLElement | null {
  if (model.fields.length === 0) return null;
  const list = node('dl', 'qz-object-card__fields');
  for (const field of model.fields) {
    const row = node('div', 'qz-object-card__field');
    row.append(node('dt', 'qz-object-card__key', field.key), node('dd', 'qz-object-card__value', field.value));
    list.append(row);
  }
  return list;
}

function visual(model: CompactObjectModel, size: number, withInitial: boolean): HTMLElement | null {
  const image = model.showAvatar ? objectImageOf(model.image) : '';
  if (image) {
    const img = node('img', 'qz-object-card__image');
    img.src = image;
    img.alt = '';
    img.width = size;
    img.height = size;
    img.loading = 'lazy';
    return img;
  }
  if (!withInitial) return null;
  const badge = node('span', 'qz-object-card__initial', objectInitial(model.title));
  badge.setAttribute('aria-hidden', 'true');
  return badge;
}

function footer(model: CompactObjectModel, withLink: boolean): HTMLElement {
  const row = node('div', 'qz-object-card__footer');
  row.append(node('span', 'qz-object-card__type', model.typeTitle));
  if (model.price) row.append(node('span', 'qz-object-card__price', `${model.price} ${T.currency}`));
  const link = withLink && model.url ? linkButton(model.url) : null;
  if (link) row.append(link);
  return row;
}

function card(object: ResolvedObject, model: CompactObjectModel, large: boolean): HTMLElement {
  const root = node('div', large ? 'qz-object-card qz-object-card--large' : 'qz-object-card qz-object-card--compact');
  root.setAttribute('data-qz-object-card', large ? 'large' : 'compact');
  if (model.color) {
    root.style.borderLeftColor = model.color;
    if (root.style.borderLeftColor) root.classList.add('qz-object-card--colored');
  }
  const image = visual(model, large ? 86 : 52, !large);
  const body = node('div', 'qz-object-card__body');
  const head = node('div', 'qz-object-card__head');
  head.append(node('span', 'qz-object-card__title', model.title), copyButton(object.uuid));
  body.append(head);
  if (model.subtitle) body.append(node('div', 'qz-object-card__subtitle', model.subtitle));
  body.append(footer(model, !large));
  const fields = fieldList(model);
  if (fields) body.append(fields);
  if (image) root.append(image);
  root.append(body);
  return root;
}

/** An object's error in our words where it is a machine code (not found), else the backend's text. */
export function objectErrorText(object: ResolvedObject): string {
  if (object.error?.err_code === NOT_FOUND_CODE) return T.notFound;
  return object.error?.err ?? '';
}

/** The card of a cached object in the mode asked for; objects with an error give the error chip. */
export function objectCard(object: ResolvedObject | undefined, mode: ObjectViewMode): HTMLElement {
  if (!object) return errorChip(T.notFound);
  if (object.error?.err) return errorChip(objectErrorText(object));
  if (mode === 'compact') return card(object, compactObjectModel(object), false);
  return card(object, mediumObjectModel(object), true);
}
