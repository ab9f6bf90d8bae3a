// The embedded blocks the host hands to the form runtime, and the record form renderer of builder tables.
import type { ComponentType } from 'react';
import type { AnyRecord } from '../../../../lib/object';
import type { FormBlocks } from '../runtime/context';
import type { RecordFormRenderer } from '../runtime/tableScreen';
import { DataListBlock } from './DataListBlock';
import { TableBlock } from './TableBlock';

export function recordFormRenderer(Form: ComponentType<AnyRecord>): RecordFormRenderer {
  return function renderRecordForm(props) {
    return <Form {...(props as unknown as AnyRecord)} />;
  };
}

export function hostBlocks(Form: ComponentType<never>, schemaId: string): FormBlocks {
  const renderRecordForm = recordFormRenderer(Form as unknown as ComponentType<AnyRecord>);
  return {
    dataList: ({ node, path, ctx, runtimeAccessSession }) => (
      <DataListBlock node={node} path={path} ctx={ctx} runtimeAccessSession={runtimeAccessSession} />
    ),
    table: ({ node, path, values, ctx, instanceId, runtimeAccessSession }) => (
      <TableBlock
        node={node}
        path={path}
        values={values}
        ctx={ctx}
        schemaId={schemaId || instanceId}
        runtimeAccessSession={runtimeAccessSession}
        renderRecordForm={renderRecordForm}
      />
    ),
  };
}
