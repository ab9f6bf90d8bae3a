// The assistant's block in the timeline: a streamed answer or a suggestion only staff see, with its actions.
import { EVENTS } from '../../platform/texts';
import { Check, Sparkles } from 'lucide-react';
import { memo, useState } from 'react';
import { botSuggestionDismiss, botSuggestionSend } from '../../api/chatApi';
import { answerCodeOf } from '../../api/decoders/envelope';
import { authorNameOf, rawSuggestionStatusOf } from '../../api/decoders/message';
import { responseErrorCodeOf } from '../../api/errors';
import { copyTextToClipboard } from '../../desktop/files/actions';
import { asRecord, type AnyRecord } from '../../api/records';
import { useAppDispatch } from '../../store/hooks';
import { removeMessageLocal } from '../../store/chatMessagesSlice';
import { clearStreamForChat } from '../../store/chatStreamSlice';
import { cn } from '../../tolvane/ui/cn';
import { MessageText } from './MessageText';

export const AI_TEXTS = {
  assistant: 'Ассистент',
  onlyYou: 'видите только вы',
  send: 'Отправить',
  insert: 'Вставить',
  insertTitle: 'Положить текст в поле ввода',
  edit: 'Изменить',
  cancelEdit: 'Отменить правку',
  hide: 'Скрыть',
  copy: 'Скопировать',
  sendFailed: 'Не удалось отправить подсказку. Попробуйте ещё раз.',
  hideFailed: 'Не удалось скрыть подсказку. Попробуйте ещё раз.',
} as const;

export const COMPOSER_INSERT_EVENT = EVENTS.composerInsert;
const HANDLED_CODES = new Set(['suggestion_already_handled', 'suggestion_not_found']);

function answerCode(answer: unknown): string {
  const value = answerCodeOf(asRecord(answer) ?? {});
  return typeof value === 'string' ? value : '';
}

function succeeded(answer: unknown): boolean {
  const record = asRecord(answer);
  return !record || record.success === undefined || record.success === true || record.success === 'ok';
}

export function suggestionIdOf(message: AnyRecord): number {
  const meta = asRecord(message.meta) ?? {};
  const id = Number(meta.suggestion_id);
  if (Number.isFinite(id) && id > 0) return id;
  const own = Number(message.id);
  return own < 0 ? own : 0;
}

export function suggestionStatus(message: AnyRecord): string {
  const status = rawSuggestionStatusOf(message);
  return typeof status === 'string' && status ? status : 'pending';
}

function authorOf(message: AnyRecord): string {
  return authorNameOf(message) ?? AI_TEXTS.assistant;
}

export interface AIMessageProps {
  message: AnyRecord;
  chatId: string;
  source: 'history' | 'stream';
  isStaff: boolean;
}

function AIMessageInner({ message, chatId, source, isStaff }: AIMessageProps) {
  const dispatch = useAppDispatch();
  const [hidden, setHidden] = useState(false);
  const [editing, setEditing] = useState(false);
  const [draft, setDraft] = useState<string | null>(null);
  const [error, setError] = useState('');
  const [busy, setBusy] = useState(false);
  const [copied, setCopied] = useState(false);
  const suggestion = message.type === 'suggested';
  if (hidden) return null;
  if (suggestion && (!isStaff || suggestionStatus(message) !== 'pending')) return null;

  const baseText = typeof message.text === 'string' ? message.text : '';
  const currentText = draft ?? baseText;
  const suggestionId = suggestionIdOf(message);
  const files = Array.isArray(message.files) ? message.files : [];
  const actionable = suggestion && isStaff && suggestionId > 0;
  const body = { suggestion_id: suggestionId, message_id: message.id, session_id: chatId };

  const hide = () => {
    setHidden(true);
    if (source === 'stream') dispatch(clearStreamForChat({ chatId }));
    else if (chatId && Number(message.id) !== 0)
      dispatch(removeMessageLocal({ chatId, messageId: Number(message.id) }));
  };

  const run = async (call: () => Promise<unknown>, failure: string) => {
    setBusy(true);
    setError('');
    try {
      const answer = await call();
      if (succeeded(answer) || HANDLED_CODES.has(answerCode(answer))) hide();
      else setError(failure);
    } catch (caught) {
      if (HANDLED_CODES.has(responseErrorCodeOf(caught))) hide();
      else {
        console.warn('[DE Zavu] assistant action failed');
        setError(failure);
      }
    } finally {
      setBusy(false);
    }
  };

  const send = () =>
    run(
      () => botSuggestionSend({ ...body, text: currentText }, { suppressErrorAlert: true } as never),
      AI_TEXTS.sendFailed,
    );
  const dismiss = () =>
    run(() => botSuggestionDismiss(body, { suppressErrorAlert: true } as never), AI_TEXTS.hideFailed);
  const insert = () => {
    window.dispatchEvent(new CustomEvent(COMPOSER_INSERT_EVENT, { detail: { sessionId: chatId, text: currentText } }));
    if (actionable) void dismiss();
    else hide();
  };
  const copy = async () => {
    if (!(await copyTextToClipboard(currentText))) return;
    setCopied(true);
    setTimeout(() => setCopied(false), 1000);
  };

  return (
    <div
      className={cn('qz-ai', source === 'stream' && 'qz-ai--stream')}
      data-message-id={String(message.id)}
      data-chat-message-id={Number(message.chat_message_id) > 0 ? String(message.chat_message_id) : ''}
    >
      <div className="qz-ai__header">
        <Sparkles size={14} strokeWidth={2} aria-hidden="true" />
        <span className="qz-ai__author">{authorOf(message)}</span>
        <span className="qz-ai__note"> · {AI_TEXTS.onlyYou}</span>
      </div>
      {editing ? (
        <textarea
          className="qz-ai__editor"
          rows={4}
          value={currentText}
          onChange={(event) => setDraft(event.target.value)}
        />
      ) : (
        <MessageText message={draft === null ? message : { ...message, text: draft }} />
      )}
      {files.length ? <div className="qz-ai__files" data-qzchat-attachments-slot="true" /> : null}
      {error ? (
        <div className="qz-ai__error" role="alert">
          {error}
        </div>
      ) : null}
      <div className="qz-ai__actions">
        {actionable && suggestionStatus(message) === 'pending' ? (
          <>
            <button
              type="button"
              className="qz-ai__action qz-ai__action--primary"
              disabled={busy || (!currentText.trim() && files.length === 0)}
              onClick={() => void send()}
            >
              {AI_TEXTS.send}
            </button>
            <button
              type="button"
              className="qz-ai__action"
              title={AI_TEXTS.insertTitle}
              disabled={busy || !currentText.trim()}
              onClick={insert}
            >
              {AI_TEXTS.insert}
            </button>
            <button
              type="button"
              className="qz-ai__action"
              disabled={busy}
              onClick={() => {
                if (editing) setDraft(null);
                setEditing(!editing);
              }}
            >
              {editing ? AI_TEXTS.cancelEdit : AI_TEXTS.edit}
            </button>
            <button type="button" className="qz-ai__action" disabled={busy} onClick={() => void dismiss()}>
              {AI_TEXTS.hide}
            </button>
          </>
        ) : null}
        <button
          type="button"
          className={cn('qz-ai__action', copied && 'qz-ai__action--done')}
          aria-pressed={copied}
          onClick={() => void copy()}
        >
          {copied ? <Check size={12} strokeWidth={2.5} aria-hidden="true" /> : null}
          {AI_TEXTS.copy}
        </button>
      </div>
    </div>
  );
}

export const AIMessage = memo(AIMessageInner);
