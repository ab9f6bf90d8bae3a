// View templates: an object type whose view names a template brings its own scripts and style sheets, loaded
// once per page, and a render function registered under the template's name. Assets load only over https from
// the backend's origin (the page's script policy allows that origin and no other); any other address counts
// as a failed load (scripts) or is skipped (style sheets).
import type { ResolvedObject } from '../../api/decoders/objects';
import { getChatRuntime } from '../../api/runtimeAccess';
import { asRecord, type AnyRecord } from '../../lib/object';
import { OBJECT_TEXTS as T } from './texts';

export type TemplateRender = (context: AnyRecord) => unknown;

interface TemplateEntry {
  status: 'not_loaded' | 'loading' | 'ready' | 'failed';
  scripts: string[];
  styles: string[];
  name: string;
  error: string;
  ready: Promise<TemplateRender | null> | null;
}

interface PageRegistry {
  register: (name: string, render: unknown) => void;
  get: (name: string) => unknown;
}

type TemplateWindow = Window & {
  QzObjectViewRegistry?: PageRegistry;
  __qzViewRegistryProxyInstalled__?: boolean;
  __qzViewTemplateActiveKey__?: string;
};

const PLACES = new Set(['card', 'chat', 'details', 'page', 'modal', 'drawer', 'inline']);
const renders = new Map<string, TemplateRender>();
const entries = new Map<string, TemplateEntry>();
const registeredByKey = new Map<string, string>();
let lastRegistered = '';
let scriptQueue: Promise<unknown> = Promise.resolve();

export function templatePlace(value: unknown): string {
  const place = typeof value === 'string' ? value.trim().toLowerCase() : '';
  return PLACES.has(place) ? place : 'inline';
}

function backendOrigin(): string {
  try {
    const origin = new URL(getChatRuntime().apiBaseUrl).origin;
    return origin.startsWith('https:') ? origin : '';
  } catch {
    return '';
  }
}

/** The address to load, or '' when it is not an https address on the backend's origin. */
export function templateAssetUrl(value: unknown, origin = backendOrigin()): string {
  const text = typeof value === 'string' ? value.trim() : '';
  if (!text || !origin) return '';
  try {
    const url = new URL(text.startsWith('//') ? `${window.location.protocol}${text}` : text, origin);
    return url.protocol === 'https:' && url.origin === origin && !url.username && !url.password ? url.href : '';
  } catch {
    return '';
  }
}

const textList = (value: unknown): string[] =>
  Array.isArray(value) ? value.filter((item): item is string => typeof item === 'string' && item.trim() !== '') : [];

function activeKey(): string {
  const script = document.currentScript;
  const own = script instanceof HTMLScriptElement ? script.getAttribute('data-qz-template-key') : null;
  return own || (window as TemplateWindow).__qzViewTemplateActiveKey__ || '';
}

export function registerTemplate(name: unknown, render: unknown): void {
  if (typeof name !== 'string' || !name.trim() || typeof render !== 'function') return;
  const key = name.trim();
  renders.set(key, render as TemplateRender);
  lastRegistered = key;
  const loading = activeKey();
  if (loading) registeredByKey.set(loading, key);
}

export function templateRenderOf(name: string): TemplateRender | undefined {
  return renders.get(name);
}

/** Publishes the registry on the page once, wrapping one that is already there. */
export function installTemplateRegistry(): void {
  const page = window as TemplateWindow;
  if (page.__qzViewRegistryProxyInstalled__) return;
  page.__qzViewRegistryProxyInstalled__ = true;
  const previous = page.QzObjectViewRegistry;
  page.QzObjectViewRegistry = {
    register: (name, render) => {
      registerTemplate(name, render);
      try {
        previous?.register(name, render);
      } catch {
        // The other registry's failure is its own.
      }
    },
    get: (name) => (typeof name === 'string' ? renders.get(name) : undefined) ?? previous?.get(name),
  };
}

function loadStyle(key: string, href: string): void {
  const present = [...document.querySelectorAll('link[data-qz-template-key]')].some(
    (link) => link.getAttribute('data-qz-template-key') === key && (link as HTMLLinkElement).href === href,
  );
  if (present) return;
  const link = document.createElement('link');
  link.rel = 'stylesheet';
  link.href = href;
  link.setAttribute('data-qz-template-key', key);
  document.head.append(link);
}

