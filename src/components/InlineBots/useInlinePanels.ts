// The inline panels' state: the bot search of a mention, the results of the active query, paging, choosing.
import { useCallback, useEffect, useMemo, useRef } from 'react';
import { inlineBotItemOf, inlineResultItemOf, type InlineBotItem } from '../../api/decoders/inlineBots';
import { chooseInlineResult } from '../../store/chatMessages/inlineResults';
import { TIMELINE_TEXTS } from '../../store/chatMessages/model';
import { useAppDispatch, useAppSelector } from '../../store/hooks';
import { inlineBotsSearchStarted, inlineBotsSearchStopped, requestInlineBots } from '../../store/inlineBotsSlice';
import {
  inlineModeClearResults,
  inlineModeResultBusySet,
  inlineModeStarted,
  inlineModeStopped,
  requestInlineResults,
} from '../../store/inlineModeSlice';
import { toast } from '../../tolvane/ui';
import { botSearchText, chosenResultMeta, effectiveBotCode, makeInlineId, parseInlineQuery } from './inlineQuery';
import { INLINE_TEXTS } from './texts';

export const BOT_SEARCH_DELAY_MS = 120;
export const RESULTS_DELAY_MS = 260;
const BOT_SEARCH_LIMIT = 20;

// The store's own words for a failure without the backend's: the panel shows its Russian text instead.
const MACHINE_TEXTS = new Set([
  'inline bots search failed',
  'inline query failed',
  'sessionId is empty',
  'inlineQueryId is empty',
  TIMELINE_TEXTS.aborted,
  TIMELINE_TEXTS.chooseFailed,
]);

export function shownError(error: unknown, fallback: string): string {
  const text = typeof error === 'string' ? error.trim() : '';
  return text && !MACHINE_TEXTS.has(text) ? text : fallback;
}

export interface InlinePanelsArgs {
  sessionId: string;
  text: string;
  disabled: boolean;
  sendOverrides?: unknown;
  onTextChange: (text: string) => void;
  onResultInserted?: () => void;
}

function useBotSearch(searching: boolean, searchText: string, sessionId: string) {
  const dispatch = useAppDispatch();
  useEffect(() => {
    if (!searching) return;
    dispatch(inlineBotsSearchStarted({ query: searchText }));
    const timer = setTimeout(
      () => void dispatch(requestInlineBots({ query: searchText, sessionId, limit: BOT_SEARCH_LIMIT })),
      BOT_SEARCH_DELAY_MS,
    );
    return () => clearTimeout(timer);
  }, [dispatch, searching, searchText, sessionId]);
  useEffect(() => {
    if (searching) return;
    dispatch(inlineBotsSearchStopped());
  }, [dispatch, searching]);
}

function useResultsQuery(querying: boolean, sessionId: string, query: string, mode: string, botCode: string) {
  const dispatch = useAppDispatch();
  useEffect(() => {
    if (!querying) return;
    const inlineQueryId = makeInlineId('webiq');
    const request = { sessionId, inlineQueryId, query, triggerMode: mode, ...(botCode ? { botCode } : {}) };
    dispatch(inlineModeStarted(request));
    const timer = setTimeout(() => void dispatch(requestInlineResults({ ...request, offset: '' })), RESULTS_DELAY_MS);
    return () => clearTimeout(timer);
  }, [botCode, dispatch, mode, query, querying, sessionId]);
  useEffect(() => {
    if (querying) return;
    dispatch(inlineModeStopped());
  }, [dispatch, querying]);
}

