// Action entries of a table document: rows, toolbar and selection lists, their types, confirmation questions,
// form window settings and copies.
import { isPlainObject, type AnyRecord } from '../../../../lib/object';
import { plainTemplate, type TableCallContext } from './tableConditions';
import type { TableBindings } from './tableSettings';
import { firstKey, isFalsySetting, isTruthySetting, recordOf, textOf } from './tableValues';

export type TableActionType = 'link' | 'openForm' | 'apiCall' | 'handler' | 'actionGroup' | (string & {});

export interface TableActionSpec {
  id: string;
  type: TableActionType;
  title: string;
  kind: string;
  enabled: boolean;
  /** The button text. */
  label: string;
  /** The merged entry (the nested action's keys overridden by the entry's own). */
  raw: AnyRecord;
}

const TYPES: ReadonlyMap<string, TableActionType> = new Map([
  ['navigate', 'link'],
  ['url', 'link'],
  ['open_form', 'openForm'],
  ['open-form', 'openForm'],
  ['form', 'openForm'],
  ['api_call', 'apiCall'],
  ['api-call', 'apiCall'],
  ['api', 'apiCall'],
  ...['handler', 'function', 'qz_action', 'qz-action'].map((name) => [name, 'handler'] as const),
  ...['action_group', 'action-group', 'actions', 'group', 'menu', 'action_menu', 'action-menu'].map(
    (name) => [name, 'actionGroup'] as const,
  ),
]);

export function actionTypeOf(value: unknown): TableActionType {
  const text = textOf(value ?? '').trim();
  if (!text) return 'link';
  return TYPES.get(text.toLowerCase()) ?? text;
}

const nonBlank = (...values: unknown[]): string | undefined =>
  values.map((value) => (value === undefined || value === null ? '' : textOf(value).trim())).find(Boolean);

/** One action entry, or null when it is skipped. */
export function normalizeAction(entry: unknown, position: number): TableActionSpec | null {
  if (!isPlainObject(entry) || entry.enabled === false) return null;
  const nested = isPlainObject(entry.action) ? entry.action : null;
  if (nested && nested.enabled === false) return null;
  const own: AnyRecord = { ...entry };
  delete own.action;
  const raw: AnyRecord = { ...(nested ?? {}), ...own };
  const type = actionTypeOf(nested?.type ?? entry.type ?? nested?.kind ?? entry.kind);
  const id = nonBlank(entry.id, nested?.id, entry.key) ?? `action_${position}`;
  const title = nonBlank(entry.title, entry.label, nested?.title, nested?.label) ?? id;
  const typeText = textOf(raw.type ?? '').toLowerCase();
  const kind =
    nonBlank(raw.kind) ??
    (type === 'openForm'
      ? 'edit'
      : typeText === 'export'
        ? 'export'
        : type === 'link' || type === 'actionGroup'
          ? 'open'
          : 'custom');
  const label = nonBlank(raw.label, raw.buttonLabel, raw.title) ?? id;
  return { id, type, title, kind, enabled: raw.enabled !== false, label, raw: { ...raw, type } };
}

/** Normalises the lists in order; a later entry with a taken id is dropped. */
export function actionList(...lists: unknown[]): TableActionSpec[] {
  const out: TableActionSpec[] = [];
  const taken = new Set<string>();
  let position = 0;
  for (const list of lists) {
    if (!Array.isArray(list)) continue;
    for (const entry of list) {
      const action = normalizeAction(entry, position);
      position += 1;
      if (!action || taken.has(action.id)) continue;
      taken.add(action.id);
      out.push(action);
    }
  }
  return out;
}

export interface TableActionLists {
  row: TableActionSpec[];
  toolbar: TableActionSpec[];
  selection: TableActionSpec[];
  /** Whether the document lists row actions at all (an empty list means none, not the default edit button). */
  rowListGiven: boolean;
}

