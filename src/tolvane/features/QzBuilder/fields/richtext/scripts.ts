// Loading the packaged editor once per page. Nothing is fetched from elsewhere: the bundled modules are imported,
// their globals set, and a marker element per module (an inert data element with the module's fixed id) notes
// that it is in. The layout rules follow as one style element.
import { EDITOR_STYLES } from './editorStyles';

const STYLE_ID = 'qz-editorjs-inline-styles';
const CONVERTER_ID = 'qz-editorjs-html-to-editor';
const LOADED = 'data-qz-loaded';

type Globals = Record<string, unknown>;

// The globals the bundle defined, kept apart from everything else on `window` (tool names from documents are
// looked up here only).
const known: Globals = Object.create(null) as Globals;

function mark(id: string): void {
  if (document.getElementById(id)?.getAttribute(LOADED) === '1') return;
  const element = document.createElement('script');
  element.type = 'application/json';
  element.id = id;
  element.setAttribute(LOADED, '1');
  document.head.appendChild(element);
}

function define(globals: Globals): void {
  for (const [name, value] of Object.entries(globals)) {
    known[name] = value;
    (window as unknown as Globals)[name] = value;
  }
}

let coreLoad: Promise<void> | null = null;

/** The editor and its tools; later calls answer the same promise. */
export function loadEditorScripts(): Promise<void> {
  coreLoad ??= import('./editorBundle')
    .then(({ BUNDLED_SCRIPTS }) => {
      for (const [id, globals] of BUNDLED_SCRIPTS) {
        define(globals);
        mark(id);
      }
      if (!document.getElementById(STYLE_ID)) {
        const style = document.createElement('style');
        style.id = STYLE_ID;
        style.textContent = EDITOR_STYLES;
        document.head.appendChild(style);
      }
    })
    .catch((error: unknown) => {
      coreLoad = null;
      throw error instanceof Error ? error : new Error(String(error));
    });
  return coreLoad;
}

let converterLoad: Promise<void> | null = null;

/** The HTML-to-blocks converter, after the editor. */
export function loadHtmlConverter(): Promise<void> {
  converterLoad ??= loadEditorScripts()
    .then(() => import('./htmlToBlocks'))
    .then(({ htmlToEditorJSBlocks }) => {
      define({ htmlToEditorJSBlocks });
      mark(CONVERTER_ID);
    })
    .catch((error: unknown) => {
      converterLoad = null;
      throw error instanceof Error ? error : new Error(String(error));
    });
  return converterLoad;
}

/** A global the bundle defined, or undefined. */
export function bundledGlobal(name: string): unknown {
  return known[name];
}
