// Rendering a cached object into a page element, and making the element a drag source.
import type { ResolvedObject } from '../../api/decoders/objects';
import { normalizeObjectViewMode } from '../../api/decoders/objectReference';
import { errorChip, objectCard } from './objectCards';
import { endObjectDrag, startObjectDrag, writeDragData } from './objectDrag';
import { cachedObject, objectConfig, putResolved } from './objectStore';
import { renderObjectTemplate } from './objectTemplates';
import { OBJECT_TEXTS as T } from './texts';

const draggable = new WeakSet<Element>();

export function bindDomObjectDraggable(element: HTMLElement, reference: string): void {
  if (draggable.has(element)) return;
  draggable.add(element);
  element.draggable = true;
  element.addEventListener('dragstart', (event) => {
    const object = cachedObject(element.getAttribute('data-qz-object-uuid') || reference);
    if (!object) return;
    const payload = {
      type_code: object.type_code,
      uuid: object.uuid,
      token: object.token,
      view_mode: object.view_mode,
    };
    writeDragData(event.dataTransfer, payload);
    startObjectDrag(payload, element);
  });
  element.addEventListener('dragend', () => endObjectDrag());
}

function drawInto(element: HTMLElement, object: ResolvedObject | undefined, mode: string): void {
  const viewMode = normalizeObjectViewMode(mode || object?.view_mode || objectConfig().defaultViewMode);
  if (object && !object.error?.err && object.view.type === 'template') {
    const place = element.getAttribute('data-qz-object-place') || 'inline';
    void renderObjectTemplate(element, object, {
      viewMode,
      place,
      onError: (text) => element.replaceChildren(errorChip(text || T.cannotShow)),
    });
    return;
  }
  element.replaceChildren(objectCard(object, viewMode));
}

export function renderDomObject(element: HTMLElement, reference: string, viewMode?: string): void {
  const key = reference.trim();
  element.setAttribute('data-qz-object-no-scan', '1');
  element.setAttribute('data-qz-object-uuid', key);
  element.classList.add('qz-object-host');
  bindDomObjectDraggable(element, key);
  drawInto(element, cachedObject(key), viewMode ?? element.getAttribute('data-qz-object-view') ?? '');
}

export function renderResolvedInto(element: HTMLElement, value: unknown, viewMode?: string): void {
  const object = putResolved(value);
  if (object) renderDomObject(element, object.uuid, viewMode);
}

export function renderResolvedToElement(
  value: unknown,
  viewMode?: string,
  options: { tag?: string; className?: string } = {},
): HTMLElement {
  const element = document.createElement(
    /^[a-z][a-z0-9-]*$/i.test(options.tag ?? '') ? (options.tag as string) : 'div',
  );
  if (options.className) element.className = options.className;
  renderResolvedInto(element, value, viewMode);
  return element;
}
