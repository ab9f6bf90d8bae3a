// The form host: shows a builder form from a given document or the module the backend keeps it under, in record
// mode when the document edits a record, else in the plain runtime, behind one imperative handle.
import { forwardRef, useEffect, useImperativeHandle, useMemo, useRef, useState, type CSSProperties } from 'react';
import type { AnyRecord } from '../../../../lib/object';
import { FORM_LIB_VERSION, isRecordForm, readFormDocument, type FormDocument } from '../form/document';
import { registerDefaultFieldKinds } from '../runtime/defaultKinds';
import { FormRuntime, type FormRuntimeHandle } from '../runtime/FormRuntime';
import type { RuntimeAccessSession } from '../runtime/tableApi';
import { FormCrudRuntime, NOT_READY, type FormCrudHandle, type FormCrudRuntimeProps } from '../record/FormCrudRuntime';
import type { CrudAction, CrudEvent, CrudResult } from '../record/useRecordCrud';
import { hostBlocks } from './blocks';
import { loadFormSchema } from '../backend/formApi';
import { HOST_TEXTS } from '../backend/texts';
import '../record/record.css';

// Host forms draw the real field controls.
registerDefaultFieldKinds();

export type QzFormHandle = FormCrudHandle & {
  open: (params: AnyRecord) => void;
  setOpenParams: (params: AnyRecord) => void;
  reloadSchema: () => boolean;
  isReady: () => boolean;
  getSchema: () => FormDocument | null;
};

export interface QzFormProps extends Omit<FormCrudRuntimeProps, 'schema' | 'onError'> {
  module?: string;
  version?: string;
  lib_version?: string;
  schema?: unknown;
  cacheSchema?: boolean;
  className?: string;
  style?: CSSProperties;
  onSchemaLoaded?: (event: { module: string; schema: FormDocument }) => void;
  onError?: (event: CrudEvent | { action: 'schema'; error: string }) => void;
  runtimeAccessSession?: RuntimeAccessSession | null;
}

const notApi = (action: CrudAction): Promise<CrudResult> =>
  Promise.resolve({ ok: false, action, error: HOST_TEXTS.notApi });

function Skeleton() {
  return (
    <div className="qz-rt-skeleton" aria-busy="true" aria-label={HOST_TEXTS.loadingForm}>
      <span style={{ width: '40%' }} />
      <span />
      <span />
      <span style={{ width: '70%' }} />
    </div>
  );
}

function useSchema(props: QzFormProps) {
  const module = (props.module ?? '').trim();
  const version = (props.version ?? '').trim();
  const libVersion = (props.lib_version ?? '').trim();
  const given = useMemo(() => {
    if (props.schema === undefined || props.schema === null) return null;
    const read = readFormDocument(props.schema);
    return read.ok ? read.document : { error: read.error };
  }, [props.schema]);
  const [shown, setShown] = useState<FormDocument | null>(given && !('error' in given) ? given : null);
  const [loading, setLoading] = useState(false);
  const [error, setError] = useState('');
  const [reloads, setReloads] = useState(0);
  const lastKey = useRef('');
  const latest = useRef(props);
  latest.current = props;
  const session = props.runtimeAccessSession ?? null;
  useEffect(() => {
    if (given) {
      lastKey.current = '';
      setLoading(false);
      if ('error' in given) {
        setShown(null);
        setError(given.error);
      } else {
        setShown(given);
        setError('');
      }
      return;
    }
    if (!module) {
      setShown(null);
      setError(HOST_TEXTS.schemaOrModule);
      return;
    }
    const key = `${session?.bindingId ?? ''}::${libVersion || FORM_LIB_VERSION}::${module}::${version}`;
    const controller = new AbortController();
    const force = reloads > 0;
    if (lastKey.current !== key) setShown(null);
    setLoading(true);
    setError('');
    void loadFormSchema({
      module,
      version,
      libVersion,
      useCache: latest.current.cacheSchema !== false,
      force,
      signal: controller.signal,
      session,
    }).then((result) => {
      if (controller.signal.aborted) return;
      setLoading(false);
      if (!result.ok) {
        if (result.error === 'AbortError') return;
        setError(result.error || HOST_TEXTS.loadFailed);
        latest.current.onError?.({ action: 'schema', error: result.error });
        return;
      }
      lastKey.current = key;
      setShown(result.schema);
      latest.current.onSchemaLoaded?.({ module, schema: result.schema });
    });
    return () => controller.abort();
  }, [given, module, version, libVersion, session, reloads]);
  return { shown, loading, error, module, reload: () => setReloads((n) => n + 1) };
}

