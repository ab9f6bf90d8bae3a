// Settings of the embedded blocks: the `dataList` of record rows and the builder `table`.
import { asRecord, type AnyRecord } from '../../../../lib/object';
import { FORM_LIB_VERSION, cssLength } from './document';
import { FORM_TEXTS } from './texts';

export const TABLE_LIB_VERSION = 'qz_table_v1';

const text = (value: unknown) => (typeof value === 'string' ? value.trim() : '');
const has = (record: AnyRecord, key: string) => Object.prototype.hasOwnProperty.call(record, key);
const textList = (value: unknown) => (Array.isArray(value) ? value.map(text).filter(Boolean) : []);

export interface DataListAction {
  id: string;
  url: string;
  method: 'GET' | 'POST';
  title: string;
  confirm: boolean | { title?: string; confirmText?: string; cancelText?: string };
  params: AnyRecord;
  successMessage?: string;
  refresh: boolean;
  reload: boolean;
  tone: 'danger' | 'default' | 'outline' | 'secondary';
  icon: string;
}

export interface DataListSettings {
  name: string;
  title: string;
  emptyText: string;
  primaryField: string;
  secondaryFields: string[];
  actions: DataListAction[];
}

export function readDataListSettings(props: AnyRecord): DataListSettings {
  const actions: DataListAction[] = [];
  for (const item of Array.isArray(props.actions) ? props.actions : []) {
    const raw = asRecord(item);
    const url = text(raw?.url);
    if (!raw || !url) continue;
    const id = text(raw.id) || 'action';
    const confirm = asRecord(raw.confirm);
    const tone = raw.tone === 'danger' || raw.tone === 'default' || raw.tone === 'outline' ? raw.tone : 'secondary';
    actions.push({
      id,
      url,
      method: text(raw.method).toUpperCase() === 'GET' ? 'GET' : 'POST',
      title: text(raw.title) || text(raw.label) || id,
      confirm: confirm
        ? {
            title: text(confirm.title) || undefined,
            confirmText: text(confirm.confirmText) || undefined,
            cancelText: text(confirm.cancelText) || undefined,
          }
        : raw.confirm === true,
      params: asRecord(raw.params) ?? {},
      successMessage: text(raw.success_message) || undefined,
      refresh: raw.refresh === true,
      reload: raw.reload === true,
      tone,
      icon: text(raw.icon),
    });
  }
  return {
    name: text(props.name),
    title: text(props.title),
    emptyText: text(props.emptyText) || FORM_TEXTS.emptyList,
    primaryField: text(props.primaryField) || 'name',
    secondaryFields: textList(props.secondaryFields),
    actions,
  };
}

export interface ModuleRef {
  module: string;
  version: string;
  libVersion: string;
}

export interface RelationMapping {
  param: string;
  literal?: { value: unknown };
  value?: { value: unknown };
  parent: string;
  source: string;
  required: boolean;
}

export interface TableSettings {
  table: ModuleRef;
  form: ModuleRef;
  params: { inherit: string[]; defaults: AnyRecord; extra: AnyRecord };
  relation: { mappings: RelationMapping[]; required: boolean };
  bindings: AnyRecord;
  instanceKey: string;
  /** CSS height; never below 240 pixels. */
  height: number | string;
  chrome: unknown;
}

function moduleRef(sources: Array<AnyRecord | null>, keys: [string, string, string], fallbackLib: string): ModuleRef {
  const pick = (key: string) => sources.map((source) => text(source?.[key])).find(Boolean) ?? '';
  return { module: pick(keys[0]), version: pick(keys[1]), libVersion: pick(keys[2]) || fallbackLib };
}

function readMapping(item: unknown): RelationMapping | null {
  const raw = asRecord(item);
  if (!raw) return null;
  const param = [raw.param, raw.child, raw.target, raw.parent, raw.source].map(text).find(Boolean);
  if (!param) return null;
  return {
    param,
    ...(has(raw, 'literal') ? { literal: { value: raw.literal } } : {}),
    ...(has(raw, 'value') ? { value: { value: raw.value } } : {}),
    parent: text(raw.parent),
    source: text(raw.source),
    required: raw.required === true,
  };
}

export function readTableSettings(props: AnyRecord): TableSettings {
  const tableObject = asRecord(props.table) ?? asRecord(props.tableRef);
  const formObject = asRecord(props.form);
  const formRef = asRecord(props.form_ref);
  const form = formObject
    ? moduleRef([formObject], ['module', 'version', 'lib_version'], FORM_LIB_VERSION)
    : text(props.formModule)
      ? moduleRef([props], ['formModule', 'formVersion', 'formLibVersion'], FORM_LIB_VERSION)
      : moduleRef([formRef], ['module', 'version', 'lib_version'], FORM_LIB_VERSION);
  const params = asRecord(props.params) ?? {};
  const structured = has(params, 'inherit') || has(params, 'defaults') || has(params, 'extra');
  const relation = asRecord(props.relation) ?? {};
  const bindings = asRecord(props.bindings) ?? {};
  const inherit = Array.isArray(params.inherit) ? params.inherit.map(text).filter(Boolean) : [];
  const height = cssLength(props.height ?? props.minHeight, 420) ?? 420;
  return {
    table: moduleRef([props, tableObject], ['module', 'version', 'lib_version'], TABLE_LIB_VERSION),
    form,
    params: structured
      ? { inherit, defaults: asRecord(params.defaults) ?? {}, extra: asRecord(params.extra) ?? {} }
      : { inherit: [], defaults: params, extra: {} },
    relation: {
      mappings: (Array.isArray(relation.mappings) ? relation.mappings : []).map(readMapping).filter((m) => m !== null),
      required: relation.required === true,
    },
    bindings,
    instanceKey:
      [props.instanceKey, props.tableInstanceKey, bindings.instanceKey, bindings.tableInstanceKey]
        .map(text)
        .find(Boolean) ?? '',
    height: typeof height === 'number' ? Math.max(240, height) : `max(240px, ${height})`,
    chrome: props.chrome,
  };
}
