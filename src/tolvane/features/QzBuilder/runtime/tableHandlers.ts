// The page-wide registry of table action handlers (`QzBuilderActions`) and the in-flight guard of action runs.
import { isPlainObject, type AnyRecord } from '../../../../lib/object';
import type { TableActionSpec } from './tableActionEntries';
import { handlerIdOf, isHandlerAction } from './tableActionEntries';
import type { TableCallContext } from './tableConditions';
import { TABLE_TEXTS } from './tableTexts';
import { firstKey, textOf, valueAtPath } from './tableValues';

export type TableActionHandler = (context: AnyRecord) => unknown;

export interface QzBuilderActionsRegistry {
  __qzBuilderActionsRegistry: true;
  register: (id: string, handler: TableActionHandler) => () => void;
  unregister: (id: string) => void;
  has: (id: string) => boolean;
  list: () => string[];
  run: (id: string, context: AnyRecord) => Promise<unknown>;
}

declare global {
  interface Window {
    QzBuilderActions?: QzBuilderActionsRegistry;
  }
}

export function createActionsRegistry(): QzBuilderActionsRegistry {
  const handlers = new Map<string, TableActionHandler>();
  return {
    __qzBuilderActionsRegistry: true,
    register(id, handler) {
      const key = textOf(id ?? '').trim();
      if (!key) throw new Error(TABLE_TEXTS.registryIdEmpty);
      if (typeof handler !== 'function') throw new Error(TABLE_TEXTS.registryNotFunction(key));
      handlers.set(key, handler);
      return () => {
        if (handlers.get(key) === handler) handlers.delete(key);
      };
    },
    unregister: (id) => void handlers.delete(textOf(id ?? '').trim()),
    has: (id) => handlers.has(textOf(id ?? '').trim()),
    list: () => [...handlers.keys()],
    async run(id, context) {
      const key = textOf(id ?? '').trim();
      const handler = handlers.get(key);
      if (!handler) throw new Error(TABLE_TEXTS.registryMissing(key));
      return handler(context);
    },
  };
}

/** The page's registry, installed once on the window (an existing registry stays in place). */
export function installActionsRegistry(): QzBuilderActionsRegistry {
  const existing = (globalThis as { QzBuilderActions?: unknown }).QzBuilderActions;
  if (isPlainObject(existing) && existing.__qzBuilderActionsRegistry === true) {
    return existing as unknown as QzBuilderActionsRegistry;
  }
  const registry = createActionsRegistry();
  (globalThis as { QzBuilderActions?: unknown }).QzBuilderActions = registry;
  if (typeof window !== 'undefined') window.QzBuilderActions = registry;
  return registry;
}

export interface HandlerOutcome {
  effects: unknown[];
  success?: string;
  error?: string;
}

/** The further effects and notices a handler's result names. */
export function handlerOutcome(result: unknown): HandlerOutcome {
  if (typeof result === 'string') return { effects: [result] };
  if (Array.isArray(result)) return { effects: result };
  if (!isPlainObject(result)) return { effects: [] };
  const effects: unknown[] = [];
  for (const key of ['effects', 'after']) {
    const list = result[key];
    if (Array.isArray(list)) effects.push(...(list as unknown[]));
    else if (list !== undefined && list !== null) effects.push(list);
  }
  const refresh = result.refresh;
  if (refresh === true || refresh === 'table' || (Array.isArray(refresh) && refresh.includes('table'))) {
    effects.push('table.refresh');
  }
  const message = typeof result.message === 'string' && result.message.trim() ? result.message : undefined;
  const error = typeof result.error === 'string' && result.error.trim() ? result.error : undefined;
  return { effects, success: message, error };
}

const rowScopes = new WeakMap<object, string>();
let rowScopeCounter = 0;

function localScope(row: AnyRecord | null | undefined): string {
  if (!row) return 'toolbar';
  let scope = rowScopes.get(row);
  if (!scope) {
    rowScopeCounter += 1;
    scope = `row-${rowScopeCounter}`;
    rowScopes.set(row, scope);
  }
  return scope;
}

/** The key under which one run of an action is guarded against a second start. */
export function actionRunKey(
  action: TableActionSpec,
  row: AnyRecord | null | undefined,
  context: TableCallContext | undefined,
  keyField: string,
): string {
  const handler = isHandlerAction(action);
  const target = handler ? handlerIdOf(action) : textOf(firstKey(action.raw, 'url', 'href', 'endpoint') ?? '');
  const selected = context?.selectedRowKeys;
  const keyValue = row ? valueAtPath(row, keyField) : undefined;
  const scope =
    Array.isArray(selected) && selected.length
      ? ['selection', [...selected].map(String).sort()]
      : keyValue !== undefined && keyValue !== null && keyValue !== ''
        ? ['row', keyField, keyValue]
        : ['anonymous', localScope(Object.keys(row ?? {}).length ? row : null)];
  return JSON.stringify([handler ? 'handler' : action.type, action.id, target, scope]);
}

/** Runs the work unless the same key is already running. */
export async function runGuarded<T>(running: Set<string>, key: string, work: () => Promise<T>): Promise<T | undefined> {
  if (running.has(key)) return undefined;
  running.add(key);
  try {
    return await work();
  } finally {
    running.delete(key);
  }
}
