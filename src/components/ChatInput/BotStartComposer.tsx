// The composer slot's content: in a bot's own empty self-dialog a single "Начать" button, else the composer.
import { EVENTS } from '../../platform/texts';
import { useEffect, useState, useSyncExternalStore } from 'react';
import { getApiErrorMessage } from '../../api/errors';
import { botServiceCodeOf, isBotStartChat } from '../../api/decoders/chatWindow';
import { asRecord } from '../../api/records';
import { Emitter } from '../../lib/emitter';
import { getChat, setChatId } from '../../store/chatSlice';
import { loadInitial, messageViewKey, sendMessage } from '../../store/chatMessagesSlice';
import { useAppDispatch, useAppSelector } from '../../store/hooks';
import { toast } from '../../tolvane/ui';
import { ChatInput } from './ChatInput';
import { resolvedSessionOf } from './state/sendRoad';

export const BOT_START_TEXTS = { start: 'Начать', busy: '...', failed: 'Не удалось начать диалог' } as const;
export const HISTORY_CLEARED_EVENT = EVENTS.chatHistoryCleared;

export interface BotStartComposerProps {
  chatData: unknown;
  sessionId: string;
  isSelfChat: boolean;
}

// Sessions whose start was pressed in this page, until their history is cleared.
const started = new Set<string>();
const starts = new Emitter<{ change: [] }>();
let startVersion = 0;
function markStarted(...sessions: string[]): void {
  for (const session of sessions) if (session) started.add(session);
  startVersion += 1;
  starts.emit('change');
}
function subscribeStarts(listener: () => void) {
  return starts.on('change', listener);
}

export { botServiceCodeOf, isBotStartChat };

export function BotStartComposer({ chatData, sessionId, isSelfChat }: BotStartComposerProps) {
  const dispatch = useAppDispatch();
  const view = useAppSelector((state) => state.chatMessages.views[messageViewKey(sessionId)]);
  useSyncExternalStore(subscribeStarts, () => startVersion);
  const [busy, setBusy] = useState(false);

  useEffect(() => {
    const onCleared = (event: Event) => {
      const session = String(asRecord((event as CustomEvent).detail)?.session_id ?? '').trim();
      if (session && started.delete(session)) markStarted();
    };
    window.addEventListener(HISTORY_CLEARED_EVENT, onCleared);
    return () => window.removeEventListener(HISTORY_CLEARED_EVENT, onCleared);
  }, []);

  const candidate = Boolean(sessionId) && isBotStartChat(chatData) && !started.has(sessionId);
  if (candidate && (!view || (view.status === 'loading' && !view.updatedAt))) {
    return <div className="qz-chat-input qz-bot-start" data-qzchat-target="chat-input" aria-hidden />;
  }
  if (!candidate || !view || view.status !== 'idle' || view.ids.length > 0) {
    return <ChatInput chatData={chatData} sessionId={sessionId} isSelfChat={isSelfChat} />;
  }

  const start = async () => {
    setBusy(true);
    try {
      const answer = await dispatch(
        sendMessage({ session_id: sessionId, text: '/start', files: 0, reply_to: 0, __suppressErrorAlert: true }),
      ).unwrap();
      const answered = resolvedSessionOf(answer) || sessionId;
      markStarted(sessionId, answered);
      if (answered !== sessionId) dispatch(setChatId({ chatId: answered }));
      void dispatch(getChat({ session_id: answered, soft: true }));
      void dispatch(loadInitial({ chatId: answered }));
    } catch (failure) {
      toast.error(getApiErrorMessage(failure, BOT_START_TEXTS.failed));
    } finally {
      setBusy(false);
    }
  };

  return (
    <div className="qz-chat-input qz-bot-start" data-qzchat-target="chat-input" data-session-id={sessionId}>
      <button type="button" className="qz-bot-start__btn" disabled={busy} onClick={() => void start()}>
        {busy ? BOT_START_TEXTS.busy : BOT_START_TEXTS.start}
      </button>
    </div>
  );
}
