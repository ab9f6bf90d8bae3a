// The assistant panel of the composer: which assistant is pinned in the chat, asking from the panel or a menu,
// putting the suggestion into the field, the ask and autopilot dialogs.
import { useCallback, useEffect, useRef, useState } from 'react';
import type { AnyRecord } from '../../api/records';
import { toast } from '../../tolvane/ui';
import { pinnedPanelOf, pinPanel, unpinPanel } from './assistantStorage';
import { ASSISTANT_TEXTS as T } from './texts';
import { useComposerAssistant } from './useComposerAssistant';

export interface AssistantPanelArgs {
  sessionId: string;
  staff: boolean;
  text: string;
  setText: (text: string) => void;
  insert: (text: string) => void;
  replyMessage: AnyRecord | null;
}

export interface AskRequest {
  question: string;
  code: string;
}

export function useAssistantPanel({ sessionId, staff, text, setText, insert, replyMessage }: AssistantPanelArgs) {
  const assistant = useComposerAssistant(sessionId, staff);
  const [pinned, setPinned] = useState('');
  const [failed, setFailed] = useState(false);
  const [askRequest, setAskRequest] = useState<AskRequest | null>(null);
  const [autopilotOpen, setAutopilotOpen] = useState(false);
  const session = useRef(sessionId);
  session.current = sessionId;

  const { autoReply } = assistant;
  useEffect(() => {
    setFailed(false);
    setAskRequest(null);
    setAutopilotOpen(false);
    setPinned(pinnedPanelOf(sessionId));
  }, [sessionId]);
  const pinnedCode = pinned || (autoReply.enabled ? autoReply.agentCode : '');
  const pinnedItem = assistant.assistants.find((item) => item.code === pinnedCode) ?? null;
  const shown = staff && assistant.available && pinnedItem !== null;

  const replyId = Number(replyMessage?.chat_message_id) || 0;

  const runAsk = useCallback(
    async (question: string, code: string, includeConversation: boolean): Promise<boolean> => {
      const asked = question.trim();
      if (asked) setText('');
      setFailed(false);
      const answer = await assistant.ask({
        text: asked,
        code,
        includeConversation,
        ...(replyId > 0 ? { replyToChatMessageId: replyId } : {}),
      });
      if (!answer) {
        setFailed(true);
        if (asked) setText(question);
        return false;
      }
      if (answer.sessionId !== session.current) {
        toast.error(T.otherChat);
        return true;
      }
      insert(answer.text);
      assistant.drop(answer.suggestionId);
      return true;
    },
    [assistant, insert, replyId, setText],
  );

  /** With text in the field the ask dialog opens; an empty field asks at once, with the conversation. */
  const askNow = useCallback(
    (code: string) => {
      if (!code || assistant.pending) return;
      if (text.trim()) setAskRequest({ question: text, code });
      else void runAsk('', code, true);
    },
    [assistant.pending, runAsk, text],
  );

  const chooseFromMenu = useCallback(
    (code: string) => {
      assistant.chooseAssistant(code);
      pinPanel(sessionId, code);
      setPinned(code);
      askNow(code);
    },
    [askNow, assistant, sessionId],
  );

  const closePanel = useCallback(() => {
    unpinPanel(sessionId);
    setPinned('');
    setFailed(false);
    if (autoReply.enabled) void assistant.setAutoReply(false);
  }, [assistant, autoReply.enabled, sessionId]);

  const toggleAutoReply = useCallback(() => {
    if (autoReply.enabled) void assistant.setAutoReply(false);
    else setAutopilotOpen(true);
  }, [assistant, autoReply.enabled]);

  const startAutopilot = useCallback(
    async (minutes: number) => {
      if (await assistant.setAutoReply(true, pinnedCode, minutes)) setAutopilotOpen(false);
    },
    [assistant, pinnedCode],
  );

  const submitAsk = useCallback(
    async (question: string, includeConversation: boolean) => {
      const code = askRequest?.code || assistant.currentCode;
      await runAsk(question, code, includeConversation);
      setAskRequest(null);
    },
    [askRequest?.code, assistant.currentCode, runAsk],
  );

  return {
    assistant,
    shown,
    pinnedItem,
    failed,
    replyText: replyId > 0 ? String(replyMessage?.text ?? '') : '',
    hasReply: replyId > 0,
    askRequest,
    closeAsk: () => setAskRequest(null),
    submitAsk,
    autopilotOpen,
    closeAutopilot: () => setAutopilotOpen(false),
    startAutopilot,
    askNow,
    chooseFromMenu,
    closePanel,
    toggleAutoReply,
  };
}

export type AssistantPanelState = ReturnType<typeof useAssistantPanel>;
