// The bots view's state: the organisation's bots, the open bot and its sessions paged from `botSessionsList`, with
// realtime frames folded into the sessions.
import type { BotDialogOpeners } from './botDialogsContext';
import { useCallback, useEffect, useMemo, useRef, useState } from 'react';
import { normalizeChat, listRowKey, type ChatRecord } from '../../api/chatRecord';
import { botApi } from '../../api/groupApi';
import { getMyPersonId, setMyPersonId } from '../../api/person';
import { asRecord } from '../../api/records';
import { frameBus } from '../../realtime';
import { readBots, type Bot } from './botsModel';

const QUIET = { suppressErrorAlert: true, timeout: 8000 };
const PER_PAGE = 50;
const SEARCH_DELAY_MS = 250;

export interface BotsState {
  mode: 'bots' | 'sessions';
  /** The chat list's openers of the bot dialogs (absent: their controls are not shown). */
  dialogs?: BotDialogOpeners;
  botsLoading: boolean;
  botsLoadFailed: boolean;
  allBots: Bot[];
  bots: Bot[];
  botSearch: string;
  setBotSearch: (text: string) => void;
  sessionsSearch: string;
  isSessionsSearchMode: boolean;
  reloadBots: () => void;
  selectedBot: Bot | null;
  openBot: (bot: Bot) => void;
  backToBots: () => void;
  sessions: ChatRecord[];
  sessionsLoading: boolean;
  sessionsLoadFailed: boolean;
  sessionsLoadingMore: boolean;
  hasMoreSessions: boolean;
  loadMoreSessions: () => void;
  reloadSessions: () => void;
}

/** Rows of one key appear once, the first kept. */
export function dedupeRows(rows: ChatRecord[]): ChatRecord[] {
  const seen = new Set<string>();
  return rows.filter((row) => {
    const key = listRowKey(row);
    if (seen.has(key)) return false;
    seen.add(key);
    return true;
  });
}

function useBotsList(enabled: boolean) {
  const [bots, setBots] = useState<Bot[]>([]);
  const [loading, setLoading] = useState(false);
  const [failed, setFailed] = useState(false);
  const reload = useCallback(() => {
    setLoading(true);
    setFailed(false);
    botApi
      .botsList({ include_inactive: 1 }, QUIET)
      .then((answer) => {
        const root = asRecord(answer) ?? {};
        if (root.success === false) throw new Error('botsList');
        setMyPersonId(asRecord(root.me)?.person_id);
        setBots(readBots(root.data));
      })
      .catch(() => setFailed(true))
      .finally(() => setLoading(false));
  }, []);
  useEffect(() => {
    if (enabled) reload();
  }, [enabled, reload]);
  return { bots, loading, failed, reload };
}

interface SessionsPage {
  rows: ChatRecord[];
  page: number;
  hasMore: boolean;
  loading: boolean;
  loadingMore: boolean;
  failed: boolean;
}

const EMPTY_PAGE: SessionsPage = {
  rows: [],
  page: 1,
  hasMore: false,
  loading: false,
  loadingMore: false,
  failed: false,
};

function useSessions(bot: Bot | null, search: string) {
  const [state, setState] = useState<SessionsPage>(EMPTY_PAGE);
  const seq = useRef(0);
  const load = useCallback(
    (page: number, append: boolean) => {
      if (!bot) return;
      const request = ++seq.current;
      setState((s) => ({ ...s, loading: !append, loadingMore: append, failed: append ? s.failed : false }));
      const body: Record<string, unknown> = { bot_service_code: bot.code, page, perPage: PER_PAGE };
      const text = search.trim();
      if (text) body.search = text;
      botApi
        .botSessionsList(body, QUIET)
        .then((answer) => {
          if (request !== seq.current) return;
          const root = asRecord(answer) ?? {};
          if (root.success === false) throw new Error('botSessionsList');
          const person = getMyPersonId();
          let rows = (Array.isArray(root.data) ? root.data : []).map((raw) => normalizeChat(raw, person));
          const self = asRecord(root.self_item);
          if (page === 1 && !text && self) {
            const own = normalizeChat(self, person);
            rows = [own, ...rows.filter((row) => listRowKey(row) !== listRowKey(own))];
          }
          const last = root.is_last_page === true || root.is_last_page === 1;
          setState((s) => ({
            rows: dedupeRows(append ? [...s.rows, ...rows] : rows),
            page,
            hasMore: !last,
            loading: false,
            loadingMore: false,
            failed: false,
          }));
        })
        .catch(() => {
          if (request !== seq.current) return;
          setState((s) => ({ ...s, loading: false, loadingMore: false, failed: append ? s.failed : true }));
        });
    },
    [bot, search],
  );
  useEffect(() => {
    if (!bot) {
      seq.current += 1;
      setState(EMPTY_PAGE);
      return undefined;
    }
    if (!search.trim()) {
      load(1, false);
      return undefined;
    }
    const timer = setTimeout(() => load(1, false), SEARCH_DELAY_MS);
    return () => clearTimeout(timer);
  }, [bot, search, load]);
  return { state, setState, load };
}

