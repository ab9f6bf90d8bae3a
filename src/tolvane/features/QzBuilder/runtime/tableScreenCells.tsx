// The screen's cell renderers and what their widgets do: row action buttons, form links, links and inline selects.
import { useCallback, useMemo, useState } from 'react';
import type { AnyRecord } from '../../../../lib/object';
import type { TableColumn } from '../table/tableTypes';
import type { TableActionSpec } from './tableActionEntries';
import { normalizeAction } from './tableActionEntries';
import { openAddress, openForm, runTableAction, type ActionRunnerDeps } from './tableActionRunner';
import { evaluateParams, mergeLocked, urlTemplate } from './tableConditions';
import { ACTIONS_COLUMN_ID, type TableColumnSpec } from './tableDocument';
import { inlineValueField, renderCell, RowActionsCell, type CellHandlers } from './tableCells';
import { TABLE_TEXTS } from './tableTexts';
import { runApiCall } from './tableTransports';
import { windowSettingsOf } from './tableActionEntries';
import { firstKey, isPlainRecord, recordOf, textOf, valueAtPath } from './tableValues';

const SOFT = new Set(['soft', 'reloadsoft', 'table.reloadsoft']);

export function useCellHandlers(
  deps: ActionRunnerDeps,
  rowActions: TableActionSpec[],
  setError: (text: string | null) => void,
) {
  const [busy, setBusy] = useState<ReadonlySet<string>>(() => new Set());
  const busyKey = useCallback(
    (column: TableColumnSpec, row: AnyRecord) =>
      `${column.id || column.field}:${textOf(valueAtPath(row, deps.keyField) ?? '')}`,
    [deps.keyField],
  );
  const handlers = useMemo<CellHandlers>(
    () => ({
      runRowAction: (action, row) => void runTableAction(deps, action, row),
      openHref: (href) => openAddress(deps, href),
      hrefOf: (column, row) => urlTemplate(recordOf(column.render).href ?? '', row),
      isBusy: (column, row) => busy.has(busyKey(column, row)),
      openLinkForm: (column, row) => {
        const render = recordOf(column.render);
        const action = normalizeAction(
          { ...render, type: 'openForm', title: render.title ?? column.title, id: `link:${column.id}` },
          0,
        );
        if (!action) return;
        const params = mergeLocked(evaluateParams(render.params, row), deps.screenParams, deps.bindings.lockedKeys);
        const form = recordOf(render.form);
        const module = textOf(form.module ?? '').trim();
        if (!module) {
          deps.setError(TABLE_TEXTS.openFormModuleEmpty);
          return;
        }
        const settings = windowSettingsOf(
          { ...render, openIn: render.openIn ?? deps.bindings.openIn },
          deps.bindings,
          false,
        );
        if (settings.pageHref) settings.pageHref = urlTemplate(settings.pageHref, row);
        openForm(deps, {
          title: textOf(render.title ?? column.title),
          module,
          version: textOf(form.version ?? '') || undefined,
          libVersion: textOf(form.lib_version ?? '') || undefined,
          openParams: params,
          formMode: 'auto',
          reload: render.reload === 'none' ? 'none' : 'table',
          settings,
        });
      },
      changeInline: (column, row, value) => {
        const before = valueAtPath(row, inlineValueField(column));
        if (textOf(before ?? '') === textOf(value ?? '')) return;
        const render = recordOf(column.render);
        const request = firstKey(render, 'request', 'onChange', 'change', 'action');
        if (!isPlainRecord(request)) {
          setError(TABLE_TEXTS.inlineRequestEmpty(column.title));
          return;
        }
        const key = busyKey(column, row);
        setBusy((all) => new Set(all).add(key));
        setError(null);
        const context = { inlineValue: value, selectedValue: value, value };
        runApiCall({
          source: request,
          row,
          context,
          screenParams: deps.screenParams,
          lockedKeys: deps.bindings.lockedKeys,
        })
          .then(() => {
            const reload = textOf(request.reload ?? render.reload ?? '').toLowerCase();
            if (reload === 'none') return;
            if (SOFT.has(reload)) deps.reloadSoft();
            else deps.reload();
          })
          .catch((error: unknown) => {
            const text = error instanceof Error ? error.message : TABLE_TEXTS.actionFailed;
            setError(text);
            deps.notifyError(text);
          })
          .finally(() =>
            setBusy((all) => {
              const next = new Set(all);
              next.delete(key);
              return next;
            }),
          );
      },
    }),
    [deps, busy, busyKey, setError],
  );
  const cellFor = useCallback(
    (column: TableColumnSpec): TableColumn['cell'] =>
      column.id === ACTIONS_COLUMN_ID
        ? ({ row }) => <RowActionsCell actions={rowActions} row={row} onRun={handlers.runRowAction} />
        : ({ row }) => renderCell(column, row, handlers),
    [rowActions, handlers],
  );
  return useMemo(() => ({ cellFor }), [cellFor]);
}
