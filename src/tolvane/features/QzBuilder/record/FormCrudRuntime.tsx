// Record mode: a builder form that edits one backend record through the endpoints its document names.
import { forwardRef, useCallback, useImperativeHandle, useMemo, useRef } from 'react';
import { asRecord, type AnyRecord } from '../../../../lib/object';
import type { FormDocument } from '../form/document';
import { readRecordBlock } from '../form/recordBlock';
import type { FieldError } from '../form/values';
import { FormRuntime, type FormRuntimeHandle } from '../runtime/FormRuntime';
import type { FormBlocks } from '../runtime/context';
import type { SaveResult } from '../runtime/prepareSave';
import type { RuntimeAccessSession } from '../runtime/tableApi';
import { HOST_TEXTS } from '../backend/texts';
import { ButtonRow, WorkbenchToolbar, recordButtons } from './RecordButtons';
import { effectiveRoot, nodeIndexOf, preservedKeysOf, validationNotice } from './recordLogic';
import { useRecordCrud, type CrudCallbacks, type CrudResult } from './useRecordCrud';
import './record.css';

export interface FormCrudHandle extends FormRuntimeHandle {
  crudCreate: () => Promise<CrudResult>;
  crudSave: () => Promise<CrudResult>;
  crudDelete: () => Promise<CrudResult>;
  crudUpsert: () => Promise<CrudResult>;
  getCrudState: () => { busy: boolean; loading: boolean; isEdit: boolean; params: AnyRecord };
}

export interface FormCrudRuntimeProps extends CrudCallbacks {
  schema: FormDocument;
  openParams?: AnyRecord;
  openMode?: 'auto' | 'edit' | 'create';
  initialRecord?: unknown;
  ctx?: AnyRecord;
  bottomToolbarPlacement?: string;
  runtimeAccessSession?: RuntimeAccessSession | null;
  blocks?: FormBlocks;
  embedded?: boolean;
}

export const NOT_READY: SaveResult = {
  ok: false,
  errors: [{ nodeId: 'root', path: [], message: HOST_TEXTS.notReady }],
};
const EMPTY: AnyRecord = {};
const PLACEMENTS = ['overlay', 'aside-left', 'aside-right', 'footer'] as const;

