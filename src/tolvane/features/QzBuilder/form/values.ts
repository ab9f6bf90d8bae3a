// The value object of a form: value paths, reading and writing at a path, and the passes over the node tree
// (hydration from a record, validation, the saved payload).
import { isReservedKey } from '../../../../lib/dict';
import { asRecord, type AnyRecord } from '../../../../lib/object';
import {
  CONTAINER_TYPES,
  REPEATER_TYPES,
  fieldKindOf,
  isActive,
  nodeName,
  type FieldKind,
  type FormNode,
} from './document';
import { KIND_RULES, isSaved, type FormContext, type KindRules } from './kinds';

export type PathSegment = string | number;
export type ValuePath = readonly PathSegment[];
export type FormValues = AnyRecord;

const isIndex = (segment: PathSegment): segment is number =>
  typeof segment === 'number' && Number.isInteger(segment) && segment >= 0;

export function getAt(root: unknown, path: ValuePath): unknown {
  let node: unknown = root;
  for (const segment of path) {
    if (Array.isArray(node) && isIndex(segment)) {
      node = node[segment];
    } else {
      const record = asRecord(node);
      const key = String(segment);
      if (!record || !Object.prototype.hasOwnProperty.call(record, key)) return undefined;
      node = record[key];
    }
  }
  return node;
}

function setIn(container: unknown, path: ValuePath, value: unknown): unknown {
  if (path.length === 0) return value;
  const [segment, ...rest] = path;
  if (Array.isArray(container) && isIndex(segment)) {
    const copy = container.slice();
    while (copy.length < segment) copy.push({});
    copy[segment] = setIn(copy[segment], rest, value);
    return copy;
  }
  if (container === undefined || container === null || typeof container !== 'object') {
    container = isIndex(segment) ? [] : {};
    if (Array.isArray(container)) return setIn(container, path, value);
  }
  const record = container as AnyRecord;
  const key = String(segment);
  const child = Object.prototype.hasOwnProperty.call(record, key) ? record[key] : undefined;
  return { ...record, [key]: setIn(child, rest, value) };
}

/**
 * A copy of the values with `value` at the path. Missing levels become arrays before a non-negative integer
 * segment and objects otherwise; arrays grow with empty objects up to the index. Reserved keys are refused.
 */
export function setAt(values: FormValues, path: ValuePath, value: unknown): FormValues {
  if (path.some((segment) => isReservedKey(segment))) return values;
  const next = setIn(values, path, value);
  return asRecord(next) ?? values;
}

export interface FieldVisit {
  node: FormNode;
  kind: FieldKind;
  path: ValuePath;
}

export interface TreeVisitor {
  field?: (visit: FieldVisit) => void;
  /** A named container at its path (its content is nested there). */
  container?: (node: FormNode, path: ValuePath) => void;
  /** A named repeater at its path; answers the number of rows to visit. */
  repeater: (node: FormNode, path: ValuePath) => number;
}

/** Visits the active, named fields in document order with their value paths. */
export function walkTree(node: FormNode, path: ValuePath, visitor: TreeVisitor, shown = false): void {
  if (!shown && !isActive(node)) return;
  const name = nodeName(node);
  const kind = fieldKindOf(node.type);
  if (kind) {
    if (name) visitor.field?.({ node, kind, path: [...path, name] });
    return;
  }
  if (REPEATER_TYPES.has(node.type)) {
    if (!name) return;
    const listPath = [...path, name];
    const rows = visitor.repeater(node, listPath);
    for (let row = 0; row < rows; row += 1) {
      for (const child of node.children) walkTree(child, [...listPath, row], visitor);
    }
    return;
  }
  if (!CONTAINER_TYPES.has(node.type)) return;
  const inner = name ? [...path, name] : path;
  if (name) visitor.container?.(node, inner);
  // A tab set whose tabs are all inactive shows them all; what is shown is also validated and saved.
  const tabs = node.type === 'tabs' ? node.children.filter((child) => child.type === 'tab') : [];
  const allTabsShown = tabs.length > 0 && !tabs.some(isActive);
  for (const child of node.children) walkTree(child, inner, visitor, allTabsShown && child.type === 'tab');
}

export type RulesFor = (kind: FieldKind) => KindRules;
export const defaultRules: RulesFor = (kind) => KIND_RULES[kind];

const rowCount = (values: unknown, path: ValuePath) => {
  const rows = getAt(values, path);
  return Array.isArray(rows) ? rows.length : 0;
};

/** The values held by the form for a stored record: only the form's fields, each read by its kind. */
export function hydrateValues(
  root: FormNode,
  record: unknown,
  ctx: FormContext = {},
  rulesFor = defaultRules,
): FormValues {
  let values: FormValues = {};
  walkTree(root, [], {
    container: (_node, path) => {
      if (getAt(values, path) === undefined) values = setAt(values, path, {});
    },
    repeater: (_node, path) => {
      const rows = rowCount(record, path);
      values = setAt(
        values,
        path,
        Array.from({ length: rows }, () => ({})),
      );
      return rows;
    },
    field: ({ node, kind, path }) => {
      values = setAt(values, path, rulesFor(kind).hydrate(getAt(record, path), ctx, node));
    },
  });
  return values;
}

export interface FieldError {
  path: ValuePath;
  message: string;
  nodeId: string;
  kind?: FieldKind;
}

/** Every field error of the values, in document order. */
export function validateValues(
  root: FormNode,
  values: FormValues,
  ctx: FormContext = {},
  rulesFor = defaultRules,
): FieldError[] {
  const errors: FieldError[] = [];
  walkTree(root, [], {
    repeater: (_node, path) => rowCount(values, path),
    field: ({ node, kind, path }) => {
      const message = rulesFor(kind).validate(getAt(values, path), ctx, node);
      if (message) errors.push({ path, message, nodeId: node.id, kind });
    },
  });
  return errors;
}

/** The saved object: named containers as objects, repeaters as row arrays, saved fields by their kind. */
export function buildPayload(
  root: FormNode,
  values: FormValues,
  ctx: FormContext = {},
  rulesFor = defaultRules,
): FormValues {
  let payload: FormValues = {};
  walkTree(root, [], {
    container: (_node, path) => {
      if (getAt(payload, path) === undefined) payload = setAt(payload, path, {});
    },
    repeater: (_node, path) => {
      const rows = rowCount(values, path);
      payload = setAt(
        payload,
        path,
        Array.from({ length: rows }, () => ({})),
      );
      return rows;
    },
    field: ({ node, kind, path }) => {
      if (isSaved(node)) payload = setAt(payload, path, rulesFor(kind).serialize(getAt(values, path), ctx, node));
    },
  });
  return payload;
}
