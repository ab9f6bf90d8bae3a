// Save preparation: drafts are committed first, then the values are validated, then the payload is built.
import type { FormNode } from '../form/document';
import type { FormContext } from '../form/kinds';
import { FORM_TEXTS } from '../form/texts';
import { buildPayload, setAt, validateValues, type FieldError, type FormValues, type RulesFor } from '../form/values';
import type { DraftEntry } from './drafts';

export type SaveResult = { ok: true; payload: FormValues } | { ok: false; errors: FieldError[] };

export interface SavePass {
  result: SaveResult;
  /** The values with the committed drafts, when any patch was written. */
  patchedValues: FormValues | null;
}

function failureText(error: unknown): string {
  if (error instanceof Error && error.message) return error.message;
  if (typeof error === 'string' && error) return error;
  const message = (error as { message?: unknown } | null)?.message;
  if (typeof message === 'string' && message) return message;
  return 'Unknown error';
}

export async function runSavePass(
  root: FormNode,
  values: FormValues,
  drafts: DraftEntry[],
  ctx: FormContext,
  rulesFor?: RulesFor,
): Promise<SavePass> {
  let working = values;
  let patched = false;
  for (const entry of drafts) {
    if (!entry.getPatches) continue;
    try {
      const patches = await entry.getPatches();
      for (const patch of patches) {
        working = setAt(working, patch.path, patch.value);
        patched = true;
      }
    } catch (error) {
      const message = FORM_TEXTS.draftFailed + failureText(error);
      return {
        result: { ok: false, errors: [{ path: entry.path, message, nodeId: entry.nodeId }] },
        patchedValues: patched ? working : null,
      };
    }
  }
  const patchedValues = patched ? working : null;
  const errors = validateValues(root, working, ctx, rulesFor);
  if (errors.length) return { result: { ok: false, errors }, patchedValues };
  return { result: { ok: true, payload: buildPayload(root, working, ctx, rulesFor) }, patchedValues };
}
