// Slot numbers for the rows of a virtual window: a row that stays keeps its slot (and so its elements), a row that
// comes into view takes the slot of one that left, so scrolling updates a few elements instead of creating and
// removing whole rows.
import { useState } from 'react';

/** The slot of every key of the window, from the slots of the window before. */
export function assignSlots(previous: ReadonlyMap<string, number>, keys: readonly string[]): Map<string, number> {
  const next = new Map<string, number>();
  const used = new Set<number>();
  for (const key of keys) {
    const slot = previous.get(key);
    if (slot !== undefined && !next.has(key)) {
      next.set(key, slot);
      used.add(slot);
    }
  }
  const free = [...previous.values()].filter((slot) => !used.has(slot)).sort((a, b) => a - b);
  let fresh = 0;
  for (const key of keys) {
    if (next.has(key)) continue;
    let slot = free.shift();
    if (slot === undefined) {
      while (used.has(fresh)) fresh += 1;
      slot = fresh;
    }
    next.set(key, slot);
    used.add(slot);
  }
  return next;
}

export const SLOT_MOVED_ATTR = 'data-qzchat-slot-moved';

/**
 * A slot that takes another row shows it without the row's transitions (no background fading from the row that
 * left to the one that came) until the pointer comes over it.
 */
export function clearMoved(slot: Element): void {
  if (slot.hasAttribute(SLOT_MOVED_ATTR)) slot.removeAttribute(SLOT_MOVED_ATTR);
}

export interface SlotPool {
  /** The slot number of each key in the window: its place in the children, which never changes. */
  slotOf: (key: string) => number;
  /**
   * The slot's React key: the row key it was made for, so a list that becomes virtual keeps the elements (and the
   * focus) of the rows it showed.
   */
  nameOf: (slot: number) => string;
  /** The slot's ref for the row it holds: a new row in a slot is measured again by the virtualizer. */
  refFor: (key: string) => (node: Element | null) => void;
}

/** The slots of a virtual window of `keys`, kept from render to render. */
export function useSlotPool(keys: readonly string[], measure: (node: Element | null) => void): SlotPool {
  const [state] = useState(() => ({
    slots: new Map<string, number>(),
    names: new Map<number, string>(),
    refs: new Map<string, (node: Element | null) => void>(),
    seen: new WeakSet<Element>(),
  }));
  const slots = assignSlots(state.slots, keys);
  state.slots = slots;
  const names = new Map<number, string>();
  for (const slot of slots.values()) {
    const name = state.names.get(slot);
    if (name !== undefined) names.set(slot, name);
  }
  const taken = new Set(names.values());
  for (const [key, slot] of slots) {
    if (names.has(slot)) continue;
    let name = key;
    for (let n = 1; taken.has(name); n += 1) name = `${key}#${n}`;
    names.set(slot, name);
    taken.add(name);
  }
  state.names = names;
  for (const key of state.refs.keys()) if (!slots.has(key)) state.refs.delete(key);
  return {
    slotOf: (key) => slots.get(key) ?? -1,
    nameOf: (slot) => names.get(slot) ?? String(slot),
    refFor: (key) => {
      let ref = state.refs.get(key);
      if (!ref) {
        ref = (node) => {
          if (node && state.seen.has(node)) node.setAttribute(SLOT_MOVED_ATTR, '');
          else if (node) state.seen.add(node);
          measure(node);
        };
        state.refs.set(key, ref);
      }
      return ref;
    },
  };
}