function loadScript(key: string, address: string): Promise<void> {
  const src = templateAssetUrl(address);
  if (!src) return Promise.reject(new Error(`Failed to load template script: ${address}`));
  const present = [...document.querySelectorAll('script[data-qz-template-key]')].some(
    (script) => script.getAttribute('data-qz-template-key') === key && (script as HTMLScriptElement).src === src,
  );
  if (present) return Promise.resolve();
  return new Promise<void>((resolve, reject) => {
    const page = window as TemplateWindow;
    const before = page.__qzViewTemplateActiveKey__;
    page.__qzViewTemplateActiveKey__ = key;
    const script = document.createElement('script');
    script.src = src;
    script.async = false;
    script.setAttribute('data-qz-template-key', key);
    const done = (ok: boolean) => {
      page.__qzViewTemplateActiveKey__ = before;
      if (ok) resolve();
      else reject(new Error(`Failed to load template script: ${address}`));
    };
    script.addEventListener('load', () => done(true));
    script.addEventListener('error', () => done(false));
    document.head.append(script);
  });
}

// All template scripts of the page load one at a time.
function queued(key: string, address: string): Promise<void> {
  const next = scriptQueue.then(() => loadScript(key, address));
  scriptQueue = next.catch(() => undefined);
  return next;
}

async function loadEntry(key: string, entry: TemplateEntry): Promise<TemplateRender | null> {
  entry.status = 'loading';
  try {
    for (const href of entry.styles) {
      const url = templateAssetUrl(href);
      if (url) loadStyle(key, url);
    }
    for (const script of entry.scripts) await queued(key, script);
    const name = entry.name || registeredByKey.get(key) || lastRegistered;
    const render = name ? renders.get(name) : undefined;
    if (!render) throw new Error(`Template assets loaded but handler not registered (key=${key})`);
    entry.name = name;
    entry.status = 'ready';
    return render;
  } catch (error) {
    entry.status = 'failed';
    entry.error = error instanceof Error ? error.message : String(error);
    console.warn('[QzObjectViewTemplates] template load failed', entry.error);
    return null;
  }
}

function templateKeyOf(name: string, scripts: string[]): string {
  if (name) return `name:${name}`;
  return scripts.length > 0 ? `assets:${scripts.map((script) => templateAssetUrl(script) || script).join('|')}` : '';
}

async function findRender(view: AnyRecord): Promise<TemplateRender | null> {
  const name = typeof view.template_name === 'string' ? view.template_name.trim() : '';
  if (name && renders.has(name)) return renders.get(name) ?? null;
  const assets = asRecord(view.assets) ?? {};
  const scripts = textList(assets.js);
  const key = templateKeyOf(name, scripts);
  if (!key) return null;
  let entry = entries.get(key);
  if (!entry) {
    entry = { status: 'not_loaded', scripts, styles: textList(assets.css), name, error: '', ready: null };
    entries.set(key, entry);
  }
  if (entry.status === 'ready') return renders.get(entry.name) ?? null;
  if (entry.status === 'failed') return null;
  entry.ready ??= loadEntry(key, entry);
  return entry.ready;
}

export interface TemplateOptions {
  viewMode?: string;
  place?: string;
  onError?: (text: string) => void;
}

function contextOf(container: HTMLElement, object: ResolvedObject, options: TemplateOptions): AnyRecord {
  const view = object.view;
  const inline = {
    container,
    isOpen: () => !container.hidden,
    open: () => {
      container.hidden = false;
    },
    close: () => {
      container.replaceChildren();
      container.hidden = true;
    },
  };
  return {
    object,
    uuid: object.uuid,
    type_code: object.type_code,
    view_mode: options.viewMode || object.view_mode || 'full',
    data: object.data,
    view,
    access: object.access,
    place: templatePlace(options.place),
    mount: view.mount,
    container,
    inline,
    options: view.options,
  };
}

/** Draws the object with its template; every failure ends as a visible text, never a throw. */
export async function renderObjectTemplate(
  container: HTMLElement,
  object: ResolvedObject,
  options: TemplateOptions = {},
) {
  const fail = (text: string) => {
    if (options.onError) options.onError(text);
    else container.replaceChildren(document.createTextNode(text || T.templateDefaultFailure));
  };
  container.replaceChildren(document.createTextNode(T.templateLoading));
  const view = object.view;
  const render = await findRender(view);
  if (!render) {
    const named = typeof view.template_name === 'string' && view.template_name.trim() !== '';
    fail(!named && textList(asRecord(view.assets)?.js).length === 0 ? T.templateNoSource : T.templateLoadFailed);
    return;
  }
  container.replaceChildren();
  let result: unknown;
  try {
    result = render(contextOf(container, object, options));
  } catch (error) {
    console.warn('[QzObjectViewTemplates] failed to render template', error);
    fail(T.templateLoadFailed);
    return;
  }
  try {
    await result;
  } catch (error) {
    console.warn('[QzObjectViewTemplates] template handler error', error);
    fail(T.templateRunFailed);
  }
}
