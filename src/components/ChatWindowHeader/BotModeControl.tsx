// The bot's mode in this dialog: a menu for staff (answer, suggest, off), a quiet mark for the others.
import { Bot, BotOff, Check } from 'lucide-react';
import { useEffect, useState } from 'react';
import { asRecord, type AnyRecord } from '../../lib/object';
import { scalarText } from '../../lib/values';
import {
  cn,
  DropdownMenu,
  DropdownMenuContent,
  DropdownMenuItem,
  DropdownMenuLabel,
  DropdownMenuTrigger,
  toast,
  useConfirmDialog,
} from '../../tolvane/ui';
import { BOT_MODES, closeHandledRequest, modeOutcomeOf, postBotMode, type BotMode } from './botMode';
import { HEADER_TEXTS } from './texts';

const T = HEADER_TEXTS.botMode;

/** The chat record's runtime, else its session's (a provisional record keeps it in its session meta). */
export function givenRuntimeOf(data: AnyRecord | null | undefined): AnyRecord | null {
  return (
    asRecord(data?.bot_runtime) ??
    asRecord(asRecord(data?.session)?.bot_runtime) ??
    asRecord(asRecord(data?.session_meta)?.bot_runtime)
  );
}

interface BotModeControlProps {
  data: AnyRecord | null | undefined;
  sessionId: string;
  isEmployee: boolean;
}

export function BotModeControl({ data, sessionId, isEmployee }: BotModeControlProps) {
  const given = givenRuntimeOf(data);
  const [adopted, setAdopted] = useState<AnyRecord | null>(null);
  const [busy, setBusy] = useState(false);
  const { confirm, dialog } = useConfirmDialog();
  // A new runtime from the chat record discards the one adopted from an answer.
  useEffect(() => setAdopted(null), [given]);

  const runtime = adopted ?? given;
  if (!runtime || !scalarText(runtime.bot_service_code)) return null;
  const mode = scalarText(runtime.effective_mode);

  if (!isEmployee) {
    if (!mode || mode === 'answer') return null;
    return (
      <span className="qz-chat-header__bot-mark" title={T.autoReplyOff} aria-label={T.autoReplyOff} role="img">
        <BotOff size={16} aria-hidden="true" />
      </span>
    );
  }
  if (!mode) {
    return (
      <span className="qz-chat-header__bot-mark" title={T.unknown} aria-label={T.unknown} role="img">
        <Bot size={16} aria-hidden="true" />
      </span>
    );
  }

  const adopt = (next: AnyRecord | null) => {
    if (next) setAdopted(next);
  };
  const choose = async (chosen: BotMode) => {
    if (busy || !sessionId) return;
    setBusy(true);
    try {
      let outcome = modeOutcomeOf(await postBotMode(sessionId, chosen), chosen);
      adopt(outcome.runtime);
      if (outcome.kind === 'askClose') {
        const yes = await confirm({ title: T.closeQuestion, confirmLabel: T.closeConfirm, cancelLabel: T.cancel });
        if (!yes) return;
        await closeHandledRequest(sessionId);
        outcome = modeOutcomeOf(await postBotMode(sessionId, chosen), chosen);
        adopt(outcome.runtime);
      }
      if (outcome.kind === 'refused') toast.error(outcome.text);
    } catch {
      toast.error(T.failed);
    } finally {
      setBusy(false);
    }
  };

  const quiet = mode === 'off' || mode === 'suggested';
  return (
    <>
      <DropdownMenu>
        <DropdownMenuTrigger asChild>
          <button
            type="button"
            className={cn('qz-chat-header__icon-button', `qz-chat-header__bot--${mode}`)}
            aria-label={T.menu}
            title={T.title}
            data-bot-mode={mode}
          >
            {quiet ? <BotOff size={18} aria-hidden="true" /> : <Bot size={18} aria-hidden="true" />}
          </button>
        </DropdownMenuTrigger>
        <DropdownMenuContent align="end" className="qz-chat-header__menu">
          <DropdownMenuLabel>{T.title}</DropdownMenuLabel>
          {BOT_MODES.map((item) => (
            <DropdownMenuItem
              key={item}
              disabled={busy || !sessionId}
              aria-current={item === mode ? 'true' : undefined}
              onSelect={() => void choose(item)}
            >
              <span className="qz-chat-header__menu-check" aria-hidden="true">
                {item === mode ? <Check size={14} /> : null}
              </span>
              {T[item]}
            </DropdownMenuItem>
          ))}
        </DropdownMenuContent>
      </DropdownMenu>
      {dialog}
    </>
  );
}
