// Create, save and delete of record mode. One runs at a time: a second call while one is in flight answers
// "busy" without a request.
import { useCallback, useRef, type Dispatch, type SetStateAction } from 'react';
import { asRecord } from '../../../../lib/object';
import { qzLiteModal, toast } from '../../../ui';
import { builderBody, postJson } from '../backend/formApi';
import { RECORD_TEXTS } from '../backend/texts';
import { BUSY, type CrudAction, type CrudCore, type CrudResult } from './crudTypes';
import { missingKeys, valueAtKey, withValueAt } from './recordLogic';

export function useCrudOperations(core: CrudCore, isEdit: boolean, setBusy: Dispatch<SetStateAction<boolean>>) {
  const { block, options, latest, paramsRef, setParams, setRecord, suppressNext, fail } = core;
  const inFlight = useRef(false);
  const isEditRef = useRef(isEdit);
  isEditRef.current = isEdit;
  const guarded = useCallback(
    async (action: CrudAction, run: () => Promise<CrudResult>): Promise<CrudResult> => {
      if (inFlight.current) return { ok: false, action, error: BUSY };
      inFlight.current = true;
      setBusy(true);
      try {
        return await run();
      } finally {
        inFlight.current = false;
        setBusy(false);
      }
    },
    [setBusy],
  );

  const preparePayload = useCallback(
    async (action: CrudAction): Promise<{ payload: unknown } | CrudResult> => {
      const runtime = latest.current.runtime.current;
      if (!runtime) return { ok: false, action, error: RECORD_TEXTS.validation };
      const prepared = await runtime.prepareSave();
      if (!prepared.ok) {
        toast.error(latest.current.notice(prepared.errors));
        return { ok: false, action, error: RECORD_TEXTS.validation };
      }
      return { payload: prepared.payload };
    },
    [latest],
  );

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
    [guarded, preparePayload, block, options, fail, setParams, latest, paramsRef, suppressNext],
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
    [guarded, preparePayload, block, options, fail, latest, paramsRef],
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
    [guarded, block, options, fail, setParams, latest, paramsRef, setRecord],
  );

  const crudUpsert = useCallback(
    async (): Promise<CrudResult> => (isEditRef.current ? crudSave() : crudCreate()),
    [crudCreate, crudSave],
  );
  return { crudCreate, crudSave, crudDelete, crudUpsert };
}
