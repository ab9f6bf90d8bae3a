// The pills' colours and the type-ahead's suggestions over a catalogue.
import type { CustomerPill } from '../../api/decoders/customerBlocks';

/** Colour code → background and text (the border is the background). */
export const PILL_COLORS: ReadonlyMap<string, { background: string; color: string }> = new Map([
  ['blue', { background: '#CDE6FF', color: '#0A45A3' }],
  ['yellow', { background: '#FFF199', color: '#664B00' }],
  ['red', { background: '#FFCCD5', color: '#8A001F' }],
  ['volcano', { background: '#FFC1A6', color: '#7C1A00' }],
  ['purple', { background: '#E5C8FF', color: '#2A0A6B' }],
  ['orange', { background: '#FFD8A3', color: '#7A3900' }],
  ['magenta', { background: '#FFC2D9', color: '#7A004F' }],
  ['lime', { background: '#EEFF87', color: '#2E5C00' }],
  ['green', { background: '#C7F3A2', color: '#0E4A00' }],
  ['gold', { background: '#FFE08A', color: '#6E3E00' }],
  ['geek_blue', { background: '#C3D4FF', color: '#0A187A' }],
  ['cyan', { background: '#9EF0E1', color: '#004D54' }],
  ['teal', { background: '#F2E2C9', color: '#4A2E0A' }],
  ['rose', { background: '#D3F8E2', color: '#104D31' }],
  ['slate', { background: '#E6E0DA', color: '#3B332B' }],
]);

export function pillStyle(color: string): { background: string; borderColor: string; color: string } {
  const known = PILL_COLORS.get(color);
  if (!known) return { background: '#f8fcff', borderColor: '#e6eef5', color: '#151515' };
  return { background: known.background, borderColor: known.background, color: known.color };
}

const key = (name: string) => name.trim().toLowerCase();

/** Catalogue entries the person lacks (by trimmed name, any case) that contain the typed text (any case). */
export function pillSuggestions(catalogue: CustomerPill[], own: CustomerPill[], typed: string): CustomerPill[] {
  const taken = new Set(own.map((item) => key(item.name)));
  const needle = key(typed);
  return catalogue.filter((entry) => !taken.has(key(entry.name)) && key(entry.name).includes(needle));
}

export function hasPillNamed(items: CustomerPill[], name: string): boolean {
  return items.some((item) => key(item.name) === key(name));
}

export function findPillNamed(items: CustomerPill[], name: string): CustomerPill | undefined {
  return items.find((item) => key(item.name) === key(name));
}
