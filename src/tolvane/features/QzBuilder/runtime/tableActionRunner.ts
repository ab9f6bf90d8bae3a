// Running table actions and effects: groups, forms, links, handlers and API calls, with the in-flight guard and
// the one error line of the screen.
import { resolveApiUrl } from '../../../../api/runtimeAccess';
import { type AnyRecord } from '../../../../lib/object';
import { openSafeLink, WEB_LINK_SCHEMES } from '../../../../lib/safeLink';
import {
  confirmOf,
  formModeOf,
  handlerIdOf,
  isCopyAction,
  isHandlerAction,
  windowSettingsOf,
  windowTitleOf,
  type FormWindowSettings,
  type TableActionSpec,
  type TableConfirm,
} from './tableActionEntries';
import type { RuntimeAccessSession } from './tableApi';
import { evaluateParams, mergeLocked, mergeWhenLocked, urlTemplate, type TableCallContext } from './tableConditions';
import { actionRunKey, handlerOutcome, runGuarded, type QzBuilderActionsRegistry } from './tableHandlers';
import type { TableBindings } from './tableSettings';
import { TABLE_TEXTS } from './tableTexts';
import { fetchCopySeed, pageAddressWithParams, runApiCall } from './tableTransports';
import { firstKey, recordOf, textOf } from './tableValues';

export interface FormWindowRequest {
  title: string;
  module: string;
  version?: string;
  libVersion?: string;
  openParams: AnyRecord;
  initialRecord?: AnyRecord;
  formMode: 'create' | 'edit' | 'auto';
  reload: 'table' | 'none';
  settings: FormWindowSettings;
}

export interface ActionRunnerDeps {
  screenParams: AnyRecord;
  bindings: TableBindings;
  keyField: string;
  session?: RuntimeAccessSession | null;
  registry: QzBuilderActionsRegistry;
  running: Set<string>;
  setError: (text: string | null) => void;
  notifyError: (text: string) => void;
  notifySuccess: (text: string) => void;
  reload: () => void;
  reloadSoft: () => void;
  openGroup: (action: TableActionSpec, row: AnyRecord, context?: TableCallContext) => void;
  openFormWindow: (request: FormWindowRequest) => void;
  confirm: (question: TableConfirm) => Promise<boolean>;
  /** Goes to an in-app route (a "#/..." address) in place. */
  goInApp: (hash: string) => void;
}

const errorText = (error: unknown) =>
  error instanceof Error && error.message ? error.message : textOf(error) || TABLE_TEXTS.actionFailed;

/** Opens an address: in-app routes in place, anything else only through the safe-link check, outside the app. */
export function openAddress(deps: ActionRunnerDeps, href: string): void {
  const text = href.trim();
  if (!text) return;
  if (text.startsWith('#')) {
    deps.goInApp(text);
    return;
  }
  const absolute = /^[a-z][a-z0-9+.-]*:/i.test(text) ? text : resolveApiUrl(text.startsWith('/') ? text : `/${text}`);
  const schemes = /^(mailto|tel):/i.test(absolute) ? ['mailto:', 'tel:'] : WEB_LINK_SCHEMES;
  if (openSafeLink(absolute, { schemes }) !== 'opened') deps.setError(TABLE_TEXTS.linkRefused);
}

function formParams(deps: ActionRunnerDeps, expressions: unknown, row: AnyRecord, context?: TableCallContext) {
  return mergeLocked(evaluateParams(expressions, row, context), deps.screenParams, deps.bindings.lockedKeys);
}

