// Running one action of a rich body: the confirmation, the local effects (open a link, copy, show an artifact
// reference), the post to the action endpoint and what its answer changes. The tools are handed in, so the flow
// is tested without a page.
import { requestFailureText } from '../../../api/client';
import { getApiErrorCode } from '../../../api/errors';
import {
  APPROVAL_REJECT_TARGET,
  LOCAL_ACTION_TYPES,
  richActionBody,
  textAt,
  type RichAction,
  type RichActionAnswer,
} from '../../../api/decoders/richMessage';
import type { AnyRecord } from '../../../api/records';
import { asRecord } from '../../../lib/object';
import { firstSafeUrl, type ResolveBackend } from './safeUrl';
import { RICH_TEXTS as T } from './texts';

export type ActionStyle = 'reject' | 'patch' | 'job' | 'state' | 'approve';

export function actionStyleOf(action: RichAction): ActionStyle {
  const target = action.target.toLowerCase();
  if (
    target === 'diviriv.job.cancel' ||
    target.endsWith('.reject') ||
    action.tone === 'danger' ||
    target === APPROVAL_REJECT_TARGET
  ) {
    return 'reject';
  }
  if (action.kind === 'patch' || action.kind === 'job' || action.kind === 'state') return action.kind;
  return 'approve';
}

/** Approval actions ask unless their policy says no; others only when it says yes. */
export function needsConfirmation(action: RichAction): boolean {
  return action.kind === 'approval' ? action.confirm !== false : action.confirm === true;
}

export function confirmationOf(action: RichAction): string {
  return T.confirm(action.ownLabel || action.id || T.actionDefaultLabel);
}

export function runsLocally(action: RichAction): boolean {
  return !action.token && LOCAL_ACTION_TYPES.has(action.type);
}

export interface ActionTools {
  confirm: (question: string) => Promise<boolean>;
  post: (body: AnyRecord) => Promise<RichActionAnswer>;
  /** Opens a checked address outside the page; false when it did not open. */
  open: (url: string) => boolean;
  copy: (text: string) => Promise<boolean>;
  resolve: ResolveBackend;
  /** Called once the post starts (the button shows "Обработка…"). */
  onPosting?: () => void;
  log?: (message: string, code: string) => void;
}

export interface ActionOutcome {
  /** False when the user declined: nothing changes. */
  ran: boolean;
  text: string;
  ok: boolean;
  state: AnyRecord | null;
  rich: AnyRecord | null;
}

const DECLINED: ActionOutcome = { ran: false, text: '', ok: false, state: null, rich: null };

/** The local effect of copy, open_url and open_artifact; the answer's status text when `text` is given. */
async function localEffect(action: RichAction, tools: ActionTools): Promise<{ ok: boolean; text: string }> {
  const args = action.args;
  if (action.type === 'open_url') {
    const url = firstSafeUrl([action.target, args.url, args.public_url, args.download_url], tools.resolve);
    if (url && tools.open(url)) return { ok: true, text: T.opened };
    return { ok: false, text: T.linkUnavailable };
  }
  if (action.type === 'copy') {
    const value = textAt(args, ['copy_value', 'text']) || action.target;
    if (value && (await tools.copy(value))) return { ok: true, text: T.copied };
    return { ok: false, text: T.copyFailed };
  }
  return { ok: true, text: textAt(args, ['artifact_ref', 'storage_ref']) || T.artifactRefAvailable };
}

// A backend code (lower-case letters, digits and separators) is not a sentence for the user.
const MACHINE_CODE = /^[a-z0-9]+(?:[_.:-][a-z0-9]+)*$/i;

/** Our words for a failed post; the backend's own sentence when it sent one. The code goes to the log. */
export function actionFailureText(error: unknown, log?: ActionTools['log']): string {
  const record = asRecord(error) ?? {};
  const text = asRecord(record.response) || record.request ? requestFailureText(error) : textAt(record, ['message']);
  const words = text && !MACHINE_CODE.test(text) && /[А-Яа-яЁё]/.test(text) ? text : '';
  log?.(text || 'unknown', getApiErrorCode(error));
  return words || T.actionFailed;
}

export async function executeRichAction(action: RichAction, tools: ActionTools): Promise<ActionOutcome> {
  if (needsConfirmation(action) && !(await tools.confirm(confirmationOf(action)))) return DECLINED;
  if (runsLocally(action)) {
    const effect = await localEffect(action, tools);
    return { ran: true, text: effect.text, ok: effect.ok, state: null, rich: null };
  }
  tools.onPosting?.();
  let answer: RichActionAnswer;
  try {
    answer = await tools.post(richActionBody(action));
  } catch (error) {
    return { ran: true, text: actionFailureText(error, tools.log), ok: false, state: null, rich: null };
  }
  let text = answer.statusText || (answer.ok ? T.done : T.actionFailed);
  let ok = answer.ok;
  if (answer.ok && LOCAL_ACTION_TYPES.has(action.type)) {
    const effect = await localEffect(action, tools);
    if (!effect.ok) {
      text = effect.text;
      ok = false;
    }
  }
  return { ran: true, text, ok, state: answer.state, rich: answer.rich };
}
