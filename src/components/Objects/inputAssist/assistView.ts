// The assistant's page-level layer: the chips popover (references written in a field, or the directory's search
// results) and the caret tooltip. Drawn with DOM calls; every text is a text node.
import type { DirectoryGroup, DirectoryItem } from '../../../api/decoders/objects';
import { renderDomObject } from '../objectRender';
import { resolveObjects } from '../objectStore';
import { OBJECT_TEXTS as T } from '../texts';
import type { ObjectChip } from './caretToken';

const LAYER_ID = 'qz-object-input-popover-root';
const IMAGE_TYPES = new Set(['BLOG_ARTICLE', 'PROJECT', 'USER']);

export type Directory =
  | { mode: 'idle' }
  | { mode: 'search-loading'; kind: 'types' | 'objects' }
  | { mode: 'search-results'; kind: 'types'; groups: DirectoryGroup[] }
  | { mode: 'search-results'; kind: 'objects'; items: DirectoryItem[] };

export interface PopoverModel {
  collapsed: boolean;
  chips: ObjectChip[];
  directory: Directory;
  onToggle: () => void;
  onClose: () => void;
  onType: (typeCode: string) => void;
  onObject: (uuid: string) => void;
  onRemove: (chip: ObjectChip) => void;
  onEdit: (chip: ObjectChip) => void;
}

function layer(): HTMLElement {
  let root = document.getElementById(LAYER_ID);
  if (!root) {
    root = document.createElement('div');
    root.id = LAYER_ID;
    root.setAttribute('data-qz-object-no-scan', '1');
    document.body.append(root);
  }
  return root;
}

function el<K extends keyof HTMLElementTagNameMap>(tag: K, className: string, text?: string): HTMLElementTagNameMap[K] {
  const element = document.createElement(tag);
  element.className = className;
  if (text !== undefined) element.textContent = text;
  return element;
}

function button(className: string, text: string, label: string, onPress: () => void): HTMLButtonElement {
  const element = el('button', className, text);
  element.type = 'button';
  element.setAttribute('aria-label', label);
  // The field keeps the focus: the press acts without taking it.
  element.addEventListener('mousedown', (event) => event.preventDefault());
  element.addEventListener('click', onPress);
  return element;
}

function chipRow(chip: ObjectChip, model: PopoverModel): HTMLElement {
  const row = el('div', 'qz-object-assist__chip');
  if (!chip.isValid) {
    row.append(el('span', 'qz-object-assist__invalid', chip.marker));
  } else {
    const view = el('span', 'qz-object-assist__view');
    view.setAttribute('data-qz-object-view', 'compact');
    row.append(view);
    void resolveObjects([chip.uuid], 'compact')
      .catch(() => undefined)
      .then(() => renderDomObject(view, chip.uuid, 'compact'));
    row.append(button('qz-object-assist__icon', T.edit, T.editChip, () => model.onEdit(chip)));
  }
  row.append(button('qz-object-assist__icon', T.close, T.removeChip, () => model.onRemove(chip)));
  return row;
}

function directoryPanel(directory: Directory, model: PopoverModel): HTMLElement {
  const panel = el('div', 'qz-object-assist__directory');
  if (directory.mode === 'search-loading') {
    const note = el(
      'div',
      'qz-object-assist__loading',
      directory.kind === 'types' ? T.searchingTypes : T.searchingObjects,
    );
    note.setAttribute('role', 'status');
    note.prepend(el('span', 'qz-object-assist__spinner'));
    panel.append(note);
  } else if (directory.mode === 'search-results' && directory.kind === 'types') {
    for (const group of directory.groups) {
      panel.append(el('div', 'qz-object-assist__group', group.title));
      for (const type of group.items) {
        const choice = button('qz-object-assist__item', '', type.title, () => model.onType(type.type_code));
        choice.append(
          el('span', 'qz-object-assist__title', type.title),
          el('span', 'qz-object-assist__badge', type.type_code),
        );
        if (type.description) choice.append(el('span', 'qz-object-assist__description', type.description));
        panel.append(choice);
      }
    }
  } else if (directory.mode === 'search-results') {
    const tiles = IMAGE_TYPES.has(directory.items[0]?.type_code ?? '');
    for (const item of directory.items) {
      const title = item.title || T.unknownItem;
      const choice = button('qz-object-assist__item', '', title, () => model.onObject(item.uuid));
      if (tiles) choice.append(el('span', 'qz-object-assist__tile', '▣'));
      else if (item.icon) choice.append(el('span', 'qz-object-assist__dot'));
      choice.append(el('span', 'qz-object-assist__title', title));
      for (const [text, kind] of [
        [item.subtitle, 'subtitle'],
        [item.path, 'path'],
        [item.description, 'description'],
      ] as const) {
        if (text) choice.append(el('span', `qz-object-assist__${kind}`, text));
      }
      panel.append(choice);
    }
  }
  return panel;
}