function formRequest(
  deps: ActionRunnerDeps,
  source: AnyRecord,
  action: TableActionSpec,
  row: AnyRecord,
  openParams: AnyRecord,
  initialRecord?: AnyRecord,
): FormWindowRequest | null {
  const form = recordOf(source.form ?? action.raw.form);
  const module = textOf(form.module ?? '').trim();
  if (!module) return null;
  const kind = action.kind;
  const useBindings = ['create', 'edit', 'copy'].includes(kind.toLowerCase());
  const settings = windowSettingsOf(source, deps.bindings, useBindings);
  if (settings.pageHref) settings.pageHref = urlTemplate(settings.pageHref, row);
  const reload = textOf(firstKey(source, 'reload') ?? 'table') === 'none' ? 'none' : 'table';
  return {
    title: windowTitleOf({ ...action, raw: source }),
    module,
    version: textOf(form.version ?? '').trim() || undefined,
    libVersion: textOf(form.lib_version ?? '').trim() || undefined,
    openParams,
    initialRecord,
    formMode: formModeOf(kind),
    reload,
    settings,
  };
}

/** Opens the form window, or navigates for page mode. */
export function openForm(deps: ActionRunnerDeps, request: FormWindowRequest): void {
  deps.setError(null);
  if (request.settings.mode === 'page') {
    if (!request.settings.pageHref) {
      deps.setError(TABLE_TEXTS.openFormPageEmpty);
      return;
    }
    openAddress(deps, pageAddressWithParams(request.settings.pageHref, request.openParams));
    return;
  }
  deps.openFormWindow(request);
}

async function runOpenForm(
  deps: ActionRunnerDeps,
  action: TableActionSpec,
  row: AnyRecord,
  context?: TableCallContext,
) {
  const raw = action.raw;
  if (!textOf(recordOf(raw.form).module ?? '').trim()) {
    deps.setError(TABLE_TEXTS.openFormModuleEmpty);
    return;
  }
  let openParams = formParams(deps, raw.params, row, context);
  let seed: AnyRecord | undefined;
  if (isCopyAction(action)) {
    try {
      seed = await fetchCopySeed({
        action,
        row,
        context,
        screenParams: deps.screenParams,
        lockedKeys: deps.bindings.lockedKeys,
        session: deps.session,
      });
    } catch (error) {
      deps.notifyError(errorText(error));
      deps.setError(errorText(error));
      return;
    }
    const copy = recordOf(raw.copy);
    const expressions =
      firstKey(copy, 'openParams', 'open_params', 'createParams', 'create_params', 'params') ??
      firstKey(raw, 'openParams', 'open_params', 'createParams', 'create_params');
    openParams = formParams(deps, expressions, row, context);
  }
  const request = formRequest(deps, raw, action, row, openParams, seed);
  if (request) openForm(deps, request);
}

async function runEffect(
  deps: ActionRunnerDeps,
  effect: unknown,
  action: TableActionSpec,
  row: AnyRecord,
  context?: TableCallContext,
) {
  const record = recordOf(effect);
  const name =
    typeof effect === 'string' ? effect.trim() : textOf(firstKey(record, 'type', 'action', 'name') ?? '').trim();
  if (!name) return;
  switch (name) {
    case 'table.refresh':
    case 'table.reload':
    case 'refresh':
    case 'reload':
      return deps.reload();
    case 'table.reloadSoft':
    case 'table.softReload':
    case 'reloadSoft':
      return deps.reloadSoft();
    case 'modal.openForm':
    case 'openForm': {
      const source = record.form ? { ...action.raw, ...record } : action.raw;
      const params = formParams(deps, record.params ?? action.raw.params, row, context);
      const request = formRequest(deps, source, action, row, params);
      if (!request) deps.setError(TABLE_TEXTS.effectFormModuleEmpty);
      else openForm(deps, request);
      return;
    }
    case 'api.call':
    case 'apiCall':
    case 'api':
      await runApiCall({
        source: record,
        row,
        context,
        screenParams: deps.screenParams,
        lockedKeys: deps.bindings.lockedKeys,
      });
      return;
    case 'navigate.to':
    case 'redirect':
    case 'link':
      openAddress(deps, urlTemplate(firstKey(record, 'href', 'url') ?? '', row));
      return;
    case 'toast.success':
    case 'message':
      if (typeof record.message === 'string' && record.message.trim()) deps.notifySuccess(record.message);
      return;
    case 'toast.error':
    case 'error': {
      const text = typeof record.message === 'string' && record.message ? record.message : TABLE_TEXTS.actionFailed;
      deps.notifyError(text);
      deps.setError(text);
      return;
    }
    default:
      deps.setError(TABLE_TEXTS.unsupportedEffect(name));
  }
}

