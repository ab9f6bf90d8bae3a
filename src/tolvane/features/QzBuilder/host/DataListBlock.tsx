// The `dataList` block: the rows of an array in the record, each with the block's action buttons.
import { Trash2 } from 'lucide-react';
import { useState } from 'react';
import { asRecord, type AnyRecord } from '../../../../lib/object';
import { Button, qzLiteModal, toast } from '../../../ui';
import { readDataListSettings, type DataListAction } from '../form/blockSettings';
import type { FormNode } from '../form/document';
import { resolveTemplate } from '../form/templates';
import { getAt, type ValuePath } from '../form/values';
import type { RuntimeAccessSession } from '../runtime/tableApi';
import { builderBody, getJson, postJson } from '../backend/formApi';
import { HOST_TEXTS } from '../backend/texts';

const asText = (value: unknown) =>
  value === null || value === undefined
    ? ''
    : (typeof value === 'object' ? JSON.stringify(value) : String(value)).trim();

const variantOf = (tone: DataListAction['tone']) =>
  tone === 'danger' ? 'destructive' : tone === 'default' ? 'default' : tone === 'outline' ? 'outline' : 'secondary';

async function runListAction(
  action: DataListAction,
  row: AnyRecord,
  ctx: AnyRecord,
  session?: RuntimeAccessSession | null,
) {
  const form = asRecord(ctx.form) ?? {};
  const params = asRecord(resolveTemplate(action.params, { row, form, ctx })) ?? {};
  const result =
    action.method === 'GET'
      ? await getJson(action.url, params, { session })
      : await postJson(action.url, builderBody(params), { session });
  if (!result.ok) {
    toast.error(result.error);
    return;
  }
  if (action.successMessage) toast.success(action.successMessage);
  if (action.refresh && typeof form.refetch === 'function')
    await (form.refetch as () => Promise<void>)().catch(() => undefined);
  const table = asRecord(ctx.table);
  if (action.reload) {
    if (typeof table?.reload === 'function') (table.reload as (reason: string) => void)('form-data-list-action');
    else if (typeof table?.refresh === 'function') (table.refresh as () => void)();
  }
}

export function DataListBlock(props: {
  node: FormNode;
  path: ValuePath;
  ctx: AnyRecord;
  runtimeAccessSession?: unknown;
}) {
  const settings = readDataListSettings(props.node.props);
  const [running, setRunning] = useState('');
  const form = asRecord(props.ctx.form) ?? {};
  const path = settings.name ? [...props.path, settings.name] : props.path;
  const list = getAt(form.record, path);
  const rows = Array.isArray(list) ? list : [];
  const session = props.runtimeAccessSession ?? null;

  const press = async (action: DataListAction, row: AnyRecord, key: string) => {
    if (running) return;
    if (action.confirm) {
      const confirm = action.confirm === true ? {} : action.confirm;
      const agreed = await qzLiteModal.confirm({
        title: (action.confirm === true ? action.title : confirm.title) || action.title,
        successText: confirm.confirmText || action.title,
        cancelText: confirm.cancelText || HOST_TEXTS.cancel,
      });
      if (!agreed) return;
    }
    setRunning(key);
    try {
      await runListAction(action, row, props.ctx, session);
    } finally {
      setRunning('');
    }
  };

  return (
    <section className="qz-rt-datalist" data-qz-node-id={props.node.id}>
      {settings.title ? <h3 className="qz-rt-datalist__title">{settings.title}</h3> : null}
      {rows.length === 0 ? <div className="qz-rt-block-box">{settings.emptyText}</div> : null}
      {rows.map((item, index) => {
        const row = asRecord(item) ?? {};
        const rowKey = asText(row.id) || asText(row.user_id) || String(index);
        const title = asText(getAt(row, settings.primaryField.split('.'))) || HOST_TEXTS.listRow(index + 1);
        const second = settings.secondaryFields
          .map((field) => asText(getAt(row, field.split('.'))))
          .filter(Boolean)
          .join(' · ');
        return (
          <div className="qz-rt-datalist__row" key={rowKey}>
            <div className="qz-rt-datalist__text">
              <div className="qz-rt-datalist__primary">{title}</div>
              {second ? <div className="qz-rt-datalist__secondary">{second}</div> : null}
            </div>
            <div className="qz-rt-datalist__actions">
              {settings.actions.map((action) => {
                const key = `${rowKey}:${action.id}`;
                return (
                  <Button
                    key={action.id}
                    type="button"
                    size="sm"
                    variant={variantOf(action.tone)}
                    disabled={running !== ''}
                    aria-label={action.icon === 'trash' ? action.title : undefined}
                    title={action.title}
                    onClick={() => void press(action, row, key)}
                  >
                    {running === key ? (
                      '...'
                    ) : action.icon === 'trash' ? (
                      <Trash2 size={14} aria-hidden />
                    ) : (
                      action.title
                    )}
                  </Button>
                );
              })}
            </div>
          </div>
        );
      })}
    </section>
  );
}
