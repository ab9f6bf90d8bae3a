// The `table` block: the builder table runtime inside a form, fed with relation parameters from the form.
import { lazy, Suspense, useEffect, useMemo, useState, type ComponentType } from 'react';
import type { AnyRecord } from '../../../../lib/object';
import { readTableSettings } from '../form/blockSettings';
import type { FormNode } from '../form/document';
import type { FormValues, ValuePath } from '../form/values';
import { pathKey } from '../runtime/pathKey';
import type { RecordFormRenderer } from '../runtime/tableScreen';
import { loadTableConfig } from '../backend/formApi';
import { relationParams } from './tableRelation';
import { HOST_TEXTS } from '../backend/texts';

const ScreenRuntimeTable = lazy(() => import('../runtime/ScreenRuntimeTable'));

const splitKeys = (value: unknown): string[] =>
  Array.isArray(value)
    ? value.flatMap(splitKeys)
    : typeof value === 'string'
      ? value.split(/[,;\s]+/).filter(Boolean)
      : [];

function Box({ text, error }: { text: string; error?: boolean }) {
  return (
    <div className="qz-rt-block-box" data-error={error || undefined} role={error ? 'alert' : undefined}>
      {text}
    </div>
  );
}

export function TableBlock(props: {
  node: FormNode;
  path: ValuePath;
  values: FormValues;
  ctx: AnyRecord;
  schemaId: string;
  runtimeAccessSession?: unknown;
  renderRecordForm: RecordFormRenderer;
}) {
  const settings = useMemo(() => readTableSettings(props.node.props), [props.node.props]);
  const session = props.runtimeAccessSession ?? null;
  const { module, version, libVersion } = settings.table;
  const [config, setConfig] = useState<{ spec?: AnyRecord; error?: string } | null>(null);
  useEffect(() => {
    if (!module) return;
    let live = true;
    setConfig(null);
    void loadTableConfig({ module, version, lib_version: libVersion }, { session }).then((result) => {
      if (!live) return;
      if (!result.ok) setConfig({ error: result.error.message || HOST_TEXTS.tableConfigFailed });
      else setConfig({ spec: ((result.data as AnyRecord).data as AnyRecord) ?? {} });
    });
    return () => {
      live = false;
    };
  }, [module, version, libVersion, session]);

  if (!module) return <Box text={HOST_TEXTS.tableNotConfigured} />;
  const relation = relationParams({ settings, values: props.values, ctx: props.ctx, path: props.path });
  if (relation.waiting) return <Box text={HOST_TEXTS.tableAfterSave} />;
  if (!config) return <Box text={HOST_TEXTS.tableLoading} />;
  if (config.error) return <Box text={config.error} error />;
  const instanceKey = [
    props.schemaId || 'form',
    props.node.id || 'table',
    props.path.length ? pathKey(props.path) : 'root',
  ]
    .concat(settings.instanceKey ? [settings.instanceKey] : [])
    .join('|');
  const bindings = {
    keyField: 'id',
    openIn: 'drawer',
    bottomToolbarPlacement: 'footer',
    ...settings.bindings,
    instanceKey,
    __qzNestedTable: true,
    relationParamKeys: relation.lockedKeys,
    lockedOpenParamKeys: [
      ...new Set([
        ...splitKeys(settings.bindings.lockedOpenParamKeys),
        ...splitKeys(settings.bindings.locked_open_param_keys),
        ...relation.lockedKeys,
      ]),
    ],
  };
  const Table = ScreenRuntimeTable as ComponentType<AnyRecord>;
  return (
    <section data-qz-node-id={props.node.id} style={{ minHeight: 240, height: settings.height }}>
      <Suspense fallback={<Box text={HOST_TEXTS.tableLoading} />}>
        <Table
          tableRef={{ module, ...(version ? { version } : {}), lib_version: libVersion }}
          formRef={{
            module: settings.form.module,
            ...(settings.form.version ? { version: settings.form.version } : {}),
            lib_version: settings.form.libVersion,
          }}
          tableSpec={config.spec}
          params={relation.params}
          chrome={settings.chrome}
          runtimeAccessSession={session}
          bindings={bindings}
          renderRecordForm={props.renderRecordForm}
        />
      </Suspense>
    </section>
  );
}
