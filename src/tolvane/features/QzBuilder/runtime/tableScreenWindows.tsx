// The windows of the screen: the action group dialog and the record form window (modal or side drawer). The form
// itself is rendered by the caller's `renderRecordForm`, so the table does not depend on the form runtime.
import type { ReactNode } from 'react';
import type { AnyRecord } from '../../../../lib/object';
import { DialogShell } from '../../../ui';
import { Sheet, SheetContent, SheetHeader, SheetTitle } from '../fields/QzSideSheet';
import { drawerWidth, isDestructive, normalizeAction, windowTitleOf, type TableActionSpec } from './tableActionEntries';
import type { FormWindowRequest } from './tableActionRunner';
import { visibleForRow, type TableCallContext } from './tableConditions';
import { TABLE_TEXTS } from './tableTexts';
import { recordOf, textOf } from './tableValues';

export interface RecordFormProps {
  module: string;
  version?: string;
  lib_version?: string;
  openMode: 'create' | 'edit' | 'auto';
  openParams: AnyRecord;
  initialRecord?: AnyRecord;
  bottomToolbarPlacement?: string;
  cacheSchema: false;
  ctx: {
    __qz_forms_embed: true;
    table: {
      params: AnyRecord;
      openParams: AnyRecord;
      lockedOpenParamKeys: string[];
      refresh: () => void;
      reload: () => void;
    };
    dialog: { close: () => void };
  };
  onCreated: () => void;
  onSaved: () => void;
  onDeleted: () => void;
  onError: (error: unknown) => void;
}

export type RecordFormRenderer = (props: RecordFormProps) => ReactNode;

interface GroupState {
  action: TableActionSpec;
  row: AnyRecord;
  context?: TableCallContext;
}

function groupItems(list: unknown, group: GroupState): TableActionSpec[] {
  if (!Array.isArray(list)) return [];
  const baseParams = recordOf(group.action.raw.params);
  return list
    .map((entry, index) => {
      const action = normalizeAction(entry, index);
      if (!action) return null;
      action.raw = { ...action.raw, params: { ...baseParams, ...recordOf(action.raw.params) } };
      return action;
    })
    .filter((action): action is TableActionSpec => action !== null && visibleForRow(action.raw, group.row));
}

export function TableActionGroupDialog({
  group,
  onClose,
  run,
}: {
  group: GroupState | null;
  onClose: () => void;
  run: (action: TableActionSpec, row: AnyRecord | null, context?: TableCallContext) => void;
}) {
  const raw = group?.action.raw ?? {};
  const main = group ? groupItems(raw.items ?? raw.actions, group) : [];
  const sections =
    group && Array.isArray(raw.groups ?? raw.sections) ? ((raw.groups ?? raw.sections) as unknown[]) : [];
  const title = group
    ? windowTitleOf(group.action) !== 'Form'
      ? windowTitleOf(group.action)
      : group.action.label || TABLE_TEXTS.actions
    : '';
  const button = (action: TableActionSpec) => (
    <button
      key={action.id}
      type="button"
      className={`qz-tbl-btn qz-rt-group__item${isDestructive(action.raw) ? ' qz-tbl-btn--danger' : ''}`}
      onClick={() => {
        onClose();
        if (group) run(action, group.row, group.context);
      }}
    >
      {action.label}
    </button>
  );
  return (
    <DialogShell
      open={group !== null}
      title={title}
      onOpenChange={(open) => !open && onClose()}
      panelClassName="qz-rt-group"
    >
      {main.length > 0 && <div className="qz-rt-group__section">{main.map(button)}</div>}
      {group &&
        sections.map((section, index) => {
          const record = recordOf(section);
          const items = groupItems(record.actions ?? record.items, group);
          if (!items.length) return null;
          const heading = textOf(record.title ?? record.label ?? '');
          return (
            <div key={textOf(record.id ?? record.key ?? index)} className="qz-rt-group__section">
              {heading && <div className="qz-tbl-menu__label">{heading}</div>}
              {items.map(button)}
            </div>
          );
        })}
    </DialogShell>
  );
}

export function TableFormWindow({
  request,
  screenParams,
  lockedKeys,
  renderRecordForm,
  onClose,
  onDone,
  onError,
}: {
  request: FormWindowRequest | null;
  screenParams: AnyRecord;
  lockedKeys: string[];
  renderRecordForm?: RecordFormRenderer;
  onClose: () => void;
  onDone: (reload: boolean) => void;
  onError: (text: string) => void;
}) {
  if (!request) return null;
  const done = () => onDone(request.reload !== 'none');
  const reloadOnly = () => onDone(true);
  const form = renderRecordForm ? (
    renderRecordForm({
      module: request.module,
      version: request.version,
      lib_version: request.libVersion,
      openMode: request.formMode,
      openParams: request.openParams,
      initialRecord: request.initialRecord,
      bottomToolbarPlacement: request.settings.placement,
      cacheSchema: false,
      ctx: {
        __qz_forms_embed: true,
        table: {
          params: screenParams,
          openParams: request.openParams,
          lockedOpenParamKeys: lockedKeys,
          refresh: reloadOnly,
          reload: reloadOnly,
        },
        dialog: { close: onClose },
      },
      onCreated: done,
      onSaved: done,
      onDeleted: done,
      onError: (error) => onError(textOf(recordOf(error).error ?? '') || TABLE_TEXTS.formError),
    })
  ) : (
    <p className="qz-tbl-muted">{TABLE_TEXTS.formUnavailable}</p>
  );
  if (request.settings.mode === 'drawer') {
    const width = drawerWidth(request.settings.size, typeof window === 'undefined' ? 1280 : window.innerWidth);
    return (
      <Sheet open onOpenChange={(open) => !open && onClose()}>
        <SheetContent side={request.settings.side} className="qz-rt-drawer" style={{ width, maxWidth: '100vw' }}>
          <SheetHeader>
            <SheetTitle>{request.title}</SheetTitle>
          </SheetHeader>
          <div className="qz-rt-drawer__body" data-footer={request.settings.placement === 'footer' || undefined}>
            {form}
          </div>
        </SheetContent>
      </Sheet>
    );
  }
  return (
    <DialogShell
      open
      title={request.title}
      onOpenChange={(open) => !open && onClose()}
      panelClassName={`qz-rt-form qz-rt-form--${request.settings.size}`}
    >
      {form}
    </DialogShell>
  );
}
