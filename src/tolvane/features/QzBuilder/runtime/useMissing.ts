// The missing-field index, built from a copy of the values taken 140 ms after the last change.
import { useEffect, useMemo, useState } from 'react';
import type { FormNode } from '../form/document';
import type { FormContext } from '../form/kinds';
import { validateValues, type FormValues, type RulesFor } from '../form/values';
import type { TreeIndex } from './indexes';
import { EMPTY_MISSING, buildMissingIndex, type MissingIndex } from './missing';

export const MISSING_DEBOUNCE_MS = 140;

export interface MissingTracking {
  missing: MissingIndex;
  /** Takes a copy at once (when the show-missing flag turns on). */
  checkNow: (values: FormValues) => void;
}

export function useMissing(
  showMissing: boolean,
  values: FormValues,
  root: FormNode,
  index: TreeIndex,
  ctx: FormContext,
  rules: RulesFor,
): MissingTracking {
  const [checked, setChecked] = useState<FormValues | null>(null);
  useEffect(() => {
    if (!showMissing) return;
    const timer = window.setTimeout(() => setChecked(values), MISSING_DEBOUNCE_MS);
    return () => window.clearTimeout(timer);
  }, [showMissing, values]);
  const missing = useMemo(() => {
    if (!showMissing || !checked) return EMPTY_MISSING;
    return buildMissingIndex(validateValues(root, checked, ctx, rules), (id) => index.parentOf.get(id));
  }, [showMissing, checked, root, index, ctx, rules]);
  return { missing, checkNow: setChecked };
}
