// Readers of a field node's settings: texts, flags, numbers, the input's `attrs` list and the option lists of
// the select and the radio group.
import { apiOrigins } from '../../../../api/session';
import { resolveApiUrl } from '../../../../platform/runtime/chatRuntime';
import type { QzSelectApiConfig } from '../../../ui';
import type { QzRadioOption } from './QzRadioGroup';

export type Settings = Record<string, unknown>;

const isRecord = (value: unknown): value is Settings =>
  typeof value === 'object' && value !== null && !Array.isArray(value);

export const settingsOf = (node: { props?: unknown }): Settings => (isRecord(node.props) ? node.props : {});

/** The first value that is present (not undefined or null). */
export function firstOf(...values: unknown[]): unknown {
  return values.find((value) => value !== undefined && value !== null);
}

export const textOr = (value: unknown): string | undefined =>
  typeof value === 'string' ? value : typeof value === 'number' ? String(value) : undefined;

/** A flag given as a boolean, a number or a text (true, 1, yes, on / false, 0, no, off). */
export function readFlag(value: unknown): boolean {
  if (typeof value === 'boolean') return value;
  if (typeof value === 'number') return value !== 0;
  if (typeof value === 'string') {
    const text = value.trim().toLowerCase();
    if (['true', '1', 'yes', 'on'].includes(text)) return true;
    if (['false', '0', 'no', 'off', ''].includes(text)) return false;
  }
  return Boolean(value);
}

/** A finite number (also from a numeric text), or undefined. */
export function finiteNumber(value: unknown): number | undefined {
  const number = typeof value === 'string' && value.trim() ? Number(value) : value;
  return typeof number === 'number' && Number.isFinite(number) ? number : undefined;
}

/** The caption: `label`, else `title`. */
export const captionOf = (settings: Settings) => firstOf(settings.label, settings.title);

// Keyed by the document's attribute names: a Map, so that names like __proto__ find nothing.
const ATTR_NAMES: ReadonlyMap<string, string> = new Map(
  Object.entries({
    type: 'type',
    inputmode: 'inputMode',
    'input-mode': 'inputMode',
    autocomplete: 'autoComplete',
    'auto-complete': 'autoComplete',
    min: 'min',
    max: 'max',
    step: 'step',
    minlength: 'minLength',
    'min-length': 'minLength',
    maxlength: 'maxLength',
    'max-length': 'maxLength',
    pattern: 'pattern',
  }),
);

/** The input settings found in `attrs` (a list of {name, value}), keyed by their property names. */
export function inputAttrs(attrs: unknown): Settings {
  const found: Settings = Object.create(null) as Settings;
  if (!Array.isArray(attrs)) return found;
  for (const entry of attrs) {
    if (!isRecord(entry) || typeof entry.name !== 'string') continue;
    const key = ATTR_NAMES.get(entry.name.trim().toLowerCase());
    if (!key || key in found) continue;
    const lengths = key === 'minLength' || key === 'maxLength';
    found[key] = lengths ? (finiteNumber(entry.value) ?? entry.value) : entry.value;
  }
  return found;
}

/** An array, or the array a JSON text holds; null elements dropped; anything else is no list. */
export function listOf(value: unknown): unknown[] | null {
  let list = value;
  if (typeof value === 'string') {
    try {
      list = JSON.parse(value);
    } catch {
      return [];
    }
  }
  return Array.isArray(list) ? list.filter((item) => item !== null) : null;
}

export function radioOptionsOf(settings: Settings): QzRadioOption[] {
  const list = listOf(firstOf(settings.options, settings.items, settings.staticOptions)) ?? [];
  return list.flatMap((item) => {
    if (!isRecord(item)) return [];
    const id = firstOf(item.id, item.value);
    if (typeof id !== 'string' && !(typeof id === 'number' && Number.isFinite(id))) return [];
    const label = textOr(firstOf(item.label, item.text)) ?? String(id);
    return [{ id, label, disabled: item.disabled === true }];
  });
}

/**
 * A document-named address for the select's options: a root-relative path on the API base, or an absolute
 * address on the backend's origin; anything else (another site, "../", other schemes) is refused.
 */
export function backendAddress(value: string, origins: ReadonlySet<string> = apiOrigins()): string | null {
  const text = value.trim();
  if (!text || text.split(/[/?#]/).includes('..')) return null;
  if (text.startsWith('/') && !text.startsWith('//')) return resolveApiUrl(text);
  try {
    const url = new URL(text);
    return /^https?:$/.test(url.protocol) && origins.has(url.origin) ? url.href : null;
  } catch {
    return null;
  }
}

/** The select's remote source, when it names a non-empty `url` on the backend. */
export function selectApiOf(settings: Settings): QzSelectApiConfig | undefined {
  const source = isRecord(settings.apiConfig)
    ? settings.apiConfig
    : isRecord(settings.api)
      ? settings.api
      : typeof settings.url === 'string'
        ? {
            url: settings.url,
            pageParam: settings.pageParam,
            searchParam: settings.searchParam,
            valueParam: settings.valueParam,
          }
        : null;
  if (!source || typeof source.url !== 'string' || !source.url.trim()) return undefined;
  const url = backendAddress(source.url);
  return url ? { ...source, url } : undefined;
}

export function selectOptionsOf(settings: Settings): unknown[] {
  for (const key of ['options', 'staticOptions', 'items', 'optionsJson']) {
    if (settings[key] === undefined || settings[key] === null) continue;
    return listOf(settings[key]) ?? [];
  }
  return [];
}

/** A multiple select value: an array, a JSON array text, or a text split at "|", "," and ";". */
export function selectIdsOf(value: unknown): (string | number)[] {
  let list: unknown = value;
  if (typeof value === 'string') {
    const text = value.trim();
    list = text.split(/[|,;]/);
    if (text.startsWith('[') && text.endsWith(']')) {
      try {
        list = JSON.parse(text);
      } catch {
        // Not JSON after all: the split pieces stand.
      }
    }
  }
  if (!Array.isArray(list)) return [];
  return (list as unknown[]).flatMap((item): (string | number)[] => {
    if (typeof item === 'string') return item.trim() ? [item.trim()] : [];
    if (typeof item === 'boolean') return [String(item)];
    return typeof item === 'number' ? [item] : [];
  });
}

/** A single select value: null for null or blank text, other text trimmed. */
export function selectIdOf(value: unknown): string | number | null {
  if (typeof value === 'string') return value.trim() ? value.trim() : null;
  if (typeof value === 'boolean') return String(value);
  return typeof value === 'number' ? value : null;
}
