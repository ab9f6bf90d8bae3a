// The runtime table screen's properties and identity, shared by the screen and its body.
import type { AnyRecord } from '../../../../lib/object';
import type { RuntimeAccessSession } from './tableApi';
import type { RecordFormRenderer } from './tableScreenWindows';

export interface TableReference {
  module?: string;
  version?: string;
  lib_version?: string;
  config_id?: number;
}

export interface ScreenRuntimeTableProps {
  className?: string;
  tableRef?: TableReference;
  formRef?: { module?: string; version?: string; lib_version?: string };
  bindings?: AnyRecord;
  tableSpec?: AnyRecord;
  params?: AnyRecord;
  chrome?: { showChips?: boolean };
  runtimeAccessSession?: RuntimeAccessSession | null;
  /** Renders the record form inside the form window; the window says the form is unavailable without it. */
  renderRecordForm?: RecordFormRenderer;
}

export interface ScreenIdentity {
  tableName: string;
  identity: string;
  providerId: string;
  resetKey: string;
  paramsSignature: string;
}
