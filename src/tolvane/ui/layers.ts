// Stacking of the page's modal layers: a layer that opens takes a z-index above every layer already open, so a
// question asked from a window never opens behind it. Layers mark their root with `data-qz-layer`.

export const LAYER_ATTRIBUTE = 'data-qz-layer';

/** A z-index at least `floor` and above every open layer's. */
export function layerAbove(floor: number): number {
  if (typeof document === 'undefined') return floor;
  let top = floor - 1;
  for (const element of Array.from(document.querySelectorAll(`[${LAYER_ATTRIBUTE}]`))) {
    const z = Number.parseInt((element as HTMLElement).style.zIndex || getComputedStyle(element).zIndex, 10);
    if (Number.isFinite(z) && z > top) top = z;
  }
  return Math.max(floor, top + 2);
}