export function actionListsOf(spec: unknown): TableActionLists {
  const doc = recordOf(spec);
  const ui = recordOf(doc.ui);
  const actions = recordOf(doc.actions);
  return {
    row: actionList(ui.rowActions, actions.row),
    toolbar: actionList(recordOf(ui.toolbar).items, actions.toolbar),
    selection: actionList(ui.selectionActions ?? ui.bulkActions, actions.selection ?? actions.bulk),
    rowListGiven: Array.isArray(ui.rowActions) || Array.isArray(actions.row),
  };
}

export function isHandlerAction(action: TableActionSpec): boolean {
  const type = textOf(action.raw.type ?? '').toLowerCase();
  return type === 'handler' || type === 'custom' || Boolean(handlerIdOf(action));
}

export function handlerIdOf(action: TableActionSpec): string {
  const handler = action.raw.handler;
  if (typeof handler === 'string') return handler.trim();
  if (isPlainObject(handler)) return textOf(handler.id ?? handler.name ?? '').trim();
  const run = recordOf(action.raw.run);
  return textOf(run.handler ?? run.name ?? '').trim();
}

export function windowTitleOf(action: TableActionSpec): string {
  return nonBlank(firstKey(action.raw, 'dialogTitle', 'modalTitle', 'formTitle', 'title')) ?? 'Form';
}

export interface TableConfirm {
  text: string;
  confirmText?: string;
  cancelText?: string;
}

/** The confirmation question of an action for a row, or null when it asks none. */
export function confirmOf(action: TableActionSpec, row: unknown, context?: TableCallContext): TableConfirm | null {
  const setting = action.raw.confirm;
  if (setting === false || setting === null || setting === undefined || setting === '') return null;
  if (setting === true) return { text: action.label };
  if (typeof setting === 'string') return { text: plainTemplate(setting, row, context) };
  if (!isPlainObject(setting)) return null;
  const title = plainTemplate(nonBlank(setting.title, action.label) ?? 'Подтвердить', row, context);
  const message = nonBlank(setting.message);
  const confirmText = nonBlank(firstKey(setting, 'confirmText', 'okText', 'successText', 'yesText'));
  const cancelText = nonBlank(firstKey(setting, 'cancelText', 'noText'));
  return {
    text: message ? `${title}\n${plainTemplate(message, row, context)}` : title,
    confirmText: confirmText ? plainTemplate(confirmText, row, context) : undefined,
    cancelText: cancelText ? plainTemplate(cancelText, row, context) : undefined,
  };
}

export type FormWindowMode = 'drawer' | 'page' | 'modal';
export type BottomToolbarPlacement = 'overlay' | 'aside-left' | 'aside-right' | 'footer';

export interface FormWindowSettings {
  mode: FormWindowMode;
  size: string;
  side: 'left' | 'right';
  placement?: BottomToolbarPlacement;
  pageHref?: string;
}

const DRAWER_MODES = new Set(['drawer', 'sheet', 'panel', 'side', 'sidebar', 'side-panel']);
const PAGE_MODES = new Set(['page', 'route', 'screen']);
const DRAWER_WIDTHS: ReadonlyMap<string, number> = new Map([
  ['mobile', 420],
  ['sm', 420],
  ['md', 560],
  ['lg', 720],
  ['xl', 900],
  ['2xl', 1100],
  ['3xl', 1280],
]);

export function drawerWidth(size: string, windowWidth: number): number {
  return Math.min(DRAWER_WIDTHS.get(size) ?? 560, Math.max(0, windowWidth));
}

export function windowModeOf(openIn: unknown): FormWindowMode {
  const mode = textOf(openIn ?? '')
    .trim()
    .toLowerCase()
    .replace(/_/g, '-');
  if (DRAWER_MODES.has(mode)) return 'drawer';
  return PAGE_MODES.has(mode) ? 'page' : 'modal';
}