export const FormCrudRuntime = forwardRef<FormCrudHandle, FormCrudRuntimeProps>(function FormCrudRuntime(props, ref) {
  const { schema } = props;
  const ctx = props.ctx ?? EMPTY;
  const block = useMemo(() => readRecordBlock(schema.data), [schema.data]);
  const nodes = useMemo(() => nodeIndexOf(schema.root), [schema.root]);
  const runtime = useRef<FormRuntimeHandle>(null);
  const preservedKeys = useMemo(() => preservedKeysOf(ctx.table), [ctx.table]);
  const notice = useCallback((errors: FieldError[]) => validationNotice(errors, (id) => nodes.get(id)), [nodes]);
  const crud = useRecordCrud({
    ...props,
    block,
    ctx,
    preservedKeys,
    session: props.runtimeAccessSession,
    runtime,
    notice,
  });
  const { isEdit, params, record, refetch } = crud;

  const root = useMemo(
    () => effectiveRoot(schema.root, isEdit, block.keyPaths, block.readonlyFields),
    [schema.root, isEdit, block.keyPaths, block.readonlyFields],
  );
  const shown = useMemo(() => ({ ...schema, root }), [schema, root]);
  const runtimeCtx = useMemo(
    () => ({ ...ctx, form: { ...(asRecord(ctx.form) ?? {}), params, record, isEdit, refetch } }),
    [ctx, params, record, isEdit, refetch],
  );

  const state = useRef({ busy: crud.busy, loading: crud.loading, isEdit, params });
  state.current = { busy: crud.busy, loading: crud.loading, isEdit, params };
  useImperativeHandle(
    ref,
    () => ({
      prepareSave: () => runtime.current?.prepareSave() ?? Promise.resolve(NOT_READY),
      hydrateFromRecord: (next) => runtime.current?.hydrateFromRecord(next),
      getValues: () => runtime.current?.getValues() ?? {},
      setValues: (next) => runtime.current?.setValues(next),
      discardDrafts: () => runtime.current?.discardDrafts() ?? Promise.resolve(),
      crudCreate: crud.crudCreate,
      crudSave: crud.crudSave,
      crudDelete: crud.crudDelete,
      crudUpsert: crud.crudUpsert,
      getCrudState: () => ({ ...state.current }),
    }),
    [crud.crudCreate, crud.crudSave, crud.crudDelete, crud.crudUpsert],
  );

  const buttons = recordButtons({
    hidden: block.hideActions,
    isEdit,
    canCreate: !!block.createUrl,
    canSave: !!block.saveUrl,
    canDelete: !!block.deleteUrl,
    canCopy: block.copy.enabled && !!block.createUrl && !!crud.copySeed,
    labels: block.labels,
    copyTitle: block.copy.title,
    actions: block.actions,
    run: {
      create: () => void crud.crudCreate(),
      save: () => void crud.crudSave(),
      copy: () => void crud.runCopy(),
      delete: () => void crud.crudDelete(),
      action: (action) => void crud.runAction(action),
    },
  });
  const disabled = crud.busy || crud.loading || crud.runningId !== '';
  const asked = PLACEMENTS.find((item) => item === props.bottomToolbarPlacement);
  const placement = asked ?? block.toolbar?.placement ?? 'overlay';
  const toolbarOn = block.toolbar !== null;
  const footerBar = placement === 'footer' && buttons.length > 0;
  const aside = toolbarOn && (placement === 'aside-left' || placement === 'aside-right') ? placement : null;
  const overlay = toolbarOn && placement === 'overlay';
  const column = aside ? <ButtonRow buttons={buttons} disabled={disabled} vertical /> : undefined;

  const form = (
    <FormRuntime
      ref={runtime}
      schema={shown}
      record={record}
      ctx={runtimeCtx}
      runtimeAccessSession={props.runtimeAccessSession}
      blocks={props.blocks}
      leftAsideExtra={aside === 'aside-left' ? column : undefined}
      rightAsideExtra={aside === 'aside-right' ? column : undefined}
      leftAsideExtraPlacement={block.toolbar?.asidePosition}
      rightAsideExtraPlacement={block.toolbar?.asidePosition}
      leftAsideExtraSticky={block.toolbar?.sticky}
      rightAsideExtraSticky={block.toolbar?.sticky}
      forceAsideLeftEnabled={aside === 'aside-left'}
      forceAsideRightEnabled={aside === 'aside-right'}
      renderFooter={
        !footerBar && !aside && !overlay ? () => <ButtonRow buttons={buttons} disabled={disabled} /> : undefined
      }
    />
  );
  return (
    <div
      className="qz-rec"
      data-mode={isEdit ? 'edit' : 'create'}
      data-footer={footerBar || undefined}
      style={overlay && props.embedded ? { paddingBottom: 'calc(env(safe-area-inset-bottom, 0px) + 92px)' } : undefined}
    >
      <div className={footerBar ? 'qz-rec__body' : 'qz-rec__main'}>
        {form}
        {crud.loading ? (
          <div className="qz-rec__loading" role="status" aria-label={block.labels.loading}>
            <span className="qz-rec__spinner" aria-hidden />
          </div>
        ) : null}
      </div>
      {overlay ? (
        <div className="qz-rec__toolbar">
          <WorkbenchToolbar buttons={buttons} disabled={disabled} />
        </div>
      ) : null}
      {footerBar ? (
        <div className="qz-rec__footer">
          <ButtonRow buttons={buttons} disabled={disabled} />
        </div>
      ) : null}
    </div>
  );
});