/** Folds the bot-mode, card and new-chat frames into the open bot's sessions. */
function useSessionFrames(bot: Bot | null, setState: (update: (s: SessionsPage) => SessionsPage) => void) {
  useEffect(() => {
    if (!bot) return undefined;
    const code = bot.code.toUpperCase();
    return frameBus.subscribe((frame) => {
      const message = asRecord(frame.message);
      if (!message) return;
      if (frame.type === 'chat_bot_mode_event') {
        const session = String(message.session_id ?? message.session ?? '');
        const runtime = asRecord(message.bot_runtime) ?? {
          effective_mode: message.mode,
          session_id: message.session_id,
          bot_service_code: message.bot_service_code,
        };
        setState((s) => ({
          ...s,
          rows: s.rows.map((row) =>
            listRowKey(row) === session
              ? { ...row, bot_runtime: { ...(asRecord(row.bot_runtime) ?? {}), ...runtime } }
              : row,
          ),
        }));
        return;
      }
      if (frame.type !== 'chat_card_update' && frame.type !== 'chat_new') return;
      if (String(message.bot_service_code ?? '').toUpperCase() !== code) return;
      const row = normalizeChat(message, getMyPersonId());
      const key = listRowKey(row);
      setState((s) => ({ ...s, rows: [row, ...s.rows.filter((entry) => listRowKey(entry) !== key)] }));
    });
  }, [bot, setState]);
}

export function useBotsView(enabled: boolean): BotsState {
  const list = useBotsList(enabled);
  const [selectedBot, setSelectedBot] = useState<Bot | null>(null);
  const [search, setSearch] = useState('');
  const sessions = useSessions(selectedBot, search);
  useSessionFrames(selectedBot, sessions.setState);
  const needle = search.trim().toLowerCase();
  const bots = useMemo(
    () =>
      selectedBot || !needle
        ? list.bots
        : list.bots.filter((bot) => bot.name.toLowerCase().includes(needle) || bot.code.toLowerCase().includes(needle)),
    [list.bots, needle, selectedBot],
  );
  const { state, load } = sessions;
  return {
    mode: selectedBot ? 'sessions' : 'bots',
    botsLoading: list.loading,
    botsLoadFailed: list.failed,
    allBots: list.bots,
    bots,
    botSearch: search,
    setBotSearch: setSearch,
    sessionsSearch: selectedBot ? search : '',
    isSessionsSearchMode: selectedBot !== null && needle !== '',
    reloadBots: list.reload,
    selectedBot,
    openBot: (bot) => {
      if (!bot.code) return;
      setSearch('');
      setSelectedBot(bot);
    },
    backToBots: () => {
      setSelectedBot(null);
      setSearch('');
    },
    sessions: state.rows,
    sessionsLoading: state.loading,
    sessionsLoadFailed: state.failed,
    sessionsLoadingMore: state.loadingMore,
    hasMoreSessions: state.hasMore,
    loadMoreSessions: () => {
      if (state.hasMore && !state.loading && !state.loadingMore) load(state.page + 1, true);
    },
    reloadSessions: () => load(1, false),
  };
}
