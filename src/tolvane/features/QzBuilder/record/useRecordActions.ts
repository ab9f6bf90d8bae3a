// `refetch`, the copy and the extra actions of record mode.
import { useCallback, useState } from 'react';
import { asRecord, isPlainObject } from '../../../../lib/object';
import { qzLiteModal, toast } from '../../../ui';
import type { RecordAction } from '../form/recordBlock';
import { builderBody, getJson, postJson } from '../backend/formApi';
import { RECORD_TEXTS } from '../backend/texts';
import { keyQuery, type CrudCore } from './crudTypes';
import { copySeedUrl, valueAtKey, withValueAt, withoutKey } from './recordLogic';

export function useRecordActions(core: CrudCore) {
  const { block, options, latest, paramsRef, setParams, setRecord, suppressNext, fail } = core;
  const [runningId, setRunningId] = useState('');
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
  }, [block, options, latest, paramsRef, setRecord]);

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
  }, [copySeed, runningId, block, options, fail, setParams, latest, paramsRef, setRecord, suppressNext]);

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
    [runningId, options, fail, refetch, latest, paramsRef, setRecord],
  );
  return { refetch, copySeed, runCopy, runAction, runningId };
}
