// Dragging objects: the drag state (the payload and its source element), shared with the application's other
// windows over a broadcast channel, and reading a dropped object from the drop's data. Messages of other windows
// and drop data are decoded before use; a page's own messages are ignored.
import {
  dragAnnouncementOf,
  dragPayloadOf,
  dragPayloadOfReference,
  type ObjectDragPayload,
} from '../../api/decoders/objects';

export const DRAG_TYPE = 'application/x-qz-object';
export const DRAG_TEXT_PREFIX = 'QZOBJECT:';
const CHANNEL = 'qz-object-dnd';

export interface DragState {
  payload: ObjectDragPayload | null;
  source: Element | null;
}

type DragListener = (state: DragState) => void;

const listeners = new Set<DragListener>();
let state: DragState = { payload: null, source: null };
let channel: BroadcastChannel | null | undefined;

/** This page's id for the channel: its time in base 36, a hyphen and random base-36 characters. */
export const PAGE_ORIGIN_ID = `${Date.now().toString(36)}-${Math.random().toString(36).slice(2, 10)}`;

function setState(next: DragState): void {
  state = next;
  for (const listener of [...listeners]) listener(state);
}

function openChannel(): BroadcastChannel | null {
  if (channel !== undefined) return channel;
  channel = null;
  if (typeof BroadcastChannel === 'undefined') return channel;
  try {
    channel = new BroadcastChannel(CHANNEL);
    channel.addEventListener('message', (event: MessageEvent) => {
      const message = dragAnnouncementOf(event.data);
      if (!message || message.originId === PAGE_ORIGIN_ID) return;
      if (message.type === 'start') setState({ payload: message.payload, source: null });
      else setState({ payload: null, source: null });
    });
  } catch {
    channel = null;
  }
  return channel;
}

export function dragState(): DragState {
  return state;
}

export function subscribeDrag(listener: DragListener): () => void {
  openChannel();
  listeners.add(listener);
  listener(state);
  return () => listeners.delete(listener);
}

export function startObjectDrag(payload: ObjectDragPayload, source: Element | null): void {
  setState({ payload, source });
  openChannel()?.postMessage({ type: 'start', payload, originId: PAGE_ORIGIN_ID });
}

export function endObjectDrag(): void {
  setState({ payload: null, source: null });
  openChannel()?.postMessage({ type: 'end', originId: PAGE_ORIGIN_ID });
}

/** Writes the payload into the drag data with the move effect. */
export function writeDragData(data: DataTransfer | null, payload: ObjectDragPayload): void {
  if (!data) return;
  const json = JSON.stringify(payload);
  data.setData(DRAG_TYPE, json);
  data.setData('text/plain', DRAG_TEXT_PREFIX + json);
  data.effectAllowed = 'move';
}

function fromText(text: string): ObjectDragPayload | null {
  try {
    const payload = dragPayloadOf(JSON.parse(text));
    if (payload) return payload;
  } catch {
    // Not JSON: tried as a reference below.
  }
  return dragPayloadOfReference(text);
}

/** The object being dropped: the drag state, else the drop's data; null when there is none. */
export function readDroppedObject(data: DataTransfer | null): ObjectDragPayload | null {
  if (state.payload) return state.payload;
  if (!data) return null;
  const json = safeGet(data, DRAG_TYPE);
  if (json) {
    const payload = fromText(json);
    if (payload) return payload;
  }
  const text = safeGet(data, 'text/plain').trim();
  if (text.startsWith(DRAG_TEXT_PREFIX)) return fromText(text.slice(DRAG_TEXT_PREFIX.length));
  if (text.startsWith('@OBJECT:')) return dragPayloadOfReference(text);
  console.debug('[DeZavuObjectService] no object in the drop', [...(data.types ?? [])]);
  return null;
}

function safeGet(data: DataTransfer, type: string): string {
  try {
    return data.getData(type) ?? '';
  } catch {
    return '';
  }
}
