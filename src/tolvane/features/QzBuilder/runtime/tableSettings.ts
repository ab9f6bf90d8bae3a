// The table document's chrome settings and the embedding bindings: row selection, facet panel, row count, the
// address state key and the locked parameter keys.
import { isPlainObject, type AnyRecord } from '../../../../lib/object';
import { canonicalJson } from '../table/tableQuery';
import { firstKey, fnv1a36, isFalsySetting, isTruthySetting, listOf, recordOf, textOf } from './tableValues';

export interface TableBindings {
  keyField: string;
  openIn?: string;
  drawer?: AnyRecord;
  sheet?: AnyRecord;
  page?: AnyRecord;
  pageHref?: string;
  bottomToolbarPlacement?: string;
  instanceKey: string;
  nested: boolean;
  lockedKeys: string[];
  raw: AnyRecord;
}

export function bindingsOf(value: unknown): TableBindings {
  const raw = recordOf(value);
  const locked = new Set<string>();
  for (const key of ['lockedOpenParamKeys', 'locked_open_param_keys', 'relationParamKeys', 'relation_param_keys']) {
    for (const name of listOf(raw[key], /[,;\s]+/)) locked.add(name);
  }
  const text = (...keys: string[]) => {
    const found = firstKey(raw, ...keys);
    return found === undefined || found === null ? undefined : textOf(found);
  };
  return {
    keyField: text('keyField')?.trim() || 'id',
    openIn: text('openIn'),
    drawer: isPlainObject(raw.drawer) ? raw.drawer : undefined,
    sheet: isPlainObject(raw.sheet) ? raw.sheet : undefined,
    page: isPlainObject(raw.page) ? raw.page : undefined,
    pageHref: text('pageHref', 'page_href'),
    bottomToolbarPlacement: text('bottomToolbarPlacement', 'bottom_toolbar_placement'),
    instanceKey: text('instanceKey', 'tableInstanceKey', 'instance_id')?.trim() ?? '',
    nested: raw.__qzNestedTable === true,
    lockedKeys: [...locked],
    raw,
  };
}

export interface TableSelectionSpec {
  enabled: boolean;
  mode: 'single' | 'multiple';
  keyField: string;
}

const SINGLE_MODES = new Set(['single', 'one']);

export function selectionOf(spec: unknown, bindings: TableBindings): TableSelectionSpec {
  const doc = recordOf(spec);
  const ui = recordOf(doc.ui);
  const toolbar = recordOf(ui.toolbar);
  const setting = firstKey(ui, 'rowSelection', 'selection') ?? firstKey(doc, 'rowSelection', 'selection');
  const checkboxes = firstKey(toolbar, 'checkboxes') ?? firstKey(ui, 'checkboxes') ?? firstKey(doc, 'checkboxes');
  const extra = recordOf(
    firstKey(toolbar, 'checkboxes_params', 'checkboxesParams') ??
      firstKey(ui, 'checkboxes_params', 'checkboxesParams') ??
      firstKey(doc, 'checkboxes_params', 'checkboxesParams'),
  );
  const enabled =
    setting !== undefined && setting !== null
      ? !isFalsySetting(setting) && !(isPlainObject(setting) && isFalsySetting(setting.enabled))
      : isTruthySetting(checkboxes);
  const settingRecord = recordOf(setting);
  const modeKeys = ['mode', 'multiselect', 'multiSelect', 'multiple'];
  const mode = firstKey(settingRecord, ...modeKeys) ?? firstKey(extra, ...modeKeys);
  const single =
    mode !== undefined &&
    (SINGLE_MODES.has(textOf(mode).trim().toLowerCase()) || isFalsySetting(mode) || mode === null);
  const keyField =
    firstKey(settingRecord, 'keyField', 'key_field', 'rowKey', 'row_key') ??
    firstKey(extra, 'keyField', 'key_field') ??
    firstKey(bindings.raw, 'keyField') ??
    firstKey(doc, 'keyField', 'primaryKey', 'primary_key');
  return { enabled, mode: single ? 'single' : 'multiple', keyField: textOf(keyField ?? '').trim() || 'id' };
}

export interface TableFacetPanelSpec {
  enabled: boolean;
  shownFields: string[];
  hiddenFields: string[];
}

const PANEL_SPLIT = /[,\s|;]+/;

