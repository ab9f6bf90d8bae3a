// Saves, restores and clears the composer's local draft of the open chat.
import { useCallback, useEffect, useRef } from 'react';
import { removeChatDraftSummary, setChatDraftIndex, upsertChatDraftSummary } from '../../../store/chatDraftsSlice';
import { useAppDispatch } from '../../../store/hooks';
import { toast } from '../../../tolvane/ui';
import {
  DRAFT_FLUSH_EVENT,
  DRAFT_RESTORE_EVENT,
  DRAFT_TEXTS,
  DRAFTS_CHANGED_EVENT,
  isDraftStorageEventKey,
  onDraftQuotaExceeded,
  readDraft,
  readDraftIndex,
  removeDraft,
  replyMessageOf,
  saveDraft,
  buildDraftRecord,
  isMeaningfulDraft,
  sameDraftContent,
  type DraftState,
} from './draftStore';
import { hasPendingSend } from './pendingSends';
import type { AnyRecord } from '../../../api/records';

export const DRAFT_SAVE_DELAY_MS = 450;
export const HYDRATE_GUARD_MS = 160;

onDraftQuotaExceeded(() => toast.warning(DRAFT_TEXTS.quota));

export interface SendAsOptionLike {
  id: string;
}

export interface ComposerDraftArgs {
  sessionId: string;
  text: string;
  article: AnyRecord | null;
  articleSendId: string | null;
  gid: number;
  files: unknown[];
  replyMessage: AnyRecord | null;
  draftKeyboard: AnyRecord | null;
  selectedSendAsId: string | null;
  visibleOperatorSignature: boolean;
  isEditing: boolean;
  setText: (text: string) => void;
  setArticle: (article: AnyRecord | null) => void;
  setArticleSendId: (id: string | null) => void;
  setGid: (gid: number) => void;
  setFiles: (files: unknown[]) => void;
  setReplyMessageFromDraft: (message: AnyRecord | null) => void;
  setDraftKeyboard: (keyboard: AnyRecord | null) => void;
  setSelectedSendAsId: (id: string) => void;
  setVisibleOperatorSignature: (value: boolean) => void;
  defaultSendAsId: string | null;
  sendAsOptions: SendAsOptionLike[];
  closeEphemeralUi: () => void;
}

export interface ComposerDraftApi {
  flushDraftForSession: (sessionId?: string) => void;
  clearDraftForSession: (sessionId?: string) => void;
  hydrateDraftForSession: (sessionId?: string) => void;
}

/** Keeps the chat list's draft markers in step with the stored index (this window's and other windows' writes). */
export function useDraftIndexMirror(): void {
  const dispatch = useAppDispatch();
  useEffect(() => {
    const sync = () => dispatch(setChatDraftIndex(readDraftIndex()));
    const onStorage = (event: StorageEvent) => {
      if (isDraftStorageEventKey(event.key)) sync();
    };
    sync();
    window.addEventListener(DRAFTS_CHANGED_EVENT, sync);
    window.addEventListener('storage', onStorage);
    return () => {
      window.removeEventListener(DRAFTS_CHANGED_EVENT, sync);
      window.removeEventListener('storage', onStorage);
    };
  }, [dispatch]);
}

function draftStateOf(sessionId: string, args: ComposerDraftArgs): DraftState {
  return {
    sessionId,
    text: args.text,
    article: args.article,
    articleSendId: args.articleSendId,
    gid: args.gid,
    files: args.files,
    replyMessage: args.replyMessage,
    keyboard: args.draftKeyboard,
    selectedSendAsId: args.selectedSendAsId,
    visibleOperatorSignature: args.visibleOperatorSignature,
  };
}

function sessionOfDetail(event: Event): string {
  const detail = (event as CustomEvent<{ sessionId?: unknown } | null>).detail;
  const value = detail?.sessionId;
  return typeof value === 'string' ? value.trim() : '';
}

