// The runtime table screen: one builder table document over the builder data source, with its toolbar, chips,
// table, pagination and actions. A change of the screen's identity (table, version, parameters) starts it over.
import { useMemo } from 'react';
import { TableScreen } from './tableScreen';
import type { ScreenIdentity, ScreenRuntimeTableProps } from './tableScreenTypes';
import { bindingsOf } from './tableSettings';
import { canonicalJson } from '../table/tableQuery';
import { fnv1a36, recordOf, textOf } from './tableValues';
import './tableScreen.css';

export type { ScreenIdentity, ScreenRuntimeTableProps, TableReference } from './tableScreenTypes';

export function screenIdentityOf(props: ScreenRuntimeTableProps): ScreenIdentity {
  const bindings = bindingsOf(props.bindings);
  const base =
    textOf(props.tableRef?.module ?? '').trim() || textOf(recordOf(props.tableSpec).id ?? '').trim() || 'table';
  const tableName = bindings.instanceKey ? `${base}:${bindings.instanceKey}` : base;
  const paramsSignature = canonicalJson(props.params ?? {});
  const identity = paramsSignature === '{}' ? tableName : `${tableName}:p${fnv1a36(paramsSignature)}`;
  const cleaned = identity.replace(/[^A-Za-z0-9_-]+/g, '-').replace(/^-+|-+$/g, '');
  const resetKey = [
    props.runtimeAccessSession?.bindingId ?? '',
    props.tableRef?.lib_version ?? 'qz_table_v1',
    tableName,
    props.tableRef?.version ?? '',
    paramsSignature,
  ].join(':');
  return { tableName, identity, providerId: `screen-runtime-${cleaned || 'table'}`, resetKey, paramsSignature };
}

export function ScreenRuntimeTable(props: ScreenRuntimeTableProps) {
  const identity = screenIdentityOf(props);
  const params = useMemo(() => props.params ?? {}, [props.params]);
  return (
    <TableScreen
      key={identity.resetKey}
      {...props}
      renderRecordForm={props.renderRecordForm}
      params={params}
      identity={identity}
    />
  );
}

export default ScreenRuntimeTable;
