// The record-editing block of a form (`data.api`): endpoints, key paths, actions, labels, toolbar and copy.
import { asRecord, type AnyRecord } from '../../../../lib/object';

export interface RecordAction {
  id: string;
  url: string;
  title: string;
  method: 'GET' | 'POST';
  tone: 'danger' | 'secondary' | 'default';
  confirm: boolean | { title?: string; message?: string; confirmText?: string; cancelText?: string };
  successMessage?: string;
  errorMessage?: string;
  refresh: boolean;
  reload: boolean;
  close: boolean;
}

export interface RecordToolbar {
  enabled: boolean;
  placement: 'overlay' | 'aside-left' | 'aside-right' | 'footer';
  asidePosition: 'top' | 'bottom';
  sticky: boolean;
}

export interface RecordCopy {
  enabled: boolean;
  title: string;
  profile: string;
  successMessage?: string;
  errorMessage?: string;
}

export interface RecordBlock {
  fetchUrl: string;
  createUrl: string;
  saveUrl: string;
  deleteUrl: string;
  fetchPolicy: 'never' | 'always' | 'if-params';
  fetchMethod: 'GET' | 'POST';
  keyPaths: string[];
  actions: RecordAction[];
  labels: { create: string; save: string; copy: string; delete: string; loading: string };
  hideActions: boolean;
  toolbar: RecordToolbar | null;
  copy: RecordCopy;
  readonlyFields: string[];
}

const text = (value: unknown) => (typeof value === 'string' ? value.trim() : '');
const optionalText = (value: unknown) => (typeof value === 'string' && value !== '' ? value : undefined);
const oneOf = <T extends string>(value: unknown, allowed: readonly T[], fallback: T): T =>
  allowed.includes(value as T) ? (value as T) : fallback;
const method = (value: unknown): 'GET' | 'POST' => (text(value).toUpperCase() === 'GET' ? 'GET' : 'POST');

function readConfirm(value: unknown): RecordAction['confirm'] {
  const record = asRecord(value);
  if (!record) return value === true;
  return {
    title: optionalText(record.title),
    message: optionalText(record.message),
    confirmText: optionalText(record.confirmText),
    cancelText: optionalText(record.cancelText),
  };
}

function readActions(value: unknown): RecordAction[] {
  if (!Array.isArray(value)) return [];
  const actions: RecordAction[] = [];
  for (const item of value) {
    const raw = asRecord(item);
    if (!raw) continue;
    const id = text(raw.id);
    const url = text(raw.url);
    const type = text(raw.type);
    if (!id || !url || (type !== '' && type !== 'apiCall')) continue;
    actions.push({
      id,
      url,
      title: text(raw.title) || text(raw.label) || id,
      method: method(raw.method),
      tone: raw.tone === 'danger' || raw.tone === 'default' ? raw.tone : 'secondary',
      confirm: readConfirm(raw.confirm),
      successMessage: optionalText(raw.success_message),
      errorMessage: optionalText(raw.error_message),
      refresh: raw.refresh === true,
      reload: raw.reload === true,
      close: raw.close === true,
    });
  }
  return actions;
}

function readToolbar(value: unknown): RecordToolbar | null {
  if (value === true) return { enabled: true, placement: 'overlay', asidePosition: 'bottom', sticky: true };
  const raw = asRecord(value);
  if (!raw || raw.enabled === false) return null;
  return {
    enabled: true,
    placement: oneOf(raw.placement, ['overlay', 'aside-left', 'aside-right', 'footer'] as const, 'overlay'),
    asidePosition: oneOf(raw.aside_position, ['top', 'bottom'] as const, 'bottom'),
    sticky: raw.sticky !== false,
  };
}

function readCopy(api: AnyRecord, ui: AnyRecord, record: AnyRecord): RecordCopy {
  const profiles = asRecord(record.copy_profiles);
  const profileNames = profiles ? Object.keys(profiles) : [];
  const defaultProfile = asRecord(profiles?.default) ? 'default' : (profileNames[0] ?? 'default');
  const setting = [ui.copy, api.copy, record.copy].find((item) => item !== undefined);
  const base: RecordCopy = { enabled: profiles !== null, title: 'Copy', profile: defaultProfile };
  if (setting === true || setting === false) return { ...base, enabled: setting };
  const raw = asRecord(setting);
  if (!raw) return base;
  return {
    enabled: raw.enabled !== false,
    title: text(raw.title) || text(raw.label) || 'Copy',
    profile: text(raw.profile) || text(raw.copy_profile) || defaultProfile,
    successMessage: optionalText(raw.success_message),
    errorMessage: optionalText(raw.error_message),
  };
}

/** The record block of a form's `data`, with the defaults filled in. */
export function readRecordBlock(data: unknown): RecordBlock {
  const api = asRecord(asRecord(data)?.api) ?? {};
  const ui = asRecord(api.ui) ?? {};
  const record = asRecord(api.record) ?? {};
  const labels = asRecord(api.labels) ?? {};
  const label = (key: string, fallback: string) => text(labels[key]) || fallback;
  const keyPaths = Array.isArray(api.key_paths) ? api.key_paths.map(text).filter(Boolean) : [];
  return {
    fetchUrl: text(api.fetch_url),
    createUrl: text(api.create_url),
    saveUrl: text(api.save_url),
    deleteUrl: text(api.delete_url),
    fetchPolicy: oneOf(api.fetch_policy, ['never', 'always', 'if-params'] as const, 'if-params'),
    fetchMethod: text(api.fetch_method).toUpperCase() === 'POST' ? 'POST' : 'GET',
    keyPaths: keyPaths.length ? keyPaths : ['id'],
    actions: readActions(api.actions),
    labels: {
      create: label('create', 'Create'),
      save: label('save', 'Save'),
      copy: label('copy', 'Copy'),
      delete: label('delete', 'Delete'),
      loading: label('loading', 'Loading…'),
    },
    hideActions: ui.hide_actions === true,
    toolbar: readToolbar(ui.bottom_toolbar),
    copy: readCopy(api, ui, record),
    readonlyFields: Array.isArray(record.readonly_fields) ? record.readonly_fields.map(text).filter(Boolean) : [],
  };
}
