// The engine of builder forms: holds the values, renders the node tree, tracks unfilled required fields and
// prepares the validated payload (drafts of file fields are committed first).
import {
  forwardRef,
  useCallback,
  useEffect,
  useImperativeHandle,
  useMemo,
  useRef,
  useState,
  type ReactNode,
} from 'react';
import { asRecord } from '../../../../lib/object';
import { readNode, type FormNode } from '../form/document';
import type { FormContext } from '../form/kinds';
import { hydrateValues, setAt, type FieldError, type FormValues, type ValuePath } from '../form/values';
import { RuntimeContext, type FormBlocks, type RuntimeState } from './context';
import { DraftRegistryContext, createDraftStore } from './drafts';
import { registeredFieldKinds, rulesFromTable, type FieldKindTable } from '../fields/fieldKinds';
import { buildTreeIndex, withoutHiddenAsides } from './indexes';
import { isRequiredError, nonRequiredByKey } from './missing';
import { NodeChildren, NodeView } from './NodeView';
import { pathKey } from './pathKey';
import { runSavePass, type SaveResult } from './prepareSave';
import { RootLayoutContext, type RootLayoutProps } from './rootLayout';
import { useMissing } from './useMissing';
import { useTabsAndJump } from './useTabsAndJump';
import './runtime.css';

export interface FormRuntimeHandle {
  prepareSave: () => Promise<SaveResult>;
  hydrateFromRecord: (record: unknown) => void;
  getValues: () => FormValues;
  setValues: (values: FormValues) => void;
  discardDrafts: () => Promise<void>;
}

export interface FormRuntimeProps extends RootLayoutProps {
  schema: { id?: unknown; root?: unknown } | null | undefined;
  record?: unknown;
  ctx?: FormContext;
  onSave?: (result: SaveResult) => void;
  renderFooter?: (args: { save: () => Promise<SaveResult>; values: FormValues }) => ReactNode;
  runtimeAccessSession?: unknown;
  /** The field-kind table; the shared registered one by default. */
  kinds?: FieldKindTable;
  blocks?: FormBlocks;
}

let instances = 0;

/** The node tree and its indexes, rebuilt only when the root object (or a forced side) changes. */
function useFormTree(rawRoot: unknown, forceLeft = false, forceRight = false) {
  const root = useMemo<FormNode>(
    () => withoutHiddenAsides(readNode(rawRoot), forceLeft, forceRight),
    [rawRoot, forceLeft, forceRight],
  );
  const index = useMemo(() => buildTreeIndex(root), [root]);
  return { root, index };
}
const EMPTY_CTX: FormContext = {};

export const FormRuntime = forwardRef<FormRuntimeHandle, FormRuntimeProps>(function FormRuntime(props, ref) {
  const { schema, record, onSave, renderFooter, runtimeAccessSession } = props;
  const ctx = props.ctx ?? EMPTY_CTX;
  const kinds = props.kinds ?? registeredFieldKinds();
  const rules = useMemo(() => rulesFromTable(kinds), [kinds]);
  const rawRoot = schema?.root;
  const { root, index } = useFormTree(rawRoot, props.forceAsideLeftEnabled, props.forceAsideRightEnabled);
  const [instanceId] = useState(() => `qzf${(instances += 1)}`);
  const [values, setValuesState] = useState<FormValues>(() =>
    asRecord(record) ? hydrateValues(root, record, ctx, rules) : {},
  );
  const valuesRef = useRef(values);
  valuesRef.current = values;
  const [errors, setErrors] = useState<FieldError[]>([]);
  const [showMissing, setShowMissing] = useState(false);
  const [jumpPending, setJumpPending] = useState(false);
  const [drafts] = useState(createDraftStore);
  const formRef = useRef<HTMLDivElement>(null);
  const { missing, checkNow } = useMissing(showMissing, values, root, index, ctx, rules);
  const { tabChoice, chooseTab, clearTabs, jumpTo } = useTabsAndJump(index, instanceId, formRef);

  const reset = useCallback(() => {
    setErrors([]);
    setShowMissing(false);
    setJumpPending(false);
  }, []);

  const hydrate = useCallback(
    (next: unknown) => {
      reset();
      setValuesState(hydrateValues(root, next, ctx, rules));
    },
    [reset, root, ctx, rules],
  );

  // A new record re-hydrates; a new document root clears errors, the show-missing mode and the tab choices.
  const seenRecord = useRef(record);
  useEffect(() => {
    if (seenRecord.current === record) return;
    seenRecord.current = record;
    if (asRecord(record)) hydrate(record);
  }, [record, hydrate]);
  const seenRoot = useRef(rawRoot);
  useEffect(() => {
    if (seenRoot.current === rawRoot) return;
    seenRoot.current = rawRoot;
    reset();
    clearTabs();
  }, [rawRoot, reset, clearTabs]);

  const setValueAt = useCallback((path: ValuePath, value: unknown) => {
    const key = pathKey(path);
    setErrors((current) =>
      current.some((error) => pathKey(error.path) === key)
        ? current.filter((error) => pathKey(error.path) !== key)
        : current,
    );
    setValuesState((current) => setAt(current, path, value));
  }, []);

  useEffect(() => {
    if (!jumpPending || !missing.first) return;
    setJumpPending(false);
    jumpTo(missing.first);
  }, [jumpPending, missing, jumpTo]);

  const prepareSave = useCallback(async (): Promise<SaveResult> => {
    const pass = await runSavePass(root, valuesRef.current, drafts.entries(), ctx, rules);
    const working = pass.patchedValues ?? valuesRef.current;
    if (pass.patchedValues) {
      valuesRef.current = working;
      setValuesState(working);
    }
    const { result } = pass;
    if (result.ok) {
      reset();
    } else {
      setErrors(result.errors);
      if (result.errors.some(isRequiredError)) {
        checkNow(working);
        setShowMissing(true);
        setJumpPending(true);
      }
    }
    onSave?.(result);
    return result;
  }, [root, drafts, ctx, rules, reset, checkNow, onSave]);

  useImperativeHandle(
    ref,
    () => ({
      prepareSave,
      hydrateFromRecord: hydrate,
      getValues: () => valuesRef.current,
      setValues: (next) => {
        reset();
        setValuesState(next);
      },
      discardDrafts: async () => {
        await Promise.all(
          drafts.entries().map((entry) =>
            Promise.resolve()
              .then(() => entry.discard?.())
              .catch(() => undefined),
          ),
        );
      },
    }),
    [prepareSave, hydrate, reset, drafts],
  );

  const otherErrors = useMemo(() => nonRequiredByKey(errors), [errors]);

  const state: RuntimeState = {
    instanceId,
    Children: NodeChildren,
    index,
    values,
    ctx,
    kinds,
    blocks: props.blocks ?? {},
    runtimeAccessSession,
    setValueAt,
    tabChoice,
    chooseTab,
    showMissing,
    missing,
    otherErrors,
    jumpTo,
  };
  const footer = renderFooter?.({ save: prepareSave, values });

  return (
    <DraftRegistryContext.Provider value={drafts}>
      <RuntimeContext.Provider value={state}>
        <RootLayoutContext.Provider value={{ ...props, footer }}>
          <div
            ref={formRef}
            className="qz-rt-form"
            data-qz-form-id={typeof schema?.id === 'string' ? schema.id : undefined}
          >
            <NodeView node={root} path={[]} />
          </div>
        </RootLayoutContext.Provider>
      </RuntimeContext.Provider>
    </DraftRegistryContext.Provider>
  );
});
