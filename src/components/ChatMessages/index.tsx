// The message timeline of one chat (loaded lazily by the chat window): the scheduled-messages bar for staff, the
// closed-schedule note and the list of the open view.
import './ChatMessages.css';
import './MessageBubble.css';
import './AIMessage.css';
import { Clock } from 'lucide-react';
import { lazy, Suspense, useEffect, useMemo, useRef, useState } from 'react';
import { asRecord, type AnyRecord } from '../../api/records';
import { toSessionKey } from '../../api/sessionKeys';
import { fetchSessionCapabilities } from '../../store/chatAclSlice';
import { messageViewKey } from '../../store/chatMessagesSlice';
import { useAppDispatch, useAppSelector } from '../../store/hooks';
import { useSwitchAnimation } from '../../tolvane/ui/switchAnimation';
import { useOptionalMessageTags } from '../MessageTags/MessageTagsContext';
import { isFlagSet, isGroupChat } from './bubbleModel';
import { MessageTimelineList } from './MessageTimelineList';
import { useCallComposeWatcher, useScheduledQueue, scheduledTimeOf } from './scheduledQueue';
import { selectIsStaff, tagQuery } from './timelineStore';
import { messagesWord } from '../ScheduledMessages/scheduledTexts';

export interface ChatMessagesProps {
  sessionId: string;
}

export const FRAME_TEXTS = {
  openScheduled: 'Открыть запланированные сообщения',
  scheduledFailed: 'Ошибка запланированного сообщения',
  scheduledAt: (time: string) => `Запланированное сообщение в ${time}`,
  scheduledMany: (n: number) => `Запланированные сообщения · ${n}`,
  retryOrRemove: 'Откройте очередь, чтобы повторить или убрать',
  changeOrCancel: 'Откройте очередь, чтобы изменить или отменить',
  inQueue: (n: number, failed: number) =>
    failed > 0 ? `${n} ${messagesWord(n)} в очереди · ошибок ${failed}` : `${n} ${messagesWord(n)} в очереди`,
} as const;

const CLOSED_REFRESH_MS = 45_000;
const ScheduledMessagesView = lazy(() => import('../ScheduledMessages/ScheduledMessagesView'));

function formatScheduledTime(item: AnyRecord): string {
  const time = scheduledTimeOf(item);
  if (!Number.isFinite(time)) return '';
  const date = new Date(time);
  const now = new Date();
  const clock = `${String(date.getHours()).padStart(2, '0')}:${String(date.getMinutes()).padStart(2, '0')}`;
  if (date.toDateString() === now.toDateString()) return clock;
  const day = new Intl.DateTimeFormat('ru-RU', { day: 'numeric', month: 'long' }).format(date);
  return `${day}, ${clock}`;
}

export function ScheduledQueueBar({ items, onOpen }: { items: readonly AnyRecord[]; onOpen?: () => void }) {
  if (!items.length) return null;
  const failed = items.filter((item) => item.status === 'failed').length;
  let title: string;
  let subtitle: string;
  if (items.length === 1) {
    const only = items[0];
    title = only.status === 'failed' ? FRAME_TEXTS.scheduledFailed : FRAME_TEXTS.scheduledAt(formatScheduledTime(only));
    subtitle = only.status === 'failed' ? FRAME_TEXTS.retryOrRemove : FRAME_TEXTS.changeOrCancel;
  } else {
    title = FRAME_TEXTS.scheduledMany(items.length);
    subtitle = FRAME_TEXTS.inQueue(items.length, failed);
  }
  return (
    <button
      type="button"
      className={`qz-scheduled-bar${failed ? ' qz-scheduled-bar--failed' : ''}`}
      aria-label={FRAME_TEXTS.openScheduled}
      data-qzchat-scheduled-bar="true"
      onClick={onOpen}
    >
      <Clock className="qz-scheduled-bar__icon" size={18} strokeWidth={2} aria-hidden="true" />
      <span className="qz-scheduled-bar__text">
        <span className="qz-scheduled-bar__title">{title}</span>
        <span className="qz-scheduled-bar__subtitle">{subtitle}</span>
      </span>
    </button>
  );
}

export function ScheduleClosedStrip({ sessionId }: { sessionId: string }) {
  const dispatch = useAppDispatch();
  const notice = useAppSelector((state) => {
    const acl = state.chatAcl as unknown as AnyRecord;
    const schedule = asRecord(acl.schedule);
    const compose = asRecord(acl.compose);
    if (!schedule || !isFlagSet(schedule.enabled) || isFlagSet(schedule.open)) return '';
    if (compose?.reason === 'schedule_closed') return '';
    return typeof schedule.notice === 'string' ? schedule.notice.trim() : '';
  });
  useEffect(() => {
    if (!notice || !sessionId) return;
    const timer = setInterval(
      () => void dispatch(fetchSessionCapabilities({ session_id: sessionId })),
      CLOSED_REFRESH_MS,
    );
    return () => clearInterval(timer);
  }, [notice, sessionId, dispatch]);
  if (!notice) return null;
  return (
    <div className="qz-schedule-closed" role="note">
      <Clock size={16} strokeWidth={2} aria-hidden="true" />
      <span>{notice}</span>
    </div>
  );
}

function ownBotSelfDialogOf(chat: AnyRecord): boolean {
  const window = asRecord(chat.chatWindow);
  const places = [
    asRecord(window?.session_meta),
    asRecord(window?.session),
    window,
    asRecord(chat.chatData),
    asRecord(chat.activeChatMeta),
  ];
  for (const place of places) {
    if (!place) continue;
    for (const key of ['is_own_bot_self_dialog', 'isOwnBotSelfDialog']) {
      if (place[key] !== undefined && place[key] !== null) return isFlagSet(place[key]);
    }
  }
  return false;
}

export default function ChatMessages({ sessionId }: ChatMessagesProps) {
  const chatId = toSessionKey(sessionId) || sessionId;
  const tags = useOptionalMessageTags();
  const activeTagId = tags?.activeTagId ?? null;
  const query = useMemo(() => tagQuery(activeTagId), [activeTagId]);
  const viewId = messageViewKey(chatId, query);
  const isStaff = useAppSelector(selectIsStaff);
  const groupChat = useAppSelector((state) => isGroupChat((state.chat as unknown as AnyRecord).activeChatMeta));
  const ownBotSelfDialog = useAppSelector((state) => ownBotSelfDialogOf(state.chat as unknown as AnyRecord));
  const queue = useScheduledQueue(isStaff ? chatId : '');
  useCallComposeWatcher(chatId);
  const [scheduledOpen, setScheduledOpen] = useState<string | null>(null);

  const contentRef = useRef<HTMLDivElement>(null);
  const numeric = Number(chatId);
  useSwitchAnimation(contentRef, chatId, Number.isFinite(numeric) ? numeric : 0);

  return (
    <div className="qz-chat-messages" data-qzchat-target="chat-messages" data-session-id={chatId}>
      {isStaff ? <ScheduledQueueBar items={queue.items} onOpen={() => setScheduledOpen(chatId)} /> : null}
      <ScheduleClosedStrip sessionId={chatId} />
      <div ref={contentRef} className="qz-chat-messages__content">
        <MessageTimelineList
          key={viewId}
          chatId={chatId}
          query={query}
          groupChat={groupChat}
          ownBotSelfDialog={ownBotSelfDialog}
        />
        {isStaff && scheduledOpen === chatId ? (
          <Suspense fallback={null}>
            <ScheduledMessagesView sessionId={chatId} queue={queue} onClose={() => setScheduledOpen(null)} />
          </Suspense>
        ) : null}
      </div>
    </div>
  );
}
