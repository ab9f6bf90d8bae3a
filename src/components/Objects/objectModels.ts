// Display models of a resolved object: the basics (title, text, image, url, colour, price), the compact card's
// model and the larger card's model. Images and urls come out as written; the cards check them before use.
import type { ResolvedObject } from '../../api/decoders/objects';
import { asRecord, objectOrEmpty, type AnyRecord } from '../../lib/object';
import { OBJECT_TEXTS as T } from './texts';

export interface ObjectField {
  key: string;
  value: string;
}

export interface CompactObjectModel {
  title: string;
  subtitle: string;
  image: string;
  showAvatar: boolean;
  typeTitle: string;
  fields: ObjectField[];
  url: string;
  color: string;
  price: string;
}

export type MediumObjectModel = CompactObjectModel;

/** Nothing is '', a text itself, a number its decimal text, a flag "true"/"false", anything else its JSON. */
export function valueText(value: unknown): string {
  if (value === null || value === undefined) return '';
  if (typeof value === 'string') return value;
  if (typeof value === 'number' || typeof value === 'boolean') return String(value);
  try {
    return JSON.stringify(value) ?? '';
  } catch {
    return '';
  }
}

const has = (record: AnyRecord, key: string): boolean => Object.hasOwn(record, key) && record[key] != null;

function firstPresent(pairs: [AnyRecord, string][]): unknown {
  for (const [record, key] of pairs) if (has(record, key)) return record[key];
  return undefined;
}

const IMAGE_KEYS = ['small', 'compact', 'medium', 'tiny', 'url', 'large'];

function imageText(value: unknown): string {
  if (typeof value === 'string') return value;
  const entry: unknown = Array.isArray(value) ? (value as unknown[])[0] : value;
  if (typeof entry === 'string') return entry;
  const record = asRecord(entry);
  if (!record) return '';
  for (const key of IMAGE_KEYS) if (typeof record[key] === 'string' && record[key]) return record[key];
  return typeof record.path === 'string' ? record.path : typeof record.name === 'string' ? record.name : '';
}

interface Basics {
  title: string;
  text: string;
  image: string;
  avatarHidden: boolean;
  url: string;
  color: string;
  price: string;
}

function priceText(value: unknown): string {
  return typeof value === 'string' || (typeof value === 'number' && Number.isFinite(value)) ? String(value) : '';
}

function basicsOf(object: ResolvedObject): Basics {
  const data = object.data;
  const primary = objectOrEmpty(data._primary);
  const avatarHidden = Object.hasOwn(primary, 'image') && primary.image === null;
  const image = avatarHidden
    ? ''
    : imageText(
        firstPresent([
          [primary, 'image'],
          [data, 'image'],
          [data, 'avatar'],
          [data, 'avatar_url'],
          [data, 'profile_photo_path'],
        ]),
      );
  return {
    title: valueText(
      firstPresent([
        [primary, 'title'],
        [data, 'name'],
        [data, 'title'],
        [data, 'id'],
      ]),
    ),
    text: valueText(
      firstPresent([
        [primary, 'text'],
        [data, 'text'],
        [data, 'description'],
        [data, 'comment'],
      ]),
    ),
    image,
    avatarHidden,
    url: valueText(
      firstPresent([
        [primary, 'url'],
        [data, 'url'],
      ]),
    ),
    color: valueText(
      firstPresent([
        [primary, 'color'],
        [data, 'color'],
      ]),
    ),
    price: priceText(
      firstPresent([
        [primary, 'price'],
        [data, 'price'],
      ]),
    ),
  };
}

function typeTitleOf(object: ResolvedObject): string {
  return object.type.title || object.type.code || object.type_code;
}

function namesAt(record: unknown): string[] {
  const fields = asRecord(record)?.fields;
  return Array.isArray(fields) ? fields.filter((name): name is string => typeof name === 'string') : [];
}

/** The data field that the view names under `key`, as text. */
function namedField(object: ResolvedObject, key: string): string {
  const name = object.view[key];
  return typeof name === 'string' && name ? valueText(object.data[name]) : '';
}

const COMPACT_SKIPPED = new Set(['name', 'title', 'description', 'text', 'id', 'price']);

function compactFields(object: ResolvedObject): ObjectField[] {
  const lists = [namesAt(object.view), namesAt(object.view_raw.compact), namesAt(object.view_raw.medium)];
  const names = lists.find((list) => list.length > 0) ?? [];
  const seen = new Set<string>();
  const fields: ObjectField[] = [];
  for (const name of names) {
    if (!name || seen.has(name) || COMPACT_SKIPPED.has(name.toLowerCase())) continue;
    seen.add(name);
    const value = valueText(object.data[name]);
    if (value) fields.push({ key: name, value });
    if (fields.length === 3) break;
  }
  return fields;
}

export function compactObjectModel(object: ResolvedObject): CompactObjectModel {
  const basics = basicsOf(object);
  return {
    title: basics.title || T.untitled,
    subtitle: basics.text,
    image: basics.image,
    showAvatar: !basics.avatarHidden,
    typeTitle: typeTitleOf(object),
    fields: compactFields(object),
    url: basics.url || namedField(object, 'url'),
    color: basics.color || namedField(object, 'color'),
    price: basics.price || namedField(object, 'price'),
  };
}

export function mediumObjectModel(object: ResolvedObject): MediumObjectModel {
  const basics = basicsOf(object);
  const fields = namesAt(object.view)
    .filter((name) => name !== 'price')
    .flatMap((name) => {
      const value = valueText(object.data[name]);
      return value ? [{ key: name, value }] : [];
    });
  return {
    title: basics.title || namedField(object, 'title') || T.untitled,
    subtitle: namedField(object, 'subtitle') || basics.text,
    image: basics.image || namedField(object, 'image'),
    showAvatar: !basics.avatarHidden,
    typeTitle: typeTitleOf(object),
    fields,
    url: basics.url || namedField(object, 'url'),
    color: basics.color || namedField(object, 'color'),
    price: basics.price || namedField(object, 'price'),
  };
}

/** The first character of the trimmed title, upper-cased, else "•". */
export function objectInitial(title: string): string {
  const first = [...title.trim()][0];
  return first ? first.toUpperCase() : '•';
}