/** Runs effects in order; an unknown effect is reported and the next one still runs. */
export async function runEffects(
  deps: ActionRunnerDeps,
  effects: unknown[],
  action: TableActionSpec,
  row: AnyRecord,
  context?: TableCallContext,
) {
  for (const effect of effects) await runEffect(deps, effect, action, row, context);
}

const listOfEffects = (value: unknown): unknown[] =>
  Array.isArray(value) ? value : value === undefined || value === null ? [] : [value];

async function runHandler(deps: ActionRunnerDeps, action: TableActionSpec, row: AnyRecord, context?: TableCallContext) {
  const id = handlerIdOf(action);
  if (!id) {
    deps.setError(TABLE_TEXTS.handlerIdEmpty);
    return;
  }
  const question = confirmOf(action, row, context);
  if (question && !(await deps.confirm(question))) return;
  const evaluated = evaluateParams(
    { ...recordOf(action.raw.params), ...recordOf(recordOf(action.raw.run).params) },
    row,
    context,
  );
  const params = mergeWhenLocked(evaluated, deps.screenParams, deps.bindings.lockedKeys);
  const result = await deps.registry.run(id, {
    action: action.raw,
    row,
    params,
    screenParams: deps.screenParams,
    table: { refresh: deps.reload, reload: deps.reload, reloadSoft: deps.reloadSoft },
    ...(context ? { context } : {}),
  });
  const outcome = handlerOutcome(result);
  await runEffects(
    deps,
    [...listOfEffects(action.raw.effects), ...outcome.effects, ...listOfEffects(action.raw.after)],
    action,
    row,
    context,
  );
  if (outcome.success) deps.notifySuccess(outcome.success);
  if (outcome.error) {
    deps.notifyError(outcome.error);
    deps.setError(outcome.error);
  }
  if (textOf(action.raw.reload ?? '') === 'table') deps.reload();
}

async function runApiAction(
  deps: ActionRunnerDeps,
  action: TableActionSpec,
  row: AnyRecord,
  context?: TableCallContext,
) {
  if (!textOf(firstKey(action.raw, 'url', 'href', 'endpoint') ?? '').trim()) {
    deps.setError(TABLE_TEXTS.apiCallUrlEmpty);
    return;
  }
  const question = confirmOf(action, row, context);
  if (question && !(await deps.confirm(question))) return;
  await runApiCall({
    source: action.raw,
    row,
    context,
    screenParams: deps.screenParams,
    lockedKeys: deps.bindings.lockedKeys,
  });
  if (textOf(action.raw.reload ?? '') === 'table') deps.reload();
}

/** Runs an action from any source (row, toolbar, selection, group item). */
export async function runTableAction(
  deps: ActionRunnerDeps,
  action: TableActionSpec,
  row: AnyRecord | null,
  context?: TableCallContext,
): Promise<void> {
  if (!action.enabled) return;
  deps.setError(null);
  const target = row ?? {};
  const guarded = (work: () => Promise<void>) =>
    runGuarded(deps.running, actionRunKey(action, row, context, deps.keyField), async () => {
      try {
        await work();
      } catch (error) {
        deps.setError(errorText(error));
        deps.notifyError(errorText(error));
      }
    });
  if (action.type === 'actionGroup') return deps.openGroup(action, target, context);
  if (action.type === 'openForm') return runOpenForm(deps, action, target, context);
  if (action.type === 'link') {
    openAddress(deps, urlTemplate(action.raw.href ?? '', target));
    return;
  }
  if (isHandlerAction(action)) return void (await guarded(() => runHandler(deps, action, target, context)));
  if (action.type === 'apiCall') return void (await guarded(() => runApiAction(deps, action, target, context)));
  deps.setError(TABLE_TEXTS.unsupportedAction(textOf(action.raw.type ?? '')));
}
