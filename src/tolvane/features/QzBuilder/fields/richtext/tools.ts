// The editor's tool map from the field's settings and the bundled globals.
import { getAuthorizationHeaders } from '../../../../../api/runtimeAccess';
import { isPlainObject, type AnyRecord } from '../../../../../lib/object';
import { safeExternalUrl } from '../../../../../lib/safeLink';
import { backendAddress } from '../kindSettings';
import { bundledGlobal } from './scripts';

export interface ToolSettings {
  linkEndpoint?: unknown;
  enableNavigationMenu?: unknown;
  dopItems?: unknown;
}

type ToolMap = Record<string, unknown>;

const SIMPLE_TOOLS: readonly (readonly [string, string])[] = [
  ['checklist', 'Checklist'],
  ['quote', 'Quote'],
  ['warning', 'Warning'],
  ['marker', 'Marker'],
  ['code', 'CodeTool'],
  ['delimiter', 'Delimiter'],
  ['inlineCode', 'InlineCode'],
  ['table', 'Table'],
  ['embed', 'Embed'],
];

function sessionHeaders(): Record<string, string> {
  try {
    return getAuthorizationHeaders();
  } catch {
    return {};
  }
}

export function escapeAttribute(text: string): string {
  return text
    .replace(/&/g, '&amp;')
    .replace(/"/g, '&quot;')
    .replace(/'/g, '&#39;')
    .replace(/</g, '&lt;')
    .replace(/>/g, '&gt;');
}

/** The toolbox icon of an extra tool: a small image from a web address on the backend or elsewhere, or none. */
function iconMarkup(icon: unknown): string {
  if (typeof icon !== 'string' || !icon.trim()) return '';
  const text = icon.trim();
  const address = text.startsWith('/')
    ? backendAddress(text)
    : /^https?:\/\//i.test(text)
      ? safeExternalUrl(text, { schemes: ['https:', 'http:'] })
      : null;
  if (!address) return '';
  return `<img src="${escapeAttribute(address)}" alt="" width="20" height="20" style="max-width:20px;max-height:20px">`;
}

/** A block with a caption and a one-line input; saves `{ value }`. */
export function makeValueTool(title: string, icon: unknown) {
  return class ValueTool {
    private readonly input: HTMLInputElement;
    private readonly readOnly: boolean;

    static get toolbox() {
      return { title, icon: iconMarkup(icon) };
    }

    static get isReadOnlySupported() {
      return true;
    }

    constructor({ data, readOnly }: { data?: AnyRecord; readOnly?: boolean }) {
      this.readOnly = readOnly === true;
      this.input = document.createElement('input');
      this.input.type = 'text';
      this.input.className = 'cdx-input qz-ej-value__input';
      this.input.value = typeof data?.value === 'string' ? data.value : '';
      this.input.readOnly = this.readOnly;
      this.input.setAttribute('aria-label', title);
    }

    render(): HTMLElement {
      const block = document.createElement('div');
      block.className = 'qz-ej-value';
      const caption = document.createElement('div');
      caption.className = 'qz-ej-value__caption';
      caption.textContent = title;
      block.append(caption, this.input);
      return block;
    }

    save(): AnyRecord {
      return { value: this.input.value };
    }
  };
}

// Bundled globals that are not block tools.
const NOT_TOOLS = new Set(['EditorJS', 'DragDrop', 'htmlToEditorJSBlocks']);

function extraTools(dopItems: unknown, tools: ToolMap): void {
  if (!Array.isArray(dopItems)) return;
  for (const item of dopItems) {
    if (!isPlainObject(item)) continue;
    const id = typeof item.id === 'string' ? item.id.trim() : '';
    if (!id || NOT_TOOLS.has(id) || Object.prototype.hasOwnProperty.call(tools, id)) continue;
    const title = typeof item.title === 'string' && item.title.trim() ? item.title.trim() : id;
    tools[id] = bundledGlobal(id) ?? makeValueTool(title, item.icon);
  }
}

/** The tool map: only globals that exist; `image` is always the file group tool. */
export function assembleTools(settings: ToolSettings, filesTool: unknown): ToolMap {
  const tools: ToolMap = Object.create(null) as ToolMap;
  const header = bundledGlobal('Header');
  if (header) tools.header = header;
  tools.image = filesTool;
  const list = bundledGlobal('NestedList');
  if (list) tools.list = { class: list, inlineToolbar: true, config: { defaultStyle: 'unordered' } };
  for (const [key, name] of SIMPLE_TOOLS) {
    const tool = bundledGlobal(name);
    if (tool) tools[key] = tool;
  }
  const endpoint = typeof settings.linkEndpoint === 'string' ? backendAddress(settings.linkEndpoint) : null;
  const linkTool = bundledGlobal('LinkTool');
  // The endpoint is on the backend, so the session's headers may go with it.
  if (endpoint && linkTool) tools.linkTool = { class: linkTool, config: { endpoint, headers: sessionHeaders() } };
  const navigation = bundledGlobal('NavigationMenu');
  if (navigation && settings.enableNavigationMenu !== false) tools.navigationMenu = navigation;
  extraTools(settings.dopItems, tools);
  return { ...tools };
}
