// `DeZavuObjectService`: the page-wide object runtime other code reaches through `objectRuntime()`, and the
// interaction registry. An outside runtime takes over only when our own code hands it over
// (`adoptOutsideObjectRuntime`); page globals of the same names are never trusted by themselves.
import type { ResolvedObject } from '../../api/decoders/objects';
import { emptyDict, isReservedKey } from '../../lib/dict';
import { bindDomObjectDraggable, renderDomObject, renderResolvedInto, renderResolvedToElement } from './objectRender';
import { scanDom, startAutoScan, stopAutoScan } from './objectScan';
import {
  cachedObject,
  clearObjectCache,
  configureObjects,
  objectConfig,
  putResolved,
  resolveObjects,
  subscribeObject,
} from './objectStore';

type Handler = (context: unknown) => unknown;
const handlers = emptyDict<Handler>();

export function registerHandler(name: unknown, handler: unknown): void {
  if (typeof name !== 'string' || !name || isReservedKey(name) || typeof handler !== 'function') return;
  handlers[name] = handler as Handler;
}

export async function callHandler(name: unknown, context?: unknown): Promise<unknown> {
  const handler = typeof name === 'string' ? handlers[name] : undefined;
  if (!handler) return undefined;
  try {
    return await handler(context);
  } catch (error) {
    console.warn('[QzInteractionRegistry] handler error', error);
    return undefined;
  }
}

function resetRendered(): void {
  for (const element of document.querySelectorAll<HTMLElement>('[data-qz-object][data-qz-object-uuid]')) {
    element.removeAttribute('data-qz-object-uuid');
    element.removeAttribute('data-qz-object-no-scan');
  }
}

export const objectService = {
  init: (options: Record<string, unknown> = {}) => configureObjects(options),
  getConfig: objectConfig,
  get: (reference: unknown): ResolvedObject | undefined => cachedObject(reference),
  putResolved: (object: unknown) => putResolved(object),
  putResolvedMany: (objects: unknown) => (Array.isArray(objects) ? objects.map(putResolved) : []),
  subscribe: subscribeObject,
  resolve: (references: readonly unknown[], viewMode?: unknown) => resolveObjects(references, viewMode),
  clearCache: () => void clearObjectCache(),
  refreshAll: async (viewMode?: unknown) => {
    const references = clearObjectCache();
    await resolveObjects(references, viewMode).catch(() => undefined);
  },
  forceRescan: async (viewMode?: string) => {
    clearObjectCache();
    resetRendered();
    await scanDom(document.body, viewMode);
  },
  scanDom,
  startAutoScan,
  stopAutoScan,
  renderDomObject,
  renderResolvedToElement,
  renderResolvedInto,
  bindDomObjectDraggable,
  registerHandler,
  callHandler,
};

export type ObjectRuntime = Partial<typeof objectService> & Record<string, unknown>;

let outside: ObjectRuntime | null = null;

/** Hands rendering over to an outside runtime our own code brings (a module's); null gives it back. */
export function adoptOutsideObjectRuntime(runtime: ObjectRuntime | null): void {
  outside =
    runtime &&
    runtime !== objectService &&
    ['resolve', 'scanDom', 'init'].some((key) => typeof runtime[key] === 'function')
      ? runtime
      : null;
  for (const listener of [...outsideListeners]) listener(outside);
}

const outsideListeners = new Set<(runtime: ObjectRuntime | null) => void>();

export function onOutsideRuntime(listener: (runtime: ObjectRuntime | null) => void): () => void {
  outsideListeners.add(listener);
  return () => outsideListeners.delete(listener);
}

export function outsideObjectRuntime(): ObjectRuntime | null {
  return outside;
}

/** The runtime other code uses: the adopted outside one, else this service. */
export function objectRuntime(): ObjectRuntime {
  return outside ?? objectService;
}
