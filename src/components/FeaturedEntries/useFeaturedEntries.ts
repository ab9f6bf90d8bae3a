// Loads the featured entries for a scope (`widgetBootstrap`, else `featuredItems`; the page's first load takes the
// request started at page start), opens an entry, and runs the automatic opening at most once.
import { useEffect, useRef, useState } from 'react';
import { featuredItemsOf } from '../../api/chatApi';
import { takeFeaturedItems } from '../../api/featuredPrefetch';
import { rememberPreferredChatName } from '../../api/sessionKeys';
import { getChatRuntime } from '../../platform/runtime/chatRuntime';
import { readProfileStorage, writeProfileStorage } from '../../platform/storage/profileStorage';
import { openChat } from '../../routes/chatLinks';
import { getChat } from '../../store/chatSlice';
import { useAppDispatch } from '../../store/hooks';
import {
  autoOpenAction,
  featuredEntryRequest,
  onceFlagKey,
  readBootstrapAnswer,
  readFeaturedEntries,
  type FeaturedEntry,
  type FeaturedLoad,
} from './featuredModel';

const NONE: FeaturedLoad = { entries: [], decision: null };

/** The entries of a scope; the first load of the page's scope takes the request the app root started. */
export async function loadFeaturedItems(scope: string): Promise<FeaturedLoad> {
  const got = await takeFeaturedItems(scope).catch(() => null);
  if (!got) return NONE;
  if (got.source === 'bootstrap') return readBootstrapAnswer(got.answer, featuredItemsOf) ?? NONE;
  return { entries: readFeaturedEntries(featuredItemsOf(got.answer)), decision: null };
}

const namespace = () => {
  try {
    return getChatRuntime().storageNamespace;
  } catch {
    return null;
  }
};

// Once-flags live under the profile's namespace, so one server's flags never silence another's entries.
function onceSet(scope: string, id: string): boolean {
  try {
    return readProfileStorage(namespace(), onceFlagKey(scope, id)) === '1';
  } catch {
    return false;
  }
}

function markOnce(scope: string, id: string): void {
  try {
    writeProfileStorage(namespace(), onceFlagKey(scope, id), '1');
  } catch {
    /* a flag that cannot be stored is not kept */
  }
}

export interface FeaturedEntriesOptions {
  scope: string | null;
  autoOpenEnabled: boolean;
  startedChatKeys: string[];
  startedChatsReady: boolean;
  autoOpenBlocked: boolean;
  activeChatId: string;
  onBeforeOpen?: () => void;
  onItemsStateChange?: (hasEntries: boolean, resolved: boolean) => void;
}

export function useFeaturedEntries(options: FeaturedEntriesOptions) {
  const dispatch = useAppDispatch();
  const { scope } = options;
  const [load, setLoad] = useState<{ scope: string | null; data: FeaturedLoad | null }>({ scope: null, data: null });
  const resolved = scope === null || (load.scope === scope && load.data !== null);
  const entries = load.scope === scope ? (load.data?.entries ?? []) : [];

  useEffect(() => {
    if (scope === null) return undefined;
    let alive = true;
    void loadFeaturedItems(scope).then((data) => {
      if (!alive) return;
      for (const entry of data.entries) {
        const request = featuredEntryRequest(entry);
        if (request && entry.title) rememberPreferredChatName(request, entry.title);
      }
      setLoad({ scope, data });
    });
    return () => {
      alive = false;
    };
  }, [scope]);

  const report = options.onItemsStateChange;
  useEffect(() => {
    report?.(entries.length > 0, resolved);
  }, [report, entries.length, resolved]);

  const open = (entry: FeaturedEntry) => {
    const request = featuredEntryRequest(entry);
    if (!request) return;
    options.onBeforeOpen?.();
    const title = entry.title;
    if (title) rememberPreferredChatName(request, title);
    void dispatch(
      getChat({ ...request, ...(scope ? { widget_scope: scope } : {}), preferred_chat_name: title || undefined }),
    );
  };
  const openRef = useRef(open);
  openRef.current = open;

  // The automatic opening: decided once, after the entries are resolved. Its timer goes when the component goes
  // or the user opens a chat meanwhile; later list changes do not cancel a decision already taken.
  const decided = useRef(false);
  const timer = useRef<ReturnType<typeof setTimeout> | null>(null);
  const { autoOpenEnabled, autoOpenBlocked, activeChatId, startedChatsReady, startedChatKeys } = options;
  const chatKeys = startedChatKeys.join('\n');
  useEffect(
    () => () => {
      if (timer.current) clearTimeout(timer.current);
    },
    [],
  );
  useEffect(() => {
    if (activeChatId && timer.current) {
      clearTimeout(timer.current);
      timer.current = null;
    }
  }, [activeChatId]);
  useEffect(() => {
    if (decided.current || !resolved || !scope || !autoOpenEnabled) return;
    const action = autoOpenAction({
      blocked: autoOpenBlocked,
      activeChatId,
      decision: load.data?.decision ?? null,
      entries,
      startedChatsReady,
      startedChatKeys: chatKeys ? chatKeys.split('\n') : [],
      onceSet: (id) => onceSet(scope, id),
    });
    if (action.kind === 'wait') return;
    decided.current = true;
    if (action.kind === 'none') return;
    if (action.kind === 'chat') {
      openChat(action.sessionKey, undefined, dispatch);
      return;
    }
    timer.current = setTimeout(() => {
      timer.current = null;
      if (action.kind === 'session') openChat(action.sessionId, undefined, dispatch);
      else {
        if (action.setOnce) markOnce(scope, action.entry.id);
        openRef.current(action.entry);
      }
    }, action.delayMs);
    // eslint-disable-next-line react-hooks/exhaustive-deps -- decided once from the inputs as they stand
  }, [resolved, scope, autoOpenEnabled, autoOpenBlocked, activeChatId, startedChatsReady, chatKeys, load]);

  return { entries, resolved, open };
}
