// The chat's queue of scheduled messages for the bar above the timeline, and the watchers that reload the
// timeline when the server sends one of them or the chat's compose mode changes during a call.
import { useCallback, useEffect, useMemo, useRef } from 'react';
import { scheduledFrameSessionOf, timelineEventSessionOf } from '../../api/decoders/frame';
import { scheduledAtOf } from '../../api/decoders/scheduled';
import { composeModeOf } from '../../api/decoders/sessionCapabilities';
import { botRuntimeOf } from '../../api/decoders/chat';
import { asRecord, type AnyRecord } from '../../api/records';
import { isSameSession } from '../../api/sessionKeys';
import { positiveNumber } from '../../lib/values';
import { fetchSessionCapabilities } from '../../store/chatAclSlice';
import { loadInitial } from '../../store/chatMessagesSlice';
import { frameBus } from '../../store/frameBus';
import { useAppDispatch, useAppSelector } from '../../store/hooks';
import { fetchMessages } from '../../store/scheduledMessagesSlice';
import { TIMELINE_EVENTS } from './useMessageTimeline';

const QUEUE_STATUSES = ['scheduled', 'failed', 'processing'];
const REFRESH_MS = 45_000;
const SENT_RELOAD_MS = 700;
const DUE_WINDOW_MS = 90_000;
const SPEECH_POLL_MS = 15_000;
const BOT_ADDRESS = /^@[A-Za-z0-9_-]+:/;
const SCHEDULE_FRAMES = new Set([
  'chat_scheduled_message_created',
  'chat_scheduled_message_updated',
  'chat_scheduled_message_failed',
  'chat_scheduled_message_sent',
  'chat_scheduled_message_canceled',
]);
const EMPTY: AnyRecord[] = [];

/** Scheduled time of an item read as local date-time; NaN when missing. */
export function scheduledTimeOf(item: AnyRecord): number {
  const value = scheduledAtOf(item);
  if (typeof value !== 'string' || !value.trim()) return NaN;
  return Date.parse(value.trim().replace(' ', 'T'));
}

/** Items still waiting in the queue, by scheduled time (unknown last), then id. */
export function queueItems(items: readonly AnyRecord[]): AnyRecord[] {
  return items
    .filter(
      (item) =>
        QUEUE_STATUSES.includes(String(item.status)) &&
        item.is_pending_scheduled !== false &&
        item.visible_in_history !== true &&
        positiveNumber(Number(item.sent_chat_message_id)) === undefined &&
        positiveNumber(Number(item.sent_us_message_id)) === undefined,
    )
    .sort((a, b) => {
      const left = scheduledTimeOf(a);
      const right = scheduledTimeOf(b);
      if (Number.isFinite(left) !== Number.isFinite(right)) return Number.isFinite(left) ? -1 : 1;
      if (Number.isFinite(left) && left !== right) return left - right;
      return Number(a.id) - Number(b.id);
    });
}

