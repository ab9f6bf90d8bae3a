// The Chat API init, once per page life, watched by an 8 s timer: a late answer still replaces "failed".
import { useEffect } from 'react';
import { chatApi } from '../../api/chatApi';
import { isPlainObject } from '../../lib/object';
import { positiveNumeric } from '../../lib/values';
import {
  setInitCanCreateGroup,
  setInitError,
  setInitModules,
  setInitRole,
  setInitServerIcon,
  setInitStatus,
  type ChatInitStatus,
} from '../../store/chatInitSlice';
import type { AppDispatch } from '../../store';
import { useAppDispatch } from '../../store/hooks';
import { installRealtimeListener } from './realtimeListener';
import { SHELL_TEXTS } from './texts';

export const CHAT_INIT_WATCH_MS = 8_000;
export const CHAT_INIT_TIMEOUT_MS = 60_000;

export interface ServerIcon {
  url: string;
  width: number | null;
  height: number | null;
}

export interface ChatInitValues {
  role: string | null;
  modules: Record<string, unknown>[];
  canCreateGroup: boolean;
  serverIcon: ServerIcon | null;
  status: ChatInitStatus;
  error: string | null;
}

function modulesFrom(value: unknown): Record<string, unknown>[] {
  const isModule = (entry: unknown): entry is Record<string, unknown> =>
    isPlainObject(entry) && typeof entry.name === 'string';
  if (Array.isArray(value)) return value.filter(isModule);
  if (isModule(value)) return [value];
  if (isPlainObject(value)) return Object.values(value).filter(isModule);
  return [];
}

/** Reads an init answer; throws when it cannot be read. */
export function readInitAnswer(answer: unknown): ChatInitValues {
  if (!isPlainObject(answer)) throw new Error(SHELL_TEXTS.chatInitFailed);
  const data = isPlainObject(answer.data) ? answer.data : {};
  const role = answer.success && typeof data.role === 'string' && data.role.trim() ? data.role : null;
  const icon = isPlainObject(data.server_icon) ? data.server_icon : null;
  const iconUrl = icon && typeof icon.url === 'string' ? icon.url.trim() : '';
  let modules = modulesFrom(data.modules);
  if (!modules.length) modules = modulesFrom(answer.modules);
  if (Array.isArray(data.modules_unavailable)) {
    for (const entry of data.modules_unavailable) {
      if (!isPlainObject(entry) || entry.can_enable !== true || !isPlainObject(entry.tab)) continue;
      const tab = entry.tab;
      if (typeof tab.name !== 'string' || modules.some((module) => module.name === tab.name)) continue;
      modules.push({ ...tab, setup: true });
    }
  }
  return {
    role,
    modules,
    canCreateGroup: answer.success === true && data.can_create_group === true,
    serverIcon: iconUrl
      ? { url: iconUrl, width: positiveNumeric(icon?.width) ?? null, height: positiveNumeric(icon?.height) ?? null }
      : null,
    status: 'success',
    error: null,
  };
}

const FAILED: ChatInitValues = {
  role: null,
  modules: [],
  canCreateGroup: false,
  serverIcon: null,
  status: 'failed',
  error: SHELL_TEXTS.chatInitFailed,
};

/** One per page life: survives remounts of the shell. */
const cache: { values: ChatInitValues | null; started: boolean; completed: boolean } = {
  values: null,
  started: false,
  completed: false,
};
let prefetched = false;

function dispatchValues(dispatch: AppDispatch, values: ChatInitValues): void {
  dispatch(setInitRole(values.role));
  dispatch(setInitModules(values.modules));
  dispatch(setInitCanCreateGroup(values.canCreateGroup));
  // The slice keeps the icon's address; its size stays in the page-life cache.
  dispatch(setInitServerIcon(values.serverIcon?.url ?? null));
  dispatch(setInitStatus(values.status));
  dispatch(setInitError(values.error));
}

export type InitRequest = () => Promise<unknown>;

const defaultRequest: InitRequest = () => chatApi.init({ suppressErrorAlert: true, timeout: CHAT_INIT_TIMEOUT_MS });

/** Runs (or replays) the init; exported with its request injectable for tests. */
export function runChatInit(dispatch: AppDispatch, request: InitRequest = defaultRequest): void {
  if (cache.completed && cache.values) {
    dispatchValues(dispatch, cache.values);
    return;
  }
  if (cache.started) return;
  cache.started = true;
  dispatch(setInitStatus('loading'));
  dispatch(setInitError(null));
  let timedOut = false;
  let settled = false;
  const settle = (values: ChatInitValues) => {
    cache.values = values;
    cache.completed = true;
    dispatchValues(dispatch, values);
  };
  const timer = setTimeout(() => {
    if (settled) return;
    timedOut = true;
    settle(FAILED);
  }, CHAT_INIT_WATCH_MS);
  request().then(
    (answer) => {
      settled = true;
      clearTimeout(timer);
      let values: ChatInitValues;
      try {
        values = readInitAnswer(answer);
      } catch {
        values = FAILED;
      }
      // A late success replaces the failed state; a late unreadable answer changes nothing.
      if (!timedOut || values.status === 'success') settle(values);
    },
    () => {
      settled = true;
      clearTimeout(timer);
      if (!timedOut) settle(FAILED);
    },
  );
}

export function resetChatInitForTests(): void {
  cache.values = null;
  cache.started = false;
  cache.completed = false;
  prefetched = false;
}

/** `enabled` false: not yet (the shell shows a stored list before the session is known to be valid). */
export function useChatInit(enabled = true): void {
  const dispatch = useAppDispatch();
  useEffect(() => {
    if (!enabled) return;
    if (!prefetched) {
      prefetched = true;
      installRealtimeListener(dispatch);
    }
    runChatInit(dispatch);
  }, [dispatch, enabled]);
}
