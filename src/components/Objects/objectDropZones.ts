// Drop zones: page elements marked `data-qz-object-drop` that accept dragged objects of chosen types. A zone is
// highlighted while an accepted object is dragged from outside it; a drop renders the object into the zone's
// slot, or, on a receive-only zone, only fires "qz-object-drop".
import type { ObjectDragPayload } from '../../api/decoders/objects';
import { normalizeObjectViewMode } from '../../api/decoders/objectReference';
import { readDroppedObject, subscribeDrag, type DragState } from './objectDrag';
import { renderDomObject } from './objectRender';
import { objectConfig, resolveObjects } from './objectStore';

const bound = new WeakSet<Element>();
const ACTIVE = ['qz-drop-active', 'border-primary/70', 'bg-primary/5'];
const OVER = ['qz-drop-over', 'bg-primary/10', 'backdrop-blur-sm'];

const listOf = (value: string | null): string[] =>
  (value ?? '')
    .split(',')
    .map((item) => item.trim().toUpperCase())
    .filter(Boolean);

export function zoneAccepts(zone: Element, typeCode: string): boolean {
  const type = typeCode.toUpperCase();
  if (listOf(zone.getAttribute('data-qz-object-deny')).includes(type)) return false;
  const accept = listOf(zone.getAttribute('data-qz-object-accept'));
  return accept.length === 0 || accept.includes('*') || accept.includes(type);
}

const isCustom = (zone: Element) => zone.getAttribute('data-qz-object-custom') === 'true';
const receiveOnly = (zone: Element) =>
  zone.getAttribute('data-qz-object-no-render') === 'true' ||
  zone.getAttribute('data-qz-object-chat-composer') === 'true';

function setHint(zone: HTMLElement, payload: ObjectDragPayload | null): void {
  const slot = zone.querySelector<HTMLElement>('[data-qz-object-hint-slot]');
  if (!slot) return;
  const hint = payload
    ? zone.getAttribute(`data-qz-object-hint-${payload.type_code.toLowerCase()}`) ||
      zone.getAttribute('data-qz-object-hint') ||
      ''
    : '';
  slot.textContent = hint;
  slot.hidden = hint === '';
}

function clearOver(zone: HTMLElement): void {
  zone.removeAttribute('data-qz-object-over');
  if (!isCustom(zone)) zone.classList.remove(...OVER);
}

function clearZone(zone: HTMLElement): void {
  zone.removeAttribute('data-qz-object-highlight');
  clearOver(zone);
  if (!isCustom(zone)) {
    zone.classList.remove(...ACTIVE);
    if (zone.dataset.qzObjectAddedDashed === '1') zone.classList.remove('border-dashed');
    delete zone.dataset.qzObjectAddedDashed;
  }
  setHint(zone, null);
}

function highlight(zone: HTMLElement, payload: ObjectDragPayload): void {
  zone.setAttribute('data-qz-object-highlight', 'true');
  if (!isCustom(zone)) {
    zone.classList.add(...ACTIVE);
    if (!zone.classList.contains('border-dashed')) {
      zone.classList.add('border-dashed');
      zone.dataset.qzObjectAddedDashed = '1';
    }
  }
  setHint(zone, payload);
}

function onDragState(zone: HTMLElement, drag: DragState): void {
  const { payload, source } = drag;
  if (payload && zoneAccepts(zone, payload.type_code) && !(source && zone.contains(source))) highlight(zone, payload);
  else clearZone(zone);
}

async function drop(zone: HTMLElement, payload: ObjectDragPayload): Promise<void> {
  const slot = zone.querySelector<HTMLElement>('[data-qz-object-slot]') ?? zone;
  const mode = normalizeObjectViewMode(zone.getAttribute('data-qz-object-view') || objectConfig().defaultViewMode);
  const silent = receiveOnly(zone);
  if (!silent) {
    slot.setAttribute('data-qz-object', payload.uuid);
    slot.setAttribute('data-qz-object-view', mode);
  }
  clearZone(zone);
  await resolveObjects([payload.uuid], mode).catch(() => undefined);
  if (silent) {
    const detail = { payload, uuid: payload.uuid, object_ref: payload.uuid, viewMode: mode, reason: 'drop' };
    zone.dispatchEvent(new CustomEvent('qz-object-drop', { detail, bubbles: false, cancelable: false }));
  } else renderDomObject(slot, payload.uuid, mode);
}

export function bindDropZone(zone: HTMLElement): void {
  if (bound.has(zone)) return;
  bound.add(zone);
  // A zone that left the page stops listening at the next drag change.
  let stop: (() => void) | null = null;
  stop = subscribeDrag((drag) => {
    if (!zone.isConnected && stop) stop();
    else onDragState(zone, drag);
  });
  zone.addEventListener('dragover', (event) => {
    const payload = readDroppedObject(event.dataTransfer);
    if (!payload || !zoneAccepts(zone, payload.type_code)) return;
    event.preventDefault();
    if (event.dataTransfer) event.dataTransfer.dropEffect = 'move';
    highlight(zone, payload);
    zone.setAttribute('data-qz-object-over', 'true');
    if (!isCustom(zone)) zone.classList.add(...OVER);
  });
  zone.addEventListener('dragleave', (event) => {
    if (event.relatedTarget instanceof Node && zone.contains(event.relatedTarget)) return;
    if (readDroppedObject(null)) clearOver(zone);
    else clearZone(zone);
  });
  zone.addEventListener('drop', (event) => {
    const payload = readDroppedObject(event.dataTransfer);
    if (!payload || !zoneAccepts(zone, payload.type_code)) return;
    event.preventDefault();
    void drop(zone, payload);
  });
  const named = zone.getAttribute('data-qz-object');
  if (named && !receiveOnly(zone)) {
    void resolveObjects([named])
      .catch(() => undefined)
      .then(() => renderDomObject(zone, named));
  }
}
