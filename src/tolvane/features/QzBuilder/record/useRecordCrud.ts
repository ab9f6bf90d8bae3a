// The state and operations of record mode: parameters, record, the automatic fetch, create, save, delete, copy,
// the extra actions and `refetch`. One create, save or delete runs at a time: a second call while one is in
// flight answers "busy" without a request.
import { useCallback, useEffect, useMemo, useRef, useState, type RefObject } from 'react';
import { asRecord, isPlainObject, type AnyRecord } from '../../../../lib/object';
import { qzLiteModal, toast } from '../../../ui';
import type { RecordAction, RecordBlock } from '../form/recordBlock';
import type { FieldError } from '../form/values';
import type { FormRuntimeHandle } from '../runtime/FormRuntime';
import type { RuntimeAccessSession } from '../runtime/tableApi';
import { builderBody, getJson, postJson, type JsonResult } from '../host/formApi';
import { RECORD_TEXTS } from '../host/texts';
import { copySeedUrl, hasKeys, missingKeys, stableJson, valueAtKey, withValueAt, withoutKey } from './recordLogic';

export type CrudAction = 'fetch' | 'create' | 'save' | 'delete' | 'action';
export interface CrudEvent {
  action: CrudAction;
  params: AnyRecord;
  payload?: unknown;
  data?: unknown;
  status?: number;
  json?: unknown;
  error?: string;
}
export interface CrudResult {
  ok: boolean;
  action: CrudAction;
  data?: unknown;
  error?: string;
  status?: number;
  json?: unknown;
}
export interface CrudCallbacks {
  onFetched?: (event: CrudEvent) => void;
  onCreated?: (event: CrudEvent) => void;
  onSaved?: (event: CrudEvent) => void;
  onDeleted?: (event: CrudEvent) => void;
  onError?: (event: CrudEvent) => void;
}
export interface RecordCrudInput extends CrudCallbacks {
  block: RecordBlock;
  openParams?: AnyRecord;
  openMode?: 'auto' | 'edit' | 'create';
  initialRecord?: unknown;
  ctx: AnyRecord;
  preservedKeys: string[];
  session?: RuntimeAccessSession | null;
  runtime: RefObject<FormRuntimeHandle | null>;
  notice: (errors: FieldError[]) => string;
}

const copyOf = (value: unknown): AnyRecord => ({ ...(asRecord(value) ?? {}) });
export const BUSY = 'busy';

function keyQuery(params: AnyRecord, keyPaths: string[]): AnyRecord | null {
  const query: AnyRecord = {};
  for (const path of keyPaths) {
    const value = valueAtKey(params, path);
    if (value === null || value === undefined || (typeof value === 'string' && value.trim() === '')) return null;
    query[path] = value;
  }
  return query;
}

