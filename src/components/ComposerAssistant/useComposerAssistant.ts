// The assistants of the open chat for staff: the list, the current choice, asking for a suggestion and the
// auto-reply ("autopilot").
import { useCallback, useEffect, useRef, useState } from 'react';
import { assistantAsk, assistantAutoReply, assistantList, botSuggestionDismiss } from '../../api/chatApi';
import {
  AUTO_REPLY_OFF,
  assistantListOf,
  autoReplyOf,
  assistantAnswerOf,
  suggestionOf,
  type AssistantItem,
  type AutoReplyState,
} from '../../api/decoders/assistant';
import { backendErrorText } from '../../api/errors';
import { toast } from '../../tolvane/ui';
import { currentAssistantCode } from './assistantModel';
import { readChosenAssistant, writeChosenAssistant } from './assistantStorage';
import { ASSISTANT_TEXTS as T } from './texts';

const QUIET = { suppressErrorAlert: true };

export type AutoReplyAction = 'idle' | 'enable' | 'disable' | 'extend';

export interface AskOptions {
  text: string;
  code?: string;
  replyToChatMessageId?: number;
  includeConversation: boolean;
}

export interface AssistantAnswer {
  text: string;
  suggestionId: number;
  sessionId: string;
}

export function useComposerAssistant(sessionId: string, enabled: boolean) {
  const [assistants, setAssistants] = useState<AssistantItem[]>([]);
  const [defaultCode, setDefaultCode] = useState('');
  const [chosen, setChosen] = useState(readChosenAssistant);
  const [autoReply, setAutoReplyState] = useState<AutoReplyState>(AUTO_REPLY_OFF);
  const [action, setAction] = useState<AutoReplyAction>('idle');
  const [pending, setPending] = useState(false);
  const session = useRef(sessionId);
  session.current = sessionId;

  useEffect(() => {
    setAssistants([]);
    setDefaultCode('');
    setChosen(readChosenAssistant());
    setAutoReplyState(AUTO_REPLY_OFF);
    if (!enabled || !sessionId) return;
    let live = true;
    assistantList({ session_id: sessionId }, QUIET)
      .then((answer) => {
        if (!live || session.current !== sessionId) return;
        const list = assistantListOf(answer);
        setAssistants(list.items);
        setDefaultCode(list.defaultCode);
        setAutoReplyState(list.autoReply);
      })
      .catch(() => undefined);
    return () => {
      live = false;
    };
  }, [enabled, sessionId]);

  const currentCode = currentAssistantCode(assistants, chosen, defaultCode);
  const currentName = assistants.find((item) => item.code === currentCode)?.name ?? '';

  const chooseAssistant = useCallback((code: string) => {
    writeChosenAssistant(code);
    setChosen(code);
  }, []);

  const ask = useCallback(
    async (options: AskOptions): Promise<AssistantAnswer | null> => {
      const code = options.code || currentCode;
      const chat = session.current;
      if (!chat || !code || pending) return null;
      const text = options.text.trim();
      const body: Record<string, unknown> = { session_id: chat, agent_code: code, text };
      if (options.replyToChatMessageId && options.replyToChatMessageId > 0)
        body.reply_to_chat_message_id = options.replyToChatMessageId;
      if (!options.includeConversation) body.include_conversation = false;
      setPending(true);
      try {
        const suggestion = suggestionOf(await assistantAsk(body, QUIET));
        if (!suggestion.text) {
          toast.error(T.noAnswer);
          return null;
        }
        return { ...suggestion, sessionId: chat };
      } catch (failure) {
        toast.error(backendErrorText(failure, T.askFailed));
        return null;
      } finally {
        setPending(false);
      }
    },
    [currentCode, pending],
  );

  const drop = useCallback((suggestionId: number) => {
    if (suggestionId > 0) void botSuggestionDismiss({ suggestion_id: suggestionId }, QUIET).catch(() => undefined);
  }, []);

  const runAutoReply = useCallback(
    async (next: AutoReplyAction, body: Record<string, unknown>, fallback: string): Promise<boolean> => {
      setAction(next);
      try {
        const answer = assistantAnswerOf(await assistantAutoReply(body, QUIET));
        setAutoReplyState(autoReplyOf(answer.auto_reply));
        return true;
      } catch (failure) {
        toast.error(backendErrorText(failure, fallback));
        return false;
      } finally {
        setAction('idle');
      }
    },
    [],
  );

  const setAutoReply = useCallback(
    (on: boolean, code?: string, minutes?: number): Promise<boolean> => {
      const chat = session.current;
      const agent = code || currentCode;
      if (!chat || (on && (!agent || action !== 'idle'))) return Promise.resolve(false);
      const body: Record<string, unknown> = { session_id: chat, enabled: on };
      if (on) {
        body.agent_code = agent;
        if (minutes !== undefined) body.duration_minutes = minutes;
      }
      return runAutoReply(on ? 'enable' : 'disable', body, T.autoReplyFailed);
    },
    [action, currentCode, runAutoReply],
  );

  const extendAutoReply = useCallback(
    (minutes: number): Promise<boolean> => {
      const chat = session.current;
      if (!chat || action !== 'idle') return Promise.resolve(false);
      return runAutoReply('extend', { session_id: chat, action: 'extend', duration_minutes: minutes }, T.extendFailed);
    },
    [action, runAutoReply],
  );

  return {
    autoReply,
    autoReplyPending: action !== 'idle',
    autoReplyAction: action,
    setAutoReply,
    extendAutoReply,
    available: assistants.length > 0,
    assistants,
    currentCode,
    currentName,
    pending,
    ask,
    drop,
    chooseAssistant,
  };
}

export type ComposerAssistant = ReturnType<typeof useComposerAssistant>;