function place(box: HTMLElement, field: Element): void {
  const rect = field.getBoundingClientRect();
  const width = Math.min(360, window.innerWidth - 16);
  const below = window.innerHeight - rect.bottom;
  const downward = below >= 220 || below > rect.top;
  box.style.left = `${Math.max(8, Math.min(rect.left, window.innerWidth - width - 8))}px`;
  box.style.maxWidth = `${width}px`;
  box.style.top = downward ? `${rect.bottom + 4}px` : '';
  box.style.bottom = downward ? '' : `${window.innerHeight - rect.top + 4}px`;
}

/** Draws (or redraws) the popover of one field; answers its element. */
export function drawPopover(existing: HTMLElement | null, field: Element, model: PopoverModel): HTMLElement {
  const box = existing ?? el('div', 'qz-object-assist qz-object-assist--popover');
  box.setAttribute('role', 'dialog');
  box.setAttribute('aria-label', T.chipsLabel);
  const valid = model.chips.filter((chip) => chip.isValid).length;
  const count = valid > 0 ? ` (${valid})` : '';
  const head = el('div', 'qz-object-assist__head');
  head.append(
    button('qz-object-assist__toggle', (model.collapsed ? T.showObjects : T.collapse) + count, '', model.onToggle),
  );
  head.lastElementChild?.removeAttribute('aria-label');
  if (model.collapsed) head.append(button('qz-object-assist__icon', T.close, T.closePopover, model.onClose));
  box.replaceChildren(head);
  box.classList.toggle('qz-object-assist--collapsed', model.collapsed);
  if (!model.collapsed) {
    const body = el('div', 'qz-object-assist__body');
    if (model.directory.mode === 'idle') body.append(...model.chips.map((chip) => chipRow(chip, model)));
    else body.append(directoryPanel(model.directory, model));
    box.append(body);
  }
  if (!box.isConnected) layer().append(box);
  place(box, field);
  return box;
}

/** The caret tooltip: the "@OBJECT" button, or a spinner while a search waits. */
export function drawTooltip(
  existing: HTMLElement | null,
  at: { left: number; top: number },
  content: 'button' | 'spinner',
  onPress: () => void,
): HTMLElement {
  const box = existing ?? el('div', 'qz-object-assist qz-object-assist--tooltip');
  if (content === 'button')
    box.replaceChildren(button('qz-object-assist__start', T.objectButton, T.objectButton, onPress));
  else {
    const spinner = el('span', 'qz-object-assist__spinner');
    spinner.setAttribute('role', 'status');
    spinner.setAttribute('aria-label', T.searchingObjects);
    box.replaceChildren(spinner);
  }
  box.style.left = `${at.left + 4}px`;
  box.style.top = `${at.top}px`;
  if (!box.isConnected) layer().append(box);
  return box;
}

/** The caret's place in the page, measured with a hidden copy of the field's text and style. */
export function caretPoint(
  field: HTMLInputElement | HTMLTextAreaElement,
  caret: number,
): { left: number; top: number } {
  const rect = field.getBoundingClientRect();
  const mirror = document.createElement('div');
  const style = window.getComputedStyle(field);
  for (const key of ['font', 'letterSpacing', 'padding', 'border', 'boxSizing', 'lineHeight', 'width'] as const) {
    mirror.style[key] = style[key];
  }
  mirror.style.position = 'fixed';
  mirror.style.visibility = 'hidden';
  mirror.style.whiteSpace = field instanceof HTMLTextAreaElement ? 'pre-wrap' : 'pre';
  mirror.style.left = `${rect.left}px`;
  mirror.style.top = `${rect.top}px`;
  mirror.textContent = field.value.slice(0, caret);
  const mark = document.createElement('span');
  mark.textContent = '\u200b';
  mirror.append(mark);
  document.body.append(mirror);
  const point = mark.getBoundingClientRect();
  mirror.remove();
  return {
    left: Math.min(point.left - field.scrollLeft, rect.right - 8),
    top: Math.min(point.top - field.scrollTop, rect.bottom - 4),
  };
}