export function useScheduledQueue(sessionId: string) {
  const dispatch = useAppDispatch();
  const active = Boolean(sessionId) && !BOT_ADDRESS.test(sessionId);
  const list = useAppSelector((state) => state.scheduledMessages.bySession[sessionId]);
  const raw = (list?.items as AnyRecord[] | undefined) ?? EMPTY;
  const items = useMemo(() => (active ? queueItems(raw) : EMPTY), [active, raw]);

  const refresh = useCallback(() => {
    if (!active) return;
    void dispatch(fetchMessages({ session_id: sessionId, status: QUEUE_STATUSES, limit: 100, force: true }));
  }, [active, dispatch, sessionId]);

  const refreshChatHistory = useCallback(() => {
    if (!sessionId) return;
    void dispatch(loadInitial({ chatId: sessionId, forceSnapshot: true }));
  }, [dispatch, sessionId]);

  const reloadTwice = useCallback(() => {
    refreshChatHistory();
    setTimeout(refreshChatHistory, SENT_RELOAD_MS);
  }, [refreshChatHistory]);

  useEffect(() => {
    if (!active) return;
    const fetchNow = () => void dispatch(fetchMessages({ session_id: sessionId, status: QUEUE_STATUSES, limit: 100 }));
    fetchNow();
    const onVisible = () => document.visibilityState === 'visible' && fetchNow();
    window.addEventListener('focus', fetchNow);
    document.addEventListener('visibilitychange', onVisible);
    const timer = setInterval(fetchNow, REFRESH_MS);
    return () => {
      window.removeEventListener('focus', fetchNow);
      document.removeEventListener('visibilitychange', onVisible);
      clearInterval(timer);
    };
  }, [active, dispatch, sessionId]);

  useEffect(() => {
    if (!active) return;
    return frameBus.subscribe((frame) => {
      if (!SCHEDULE_FRAMES.has(frame.type)) return;
      const session = scheduledFrameSessionOf(frame);
      if (session !== undefined && session !== null && session !== '' && !isSameSession(session, sessionId)) return;
      refresh();
      if (frame.type === 'chat_scheduled_message_sent') reloadTwice();
    });
  }, [active, sessionId, refresh, reloadTwice]);

  // An item due about now that left the queue was probably sent: show it.
  const previous = useRef<AnyRecord[]>([]);
  useEffect(() => {
    const before = previous.current;
    previous.current = items;
    const now = Date.now();
    const ids = new Set(items.map((item) => String(item.id)));
    const gone = before.filter(
      (item) => (item.status === 'scheduled' || item.status === 'processing') && !ids.has(String(item.id)),
    );
    if (
      gone.some((item) => {
        const time = scheduledTimeOf(item);
        return !Number.isFinite(time) || Math.abs(time - now) <= DUE_WINDOW_MS;
      })
    )
      reloadTwice();
  }, [items, reloadTwice]);

  return { items, status: list?.status ?? 'idle', error: list?.error ?? null, refresh, refreshChatHistory };
}

/** Reloads the timeline when a call's note lands in the chat. */
export function useCallComposeWatcher(sessionId: string) {
  const dispatch = useAppDispatch();
  const mode = useAppSelector((state) => {
    const compose = asRecord((state.chatAcl as unknown as AnyRecord).compose);
    return typeof compose?.mode === 'string' ? compose.mode : '';
  });
  const botRuntimeSession = useAppSelector((state) => {
    const runtime = botRuntimeOf(asRecord((state.chat as unknown as AnyRecord).chatWindow));
    return runtime?.session_id ? String(runtime.session_id) : '';
  });

  const announce = useCallback((target: string) => {
    window.dispatchEvent(new CustomEvent(TIMELINE_EVENTS.timelineChanged, { detail: { sessionId: target } }));
  }, []);

  useEffect(() => {
    if (mode === 'call_note' && sessionId) announce(sessionId);
  }, [mode, sessionId, announce]);

  useEffect(() => {
    if (mode !== 'call_speech' || !sessionId) return;
    let running = false;
    const check = async () => {
      if (document.hidden || running) return;
      running = true;
      try {
        const action = await dispatch(fetchSessionCapabilities({ session_id: sessionId }));
        const next = composeModeOf((action as { payload?: unknown }).payload);
        if (next === 'call_note') announce(sessionId);
      } catch {
        /* the next check tries again */
      } finally {
        running = false;
      }
    };
    void check();
    const timer = setInterval(() => void check(), SPEECH_POLL_MS);
    const onVisible = () => void check();
    window.addEventListener('focus', onVisible);
    document.addEventListener('visibilitychange', onVisible);
    return () => {
      clearInterval(timer);
      window.removeEventListener('focus', onVisible);
      document.removeEventListener('visibilitychange', onVisible);
    };
  }, [mode, sessionId, dispatch, announce]);

  useEffect(() => {
    if (!sessionId) return;
    return frameBus.subscribe((frame) => {
      if (frame.type !== 'chat_timeline_event') return;
      const session = timelineEventSessionOf(frame);
      const ours = isSameSession(session, sessionId);
      const runtime = botRuntimeSession && isSameSession(session, botRuntimeSession);
      if (!ours && !runtime) return;
      announce(sessionId);
      void dispatch(fetchSessionCapabilities({ session_id: ours ? sessionId : String(session) }));
    });
  }, [sessionId, botRuntimeSession, dispatch, announce]);
}
