// The state of record mode: parameters (a copy of the open parameters, replaced when their stable text changes),
// the record, the mode, and the parts: the automatic fetch, create/save/delete, refetch, copy and actions.
import { useCallback, useEffect, useMemo, useRef, useState } from 'react';
import { asRecord, type AnyRecord } from '../../../../lib/object';
import { toast } from '../../../ui';
import type { JsonResult } from '../backend/formApi';
import type { CrudAction, CrudCore, CrudEvent, CrudResult, RecordCrudInput } from './crudTypes';
import { hasKeys, stableJson } from './recordLogic';
import { useAutoFetch } from './useAutoFetch';
import { useCrudOperations } from './useCrudOperations';
import { useRecordActions } from './useRecordActions';

export type { CrudAction, CrudCallbacks, CrudEvent, CrudResult, RecordCrudInput } from './crudTypes';

const copyOf = (value: unknown): AnyRecord => ({ ...(asRecord(value) ?? {}) });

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
  const skipNext = useRef(false);
  const suppressNext = useRef(false);

  const keysPresent = hasKeys(params, block.keyPaths);
  const isEdit = input.openMode === 'edit' ? true : input.openMode === 'create' ? false : keysPresent;
  const shouldFetch =
    !!block.fetchUrl &&
    !(input.openMode === 'create') &&
    block.fetchPolicy !== 'never' &&
    (block.fetchPolicy === 'always' || keysPresent);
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

  const core = useMemo<CrudCore>(
    () => ({ block, options, latest, paramsRef, setParams, setRecord, skipNext, suppressNext, fail }),
    [block, options, setParams, fail],
  );
  useAutoFetch(core, params, shouldFetch, setLoading);
  const operations = useCrudOperations(core, isEdit, setBusy);
  const actions = useRecordActions(core);
  return { params, setParams, record, busy, loading, isEdit, ...operations, ...actions };
}