const PLACEMENTS: ReadonlyMap<string, BottomToolbarPlacement> = new Map([
  ['overlay', 'overlay'],
  ['aside-left', 'aside-left'],
  ['left', 'aside-left'],
  ['aside-right', 'aside-right'],
  ['right', 'aside-right'],
  ['side', 'aside-right'],
  ...['footer', 'bottom', 'below', 'sticky-bottom', 'fixed-footer'].map((name) => [name, 'footer'] as const),
]);
const FOOTER_TEXTS = new Set(['fixed', 'sticky', 'footer', 'bottom', 'fixed-footer', 'sticky-bottom']);

function fixedFooterOn(value: unknown): boolean {
  if (isPlainObject(value)) return !['enabled', 'fixed', 'sticky'].some((key) => isFalsySetting(value[key]));
  if (typeof value === 'string' && FOOTER_TEXTS.has(value.trim().toLowerCase())) return true;
  return isTruthySetting(value);
}

/** Window settings of a form-opening action; the bindings are the defaults for create and edit actions. */
export function windowSettingsOf(source: AnyRecord, bindings: TableBindings, useBindings: boolean): FormWindowSettings {
  const fallback = useBindings ? bindings.raw : {};
  const pick = (...keys: string[]) => firstKey(source, ...keys) ?? firstKey(fallback, ...keys);
  const dialog = recordOf(pick('dialog'));
  const drawer = recordOf(pick('drawer') ?? pick('sheet'));
  const page = recordOf(pick('page'));
  const mode = windowModeOf(pick('openIn') ?? source.target);
  const drawerSize = nonBlank(drawer.size, pick('drawerSize', 'drawer_size', 'sheetSize', 'sheet_size'));
  const size = nonBlank(dialog.size, pick('size', 'dialogSize', 'dialog_size'));
  const placementText = nonBlank(
    dialog.bottomToolbarPlacement,
    dialog.bottom_toolbar_placement,
    recordOf(dialog.bottomToolbar).placement,
    pick('bottomToolbarPlacement', 'bottom_toolbar_placement'),
    typeof pick('bottomToolbar', 'bottom_toolbar') === 'string' ? pick('bottomToolbar', 'bottom_toolbar') : undefined,
    recordOf(pick('bottomToolbar', 'bottom_toolbar')).placement,
  );
  let placement = placementText ? PLACEMENTS.get(placementText.toLowerCase()) : undefined;
  if (!placement) {
    const footer =
      firstKey(drawer, 'fixedFooter', 'fixed_footer', 'stickyFooter', 'sticky_footer', 'footer') ??
      pick('drawerFixedFooter', 'drawer_fixed_footer', 'fixedFooter', 'fixed_footer');
    if (footer !== undefined && fixedFooterOn(footer)) placement = 'footer';
  }
  const side = nonBlank(drawer.side, pick('drawerSide', 'drawer_side', 'sheetSide', 'sheet_side'));
  return {
    mode,
    size: mode === 'drawer' ? (drawerSize ?? size ?? 'md') : (size ?? 'xl'),
    side: side?.toLowerCase() === 'left' ? 'left' : 'right',
    placement,
    pageHref: nonBlank(page.href, page.url, pick('pageHref', 'page_href', 'href')),
  };
}

const COPY_WORDS = new Set(['copy', 'duplicate', 'clone']);

export function isCopyAction(action: TableActionSpec): boolean {
  if (action.raw.copy === true) return true;
  return ['operation', 'mode', 'intent', 'kind'].some((key) =>
    COPY_WORDS.has(
      textOf(action.raw[key] ?? '')
        .trim()
        .toLowerCase(),
    ),
  );
}

export function formModeOf(kind: string): 'create' | 'edit' | 'auto' {
  const text = kind.trim().toLowerCase();
  if (text === 'create' || text === 'copy') return 'create';
  return text === 'edit' ? 'edit' : 'auto';
}

export function isDestructive(entry: AnyRecord): boolean {
  const tone = textOf(entry.tone ?? entry.variant ?? '').toLowerCase();
  return tone === 'danger' || tone === 'destructive' || textOf(entry.kind ?? '').toLowerCase() === 'delete';
}