export function useComposerDraft(args: ComposerDraftArgs): ComposerDraftApi {
  const dispatch = useAppDispatch();
  const latest = useRef(args);
  latest.current = args;
  const hydratedSession = useRef<string>('');
  const timer = useRef<ReturnType<typeof setTimeout> | null>(null);
  const guardUntil = useRef(0);

  const cancelTimer = useCallback(() => {
    if (timer.current) clearTimeout(timer.current);
    timer.current = null;
  }, []);

  const flushDraftForSession = useCallback(
    (sessionId?: string) => {
      const current = latest.current;
      if (current.isEditing) return;
      const key = (sessionId || hydratedSession.current || current.sessionId || '').trim();
      if (!key) return;
      const state = draftStateOf(key, current);
      // An emptied field must not drop the draft of a text that is still being sent.
      if (!isMeaningfulDraft(buildDraftRecord(state)) && hasPendingSend(key)) return;
      const entry = saveDraft(state);
      if (entry) dispatch(upsertChatDraftSummary(entry));
      else if (!readDraft(key)) dispatch(removeChatDraftSummary(key));
    },
    [dispatch],
  );

  const clearDraftForSession = useCallback(
    (sessionId?: string) => {
      const key = (sessionId || latest.current.sessionId || '').trim();
      if (!key) return;
      cancelTimer();
      removeDraft(key);
      dispatch(removeChatDraftSummary(key));
    },
    [cancelTimer, dispatch],
  );

  const hydrateDraftForSession = useCallback(
    (sessionId?: string) => {
      const current = latest.current;
      const key = (sessionId || current.sessionId || '').trim();
      guardUntil.current = Date.now() + HYDRATE_GUARD_MS;
      cancelTimer();
      hydratedSession.current = key;
      const draft = key ? readDraft(key) : null;
      current.setText(draft?.text ?? '');
      current.setArticle(draft?.article ?? null);
      if (draft?.articleSendId) current.setArticleSendId(draft.articleSendId);
      current.setGid(draft?.gid ?? 0);
      current.setFiles(draft?.files ?? []);
      current.setReplyMessageFromDraft(draft?.replyTo ? replyMessageOf(draft.replyTo) : null);
      current.setDraftKeyboard(draft?.keyboard ?? null);
      const stored = draft?.selectedSendAsId ?? null;
      const options = current.sendAsOptions;
      const known = stored !== null && (!options.length || options.some((option) => option.id === stored));
      current.setSelectedSendAsId(known ? stored : current.defaultSendAsId || 'operator');
      current.setVisibleOperatorSignature(draft?.visibleOperatorSignature ?? false);
      current.closeEphemeralUi();
    },
    [cancelTimer],
  );

  // Session switch: the previous chat is saved first, then the new one restored.
  useEffect(() => {
    const previous = hydratedSession.current;
    if (previous && previous !== args.sessionId) flushDraftForSession(previous);
    hydrateDraftForSession(args.sessionId);
  }, [args.sessionId, flushDraftForSession, hydrateDraftForSession]);

  // Leaving an edit brings back the draft that was there before it.
  const wasEditing = useRef(args.isEditing);
  useEffect(() => {
    if (wasEditing.current && !args.isEditing) hydrateDraftForSession();
    wasEditing.current = args.isEditing;
  }, [args.isEditing, hydrateDraftForSession]);

  // Debounced save of every change. A change within the guard after a restore is saved only when it differs from
  // the stored draft: the restore's own settings are not written back, but what the user typed meanwhile is kept.
  useEffect(() => {
    if (args.isEditing) return;
    const guarded = Date.now() < guardUntil.current;
    cancelTimer();
    timer.current = setTimeout(() => {
      timer.current = null;
      if (Date.now() < guardUntil.current) return;
      if (guarded) {
        const key = hydratedSession.current;
        const current = buildDraftRecord(draftStateOf(key, latest.current));
        if (!key || sameDraftContent(current, readDraft(key))) return;
      }
      flushDraftForSession();
    }, DRAFT_SAVE_DELAY_MS);
    // eslint-disable-next-line react-hooks/exhaustive-deps
  }, [
    args.text,
    args.article,
    args.articleSendId,
    args.gid,
    args.files,
    args.replyMessage,
    args.draftKeyboard,
    args.selectedSendAsId,
    args.visibleOperatorSignature,
  ]);

  // Page lifecycle and requests from other parts of the page.
  useEffect(() => {
    const flush = () => flushDraftForSession();
    const onVisibility = () => {
      if (document.visibilityState === 'hidden') flush();
    };
    const onFlush = (event: Event) => flushDraftForSession(sessionOfDetail(event) || undefined);
    const onRestore = (event: Event) => hydrateDraftForSession(sessionOfDetail(event) || undefined);
    window.addEventListener('pagehide', flush);
    window.addEventListener('beforeunload', flush);
    document.addEventListener('visibilitychange', onVisibility);
    window.addEventListener(DRAFT_FLUSH_EVENT, onFlush);
    window.addEventListener(DRAFT_RESTORE_EVENT, onRestore);
    return () => {
      window.removeEventListener('pagehide', flush);
      window.removeEventListener('beforeunload', flush);
      document.removeEventListener('visibilitychange', onVisibility);
      window.removeEventListener(DRAFT_FLUSH_EVENT, onFlush);
      window.removeEventListener(DRAFT_RESTORE_EVENT, onRestore);
      cancelTimer();
      flush();
    };
  }, [cancelTimer, flushDraftForSession, hydrateDraftForSession]);

  return { flushDraftForSession, clearDraftForSession, hydrateDraftForSession };
}