export function useInlinePanels({
  sessionId,
  text,
  disabled,
  sendOverrides,
  onTextChange,
  onResultInserted,
}: InlinePanelsArgs) {
  const dispatch = useAppDispatch();
  const parse = useMemo(() => parseInlineQuery(text), [text]);
  const usable = !disabled && Boolean(sessionId) && parse.active;
  const searchText = botSearchText(parse);
  const botsEntry = useAppSelector((state) => {
    const { activeQuery, byQuery } = state.inlineBots;
    return activeQuery ? byQuery[activeQuery] : undefined;
  });
  const rawBots = botsEntry?.items;
  const bots = useMemo<InlineBotItem[]>(
    () => (rawBots ?? []).map(inlineBotItemOf).filter((bot) => bot.code),
    [rawBots],
  );
  const botCode = effectiveBotCode(parse, bots);
  const searching = usable && parse.mode === 'mention';
  const querying = usable && (parse.mode === 'command' || botCode !== '');
  useBotSearch(searching, searchText, sessionId);
  useResultsQuery(querying, sessionId, parse.query, parse.mode ?? '', botCode);

  const active = useAppSelector((state) => state.inlineMode.active);
  const entry = useAppSelector((state) => {
    const current = state.inlineMode.active;
    return current ? state.inlineMode.byQueryId[current.inlineQueryId] : undefined;
  });
  const rawResults = entry?.results;
  const results = useMemo(() => (rawResults ?? []).map(inlineResultItemOf), [rawResults]);

  // Unmounting stops both.
  useEffect(
    () => () => {
      dispatch(inlineBotsSearchStopped());
      dispatch(inlineModeStopped());
    },
    [dispatch],
  );

  const stopAll = useCallback(() => {
    dispatch(inlineBotsSearchStopped());
    dispatch(inlineModeStopped());
    onTextChange('');
  }, [dispatch, onTextChange]);

  const latest = useRef({ sessionOverrides: sendOverrides, onResultInserted, onTextChange });
  latest.current = { sessionOverrides: sendOverrides, onResultInserted, onTextChange };

  const loadMore = useCallback(() => {
    if (!active || !entry?.nextOffset) return;
    void dispatch(requestInlineResults({ ...active, offset: entry.nextOffset }));
  }, [active, dispatch, entry?.nextOffset]);

  const choose = useCallback(
    async (index: number) => {
      const result = results[index];
      const raw = rawResults?.[index];
      if (!sessionId) return void toast.warning(INLINE_TEXTS.noChat);
      if (!result || !result.id || !active) return void toast.warning(INLINE_TEXTS.noResultId);
      const inlineMessageId = makeInlineId('webim');
      const meta = chosenResultMeta({
        sendOverrides: latest.current.sessionOverrides,
        triggerMode: active.triggerMode === 'command' ? 'command' : 'mention',
        botCode: active.botCode ?? '',
        inlineMessageId,
        inlineQueryId: active.inlineQueryId,
        query: active.query,
        resultId: result.id,
        resultMeta: result.meta,
      });
      const queryId = active.inlineQueryId;
      dispatch(inlineModeResultBusySet({ inlineQueryId: queryId, resultId: result.id }));
      try {
        await dispatch(
          chooseInlineResult({
            chatId: sessionId,
            inlineQueryId: queryId,
            resultId: result.id,
            inlineMessageId,
            query: active.query,
            result: raw,
            meta,
          }),
        ).unwrap();
        latest.current.onTextChange('');
        latest.current.onResultInserted?.();
        dispatch(inlineModeClearResults());
        dispatch(inlineBotsSearchStopped());
      } catch (failure) {
        toast.error(shownError(failure, INLINE_TEXTS.chooseFailed));
      } finally {
        dispatch(inlineModeResultBusySet({ inlineQueryId: queryId, resultId: '' }));
      }
    },
    [active, dispatch, rawResults, results, sessionId],
  );

  const pickBot = useCallback((code: string) => onTextChange(`@${code} `), [onTextChange]);

  return {
    parse,
    usable,
    showBots: searching && botCode === '',
    showResults: querying,
    bots,
    botsStatus: botsEntry?.status ?? 'loading',
    botsError: botsEntry?.error ?? '',
    results,
    resultsStatus: entry?.status ?? 'loading',
    resultsError: entry?.error ?? '',
    busyResultId: entry?.busyResultId ?? '',
    hasMore: Boolean(entry?.nextOffset),
    loadMore,
    choose,
    pickBot,
    stopAll,
  };
}