export function facetPanelOf(spec: unknown): TableFacetPanelSpec {
  const doc = recordOf(spec);
  const ui = recordOf(doc.ui);
  const filters = recordOf(firstKey(ui, 'filters') ?? doc.filters);
  const panel = firstKey(filters, 'panel') ?? firstKey(ui, 'filterPanel') ?? firstKey(doc, 'filterPanel');
  const panelRecord = recordOf(panel);
  const switches = [
    panel === false ? false : undefined,
    panelRecord.enabled,
    firstKey(filters, 'panelEnabled', 'showPanel'),
    ui.showFilterPanel,
  ];
  const first = switches.find((item) => item !== undefined);
  const shown =
    firstKey(panelRecord, 'fields', 'includeFields', 'panelFields') ??
    firstKey(filters, 'panelFields', 'includeFields');
  const hidden =
    firstKey(panelRecord, 'hiddenFields', 'excludeFields') ?? firstKey(filters, 'hiddenFields', 'excludeFields');
  return {
    enabled: first === undefined || !isFalsySetting(first),
    shownFields: listOf(shown, PANEL_SPLIT),
    hiddenFields: listOf(hidden, PANEL_SPLIT),
  };
}

export type RowCountPlacement = 'top' | 'bottom' | 'both';

export interface TableRowCountSpec {
  enabled: boolean;
  placement: RowCountPlacement;
  forms: [string, string, string];
}

const DEFAULT_FORMS: [string, string, string] = ['запись', 'записи', 'записей'];
const TOP_PLACES = new Set(['top', 'header', 'toolbar', 'summary']);
const BOTH_PLACES = new Set(['both', 'all']);

export function rowCountOf(spec: unknown): TableRowCountSpec {
  const doc = recordOf(spec);
  const ui = recordOf(doc.ui);
  const toolbar = recordOf(firstKey(ui, 'toolbar') ?? doc.toolbar);
  const setting =
    firstKey(ui, 'rowCount', 'row_count') ??
    firstKey(toolbar, 'rowCount', 'row_count') ??
    firstKey(doc, 'rowCount', 'row_count');
  const off = { enabled: false, placement: 'bottom' as const, forms: DEFAULT_FORMS };
  if (setting === undefined || setting === null || isFalsySetting(setting)) return off;
  const record = recordOf(setting);
  const status = firstKey(record, 'enabled', 'status');
  if (status !== undefined && isFalsySetting(status)) return off;
  const place = textOf(firstKey(record, 'placement', 'position', 'place', 'location', 'view') ?? '')
    .trim()
    .toLowerCase();
  const forms = listOf(firstKey(record, 'declensions', 'forms', 'labels'), /[|,;]/).slice(0, 3);
  return {
    enabled: true,
    placement: TOP_PLACES.has(place) ? 'top' : BOTH_PLACES.has(place) ? 'both' : 'bottom',
    forms: forms.length === 3 ? [forms[0], forms[1], forms[2]] : DEFAULT_FORMS,
  };
}

export type UrlStatePart = 'page' | 'pageSize' | 'sort' | 'filters' | 'search' | 'searchFields';
export const URL_STATE_PARTS: readonly UrlStatePart[] = [
  'page',
  'pageSize',
  'sort',
  'filters',
  'search',
  'searchFields',
];

export interface TableUrlStateSpec {
  include: UrlStatePart[];
  key: string;
  writeMode: 'push' | 'replace';
  debounceMs?: number;
}

export interface UrlStateScope {
  tableName: string;
  instanceKey: string;
  nested: boolean;
  params: AnyRecord;
}

/** The document's address state settings with the scoped key, or null when off. */
export function urlStateOf(spec: unknown, scope: UrlStateScope): TableUrlStateSpec | null {
  const setting = recordOf(spec).ui === undefined ? undefined : recordOf(recordOf(spec).ui).urlState;
  if (!isTruthySetting(setting)) return null;
  const record = recordOf(setting);
  const include = listOf(record.include).filter((part): part is UrlStatePart =>
    URL_STATE_PARTS.includes(part as UrlStatePart),
  );
  let key = textOf(firstKey(record, 'key', 'id', 'scope') ?? '').trim() || scope.tableName;
  const global =
    record.shared === true ||
    record.global === true ||
    textOf(firstKey(record, 'scopeMode', 'scope_mode') ?? '').toLowerCase() === 'global';
  if (scope.instanceKey && (scope.nested || !global)) {
    key = `${key}:k${fnv1a36(key)}:i${fnv1a36(scope.instanceKey)}:${scope.instanceKey}`;
    const paramScoping = firstKey(record, 'paramsScoped', 'params_scoped', 'scopeParams', 'scope_params');
    const hasParams = Object.keys(scope.params).length > 0;
    if (hasParams && (scope.nested || !isFalsySetting(paramScoping)))
      key += `:p${fnv1a36(canonicalJson(scope.params))}`;
  }
  const debounce = Number(firstKey(record, 'debounceMs', 'debounce_ms'));
  return {
    include: include.length ? include : [...URL_STATE_PARTS],
    key,
    writeMode: textOf(firstKey(record, 'writeMode', 'write_mode') ?? '').toLowerCase() === 'push' ? 'push' : 'replace',
    debounceMs: Number.isFinite(debounce) ? Math.min(2000, Math.max(0, debounce)) : undefined,
  };
}