export const QzForm = forwardRef<QzFormHandle, QzFormProps>(function QzForm(props, ref) {
  const { shown, loading, error, module, reload } = useSchema(props);
  const [openParams, setOpenParams] = useState<AnyRecord | undefined>(props.openParams);
  useEffect(() => setOpenParams(props.openParams), [props.openParams]);
  const crud = useRef<FormCrudHandle>(null);
  const plain = useRef<FormRuntimeHandle>(null);
  const record = !!shown && isRecordForm(shown);
  const state = useRef({ shown, loading, error, openParams, record });
  state.current = { shown, loading, error, openParams, record };
  const embedded = !!props.ctx?.__qz_forms_embed;
  const schemaId = shown?.id ?? '';
  const blocks = useMemo(() => hostBlocks(QzForm, schemaId), [schemaId]);

  useImperativeHandle(ref, () => {
    const runtime = () => (state.current.record ? crud.current : plain.current);
    const viaCrud = (action: CrudAction, pick: (h: FormCrudHandle) => Promise<CrudResult>) =>
      state.current.record && crud.current ? pick(crud.current) : notApi(action);
    return {
      crudCreate: () => viaCrud('create', (h) => h.crudCreate()),
      crudSave: () => viaCrud('save', (h) => h.crudSave()),
      crudDelete: () => viaCrud('delete', (h) => h.crudDelete()),
      crudUpsert: () => viaCrud('save', (h) => h.crudUpsert()),
      getCrudState: () =>
        state.current.record && crud.current
          ? crud.current.getCrudState()
          : { busy: false, loading: false, isEdit: false, params: state.current.openParams ?? {} },
      open: setOpenParams,
      setOpenParams,
      reloadSchema: () => {
        if (props.schema) return true;
        if (!module) return false;
        reload();
        return true;
      },
      isReady: () => !!state.current.shown && !state.current.loading && !state.current.error,
      getSchema: () => state.current.shown,
      prepareSave: () => runtime()?.prepareSave() ?? Promise.resolve(NOT_READY),
      hydrateFromRecord: (next) => runtime()?.hydrateFromRecord(next),
      getValues: () => runtime()?.getValues() ?? {},
      setValues: (next) => runtime()?.setValues(next),
      discardDrafts: () => runtime()?.discardDrafts() ?? Promise.resolve(),
    };
  });

  let body;
  if (loading && !shown) body = <Skeleton />;
  else if (error)
    body = (
      <p className="qz-rt-form-error" role="alert">
        {error}
      </p>
    );
  else if (!shown) body = loading ? <Skeleton /> : <p className="qz-rt-form-error">{HOST_TEXTS.schemaEmpty}</p>;
  else if (record) {
    body = (
      <FormCrudRuntime
        ref={crud}
        schema={shown}
        openParams={openParams}
        openMode={props.openMode}
        initialRecord={props.initialRecord}
        ctx={props.ctx}
        bottomToolbarPlacement={props.bottomToolbarPlacement}
        runtimeAccessSession={props.runtimeAccessSession}
        onFetched={props.onFetched}
        onCreated={props.onCreated}
        onSaved={props.onSaved}
        onDeleted={props.onDeleted}
        onError={props.onError}
        blocks={blocks}
        embedded={embedded}
      />
    );
  } else {
    body = (
      <FormRuntime
        ref={plain}
        schema={shown}
        ctx={props.ctx}
        runtimeAccessSession={props.runtimeAccessSession}
        blocks={blocks}
      />
    );
  }
  if (embedded) {
    return (
      <div
        className={['qz-rt', 'qz-rt-form', props.className].filter(Boolean).join(' ')}
        data-qz-rt="1"
        style={props.style}
      >
        {body}
      </div>
    );
  }
  return (
    <div className={props.className} style={props.style}>
      {body}
    </div>
  );
});
