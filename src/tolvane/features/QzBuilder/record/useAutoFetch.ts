// The automatic fetch of record mode: runs when its inputs change, a newer run aborting the older one.
import { useEffect, type Dispatch, type SetStateAction } from 'react';
import { asRecord, type AnyRecord } from '../../../../lib/object';
import { toast } from '../../../ui';
import { builderBody, getJson, postJson } from '../backend/formApi';
import { RECORD_TEXTS } from '../backend/texts';
import { keyQuery, type CrudCore } from './crudTypes';
import { missingKeys, stableJson, valueAtKey, withValueAt } from './recordLogic';

export function useAutoFetch(
  core: CrudCore,
  params: AnyRecord,
  shouldFetch: boolean,
  setLoading: Dispatch<SetStateAction<boolean>>,
) {
  const { block, options, latest, paramsRef, setParams, setRecord, skipNext, suppressNext, fail } = core;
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
}