export function useRecordCrud(input: RecordCrudInput) {
  const { block, session } = input;
  const latest = useRef(input);
  latest.current = input;
  const openSig = stableJson(input.openParams ?? {});
  const [params, setParamsState] = useState<AnyRecord>(() => copyOf(input.openParams));
  const paramsRef = useRef(params);
  const setParams = useCallback((next: AnyRecord) => {
    paramsRef.current = next;
    setParamsState(next);
  }, []);
  const seenSig = useRef(openSig);
  useEffect(() => {
    if (seenSig.current === openSig) return;
    seenSig.current = openSig;
    setParams(copyOf(latest.current.openParams));
  }, [openSig, setParams]);
  const [record, setRecord] = useState<unknown>(input.initialRecord);
  useEffect(() => setRecord(input.initialRecord), [input.initialRecord]);
  const [busy, setBusy] = useState(false);
  const [loading, setLoading] = useState(false);
  const [runningId, setRunningId] = useState('');
  const inFlight = useRef(false);
  const skipNext = useRef(false);
  const suppressNext = useRef(false);

  const keysPresent = hasKeys(params, block.keyPaths);
  const isEdit = input.openMode === 'edit' ? true : input.openMode === 'create' ? false : keysPresent;
  const shouldFetch =
    !!block.fetchUrl &&
    !(input.openMode === 'create') &&
    block.fetchPolicy !== 'never' &&
    (block.fetchPolicy === 'always' || keysPresent);
  const isEditRef = useRef(isEdit);
  isEditRef.current = isEdit;
  const options = useMemo(() => ({ session }), [session]);

  const fail = useCallback(
    (
      action: CrudAction,
      result: JsonResult & { ok: false },
      extra: Partial<CrudEvent> = {},
      text?: string,
    ): CrudResult => {
      toast.error(text || result.error);
      latest.current.onError?.({
        action,
        params: paramsRef.current,
        status: result.status,
        json: result.json,
        error: result.error,
        ...extra,
      });
      return { ok: false, action, error: result.error, status: result.status, json: result.json };
    },
    [],
  );

  // The automatic fetch.
  const fetchKey = `${block.fetchUrl}|${block.fetchMethod}|${block.fetchPolicy}|${block.keyPaths.join(',')}|${stableJson(params)}|${shouldFetch}`;
  useEffect(() => {
    if (!shouldFetch) return;
    if (skipNext.current) {
      skipNext.current = false;
      return;
    }
    if (suppressNext.current && block.fetchPolicy !== 'always') {
      suppressNext.current = false;
      return;
    }
    suppressNext.current = false;
    const current = paramsRef.current;
    const query = keyQuery(current, block.keyPaths);
    if (!query) return;
    const controller = new AbortController();
    setLoading(true);
    const request =
      block.fetchMethod === 'GET'
        ? getJson(block.fetchUrl, query, { ...options, signal: controller.signal })
        : postJson(block.fetchUrl, builderBody(current), { ...options, signal: controller.signal });
    void request.then((result) => {
      if (controller.signal.aborted) return;
      setLoading(false);
      if (!result.ok) {
        if (result.error !== 'AbortError') fail('fetch', result);
        return;
      }
      const data = asRecord(result.data) ?? {};
      setRecord(data);
      latest.current.onFetched?.({ action: 'fetch', params: current, data, status: result.status, json: result.json });
      const lacking = missingKeys(data, block.keyPaths);
      if (!lacking.length) {
        let next = paramsRef.current;
        for (const path of block.keyPaths) next = withValueAt(next, path, valueAtKey(data, path));
        if (stableJson(next) !== stableJson(paramsRef.current)) {
          skipNext.current = true;
          setParams(next);
        }
      } else if (missingKeys(current, block.keyPaths).length) {
        toast.error(RECORD_TEXTS.fetchNoKeys + lacking.join(', '));
      }
    });
    return () => {
      controller.abort();
      setLoading(false);
    };
    // eslint-disable-next-line react-hooks/exhaustive-deps -- the fetch key names every input of a run
  }, [fetchKey]);

  const guarded = useCallback(async (action: CrudAction, run: () => Promise<CrudResult>): Promise<CrudResult> => {
    if (inFlight.current) return { ok: false, action, error: BUSY };
    inFlight.current = true;
    setBusy(true);
    try {
      return await run();
    } finally {
      inFlight.current = false;
      setBusy(false);
    }
  }, []);

  const preparePayload = useCallback(async (action: CrudAction): Promise<{ payload: unknown } | CrudResult> => {
    const runtime = latest.current.runtime.current;
    if (!runtime) return { ok: false, action, error: RECORD_TEXTS.validation };
    const prepared = await runtime.prepareSave();
    if (!prepared.ok) {
      toast.error(latest.current.notice(prepared.errors));
      return { ok: false, action, error: RECORD_TEXTS.validation };
    }
    return { payload: prepared.payload };
  }, []);

  const crudCreate = useCallback(
    () =>
      guarded('create', async () => {
        if (!block.createUrl) return { ok: false, action: 'create', error: RECORD_TEXTS.createUrlMissing };
        const prepared = await preparePayload('create');
        if ('ok' in prepared) return prepared;
        const current = paramsRef.current;
        const result = await postJson(block.createUrl, builderBody(current, prepared.payload), options);
        if (!result.ok) return fail('create', result, { payload: prepared.payload });
        const data = asRecord(result.data) ?? {};
        const lacking = missingKeys(data, block.keyPaths);
        if (lacking.length) {
          const text = RECORD_TEXTS.createNoKeys + lacking.join(', ');
          toast.error(text);
          return { ok: false, action: 'create', error: text, data, status: result.status, json: result.json };
        }
        let next = current;
        for (const path of block.keyPaths) next = withValueAt(next, path, valueAtKey(data, path));
        suppressNext.current = true;
        setParams(next);
        latest.current.onCreated?.({
          action: 'create',
          params: next,
          payload: prepared.payload,
          data,
          status: result.status,
          json: result.json,
        });
        return { ok: true, action: 'create', data, status: result.status, json: result.json };
      }),
    [guarded, preparePayload, block, options, fail, setParams],
  );

  const crudSave = useCallback(
    () =>
      guarded('save', async () => {
        if (!block.saveUrl) return { ok: false, action: 'save', error: RECORD_TEXTS.saveUrlMissing };
        const prepared = await preparePayload('save');
        if ('ok' in prepared) return prepared;
        const current = paramsRef.current;
        const missing = missingKeys(current, block.keyPaths);
        if (missing.length) return { ok: false, action: 'save', error: RECORD_TEXTS.missingKeys, json: { missing } };
        const result = await postJson(block.saveUrl, builderBody(current, prepared.payload), options);
        if (!result.ok) return fail('save', result, { payload: prepared.payload });
        latest.current.onSaved?.({
          action: 'save',
          params: current,
          payload: prepared.payload,
          data: result.data,
          status: result.status,
          json: result.json,
        });
        return { ok: true, action: 'save', data: result.data, status: result.status, json: result.json };
      }),
    [guarded, preparePayload, block, options, fail],
  );

  const crudDelete = useCallback(
    () =>
      guarded('delete', async () => {
        if (!block.deleteUrl) return { ok: false, action: 'delete', error: RECORD_TEXTS.deleteUrlMissing };
        const agreed = await qzLiteModal.confirm({
          title: RECORD_TEXTS.deleteTitle,
          successText: RECORD_TEXTS.deleteConfirm,
          cancelText: RECORD_TEXTS.cancel,
        });
        if (!agreed) return { ok: false, action: 'delete', error: RECORD_TEXTS.cancelled };
        const current = paramsRef.current;
        const missing = missingKeys(current, block.keyPaths);
        if (missing.length) return { ok: false, action: 'delete', error: RECORD_TEXTS.missingKeys, json: { missing } };
        const result = await postJson(block.deleteUrl, builderBody(current), options);
        if (!result.ok) return fail('delete', result);
        latest.current.onDeleted?.({
          action: 'delete',
          params: current,
          data: result.data,
          status: result.status,
          json: result.json,
        });
        setParams({});
        setRecord(undefined);
        return { ok: true, action: 'delete', data: result.data, status: result.status, json: result.json };
      }),
    [guarded, block, options, fail, setParams],
  );

  const crudUpsert = useCallback(
    async (): Promise<CrudResult> => (isEditRef.current ? crudSave() : crudCreate()),
    [crudCreate, crudSave],
  );

  const refetch = useCallback(async () => {
    if (!block.fetchUrl) throw new Error(RECORD_TEXTS.fetchRequired);
    const current = paramsRef.current;
    const result =
      block.fetchMethod === 'GET'
        ? await getJson(block.fetchUrl, keyQuery(current, block.keyPaths) ?? current, options)
        : await postJson(block.fetchUrl, builderBody(current), options);
    if (!result.ok) {
      latest.current.onError?.({
        action: 'fetch',
        params: current,
        error: result.error,
        status: result.status,
        json: result.json,
      });
      throw new Error(result.error);
    }
    const data = asRecord(result.data) ?? {};
    setRecord(data);
    latest.current.onFetched?.({ action: 'fetch', params: current, data, status: result.status, json: result.json });
  }, [block, options]);

  const copySeed = copySeedUrl([block.fetchUrl, block.createUrl, block.saveUrl, block.deleteUrl]);
  const runCopy = useCallback(async () => {
    if (!copySeed || runningId) return;
    setRunningId('crud_copy');
    try {
      const current = paramsRef.current;
      const profile = block.copy.profile;
      const result = await postJson(
        copySeed,
        { params: current, profile, copy: { sourceParams: current, profile } },
        options,
      );
      if (!result.ok) {
        fail('action', result, {}, block.copy.errorMessage || result.error);
        return;
      }
      const seed = isPlainObject(result.data) ? result.data : {};
      let next = current;
      for (const path of block.keyPaths) next = withoutKey(next, path);
      for (const key of latest.current.preservedKeys) {
        const value = valueAtKey(current, key);
        if (value !== undefined) next = withValueAt(next, key, value);
      }
      suppressNext.current = true;
      setParams(next);
      setRecord(seed);
      latest.current.runtime.current?.hydrateFromRecord(seed);
      if (block.copy.successMessage) toast.success(block.copy.successMessage);
    } finally {
      setRunningId('');
    }
  }, [copySeed, runningId, block, options, fail, setParams]);

  const runAction = useCallback(
    async (action: RecordAction) => {
      if (runningId) return;
      if (action.confirm) {
        const confirm = action.confirm === true ? {} : action.confirm;
        const title = action.confirm === true ? action.title : confirm.title || action.title;
        const agreed = await qzLiteModal.confirm({
          title: confirm.message ? `${title}\n${confirm.message}` : title,
          successText: confirm.confirmText || action.title,
          cancelText: confirm.cancelText || RECORD_TEXTS.cancel,
        });
        if (!agreed) return;
      }
      setRunningId(action.id);
      try {
        const current = paramsRef.current;
        const result =
          action.method === 'GET'
            ? await getJson(action.url, current, options)
            : await postJson(action.url, builderBody(current), options);
        if (!result.ok) {
          fail('action', result, {}, action.errorMessage || result.error);
          return;
        }
        toast.success(action.successMessage || action.title);
        if (action.refresh) {
          try {
            await refetch();
          } catch {
            return;
          }
        } else if (result.data !== undefined) {
          setRecord((prev: unknown) =>
            isPlainObject(prev) && isPlainObject(result.data) ? { ...prev, ...result.data } : result.data,
          );
        }
        const table = asRecord(latest.current.ctx.table);
        if (action.reload) {
          if (typeof table?.reload === 'function') (table.reload as (reason: string) => void)('form-action');
          else if (typeof table?.refresh === 'function') (table.refresh as () => void)();
        }
        const dialog = asRecord(latest.current.ctx.dialog);
        if (action.close && typeof dialog?.close === 'function') (dialog.close as () => void)();
      } finally {
        setRunningId('');
      }
    },
    [runningId, options, fail, refetch],
  );

  return {
    params,
    setParams,
    record,
    busy,
    loading,
    runningId,
    isEdit,
    copySeed,
    crudCreate,
    crudSave,
    crudDelete,
    crudUpsert,
    refetch,
    runCopy,
    runAction,
  };
}
