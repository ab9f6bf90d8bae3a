// The text of a message: safe HTML with command and automatic links, and search marks while it is a search result.
// A long text shows its first part (`textCap.ts`) and a button that brings in the others, one part a frame.
import {
  memo,
  useCallback,
  useEffect,
  useMemo,
  useState,
  type KeyboardEvent,
  type MouseEvent,
  type ReactNode,
} from 'react';
import { openSafeLink } from '../../lib/safeLink';
import type { AnyRecord } from '../../api/records';
import { useChatScroll } from '../ChatScroll';
import { MESSAGE_LINK_SCHEMES, markSearchMatches, messageHtml, parseModeOf } from './messageText';
import { textParts } from './textCap';
import { useTimelineContext } from './timelineContext';

export const SHOW_WHOLE_TEXT = 'Показать полностью';

export interface MessageTextProps {
  message: AnyRecord;
}

function searchOptionsFor(message: AnyRecord, highlight: ReturnType<typeof useChatScroll>['searchHighlight']) {
  const id = Number(message.id);
  const chatId = Number(message.chat_message_id);
  const results = highlight.resultMessageIds;
  const inResults = results.includes(id) || (chatId > 0 && results.includes(chatId));
  if (!inResults) return null;
  const meta = highlight.resultMetaByMessageId[id] ?? highlight.resultMetaByMessageId[chatId];
  const markLinks = highlight.filter === 'links' || Boolean(meta?.matchTypes.includes('link'));
  const active =
    highlight.activeMessageId !== null && (highlight.activeMessageId === id || highlight.activeMessageId === chatId);
  return { query: highlight.query, markLinks, active };
}

/** Opens a message link through the shared check; commands go to the composer. */
export function handleMessageLinkActivation(target: EventTarget | null, onCommand: (command: string) => void) {
  const element = target instanceof Element ? target.closest('a') : null;
  if (!element) return false;
  const command = element.getAttribute('data-qz-command');
  if (command) {
    onCommand(command);
    return true;
  }
  const href = element.getAttribute('href') ?? '';
  if (href && !href.startsWith('#')) openSafeLink(href, { schemes: MESSAGE_LINK_SCHEMES });
  return true;
}

interface MarkProps {
  parseMode: unknown;
  searching: boolean;
  query: string;
  markLinks: boolean;
  active: boolean;
}

/** The safe HTML of a text, with search marks while the message is a search result. */
function useTextHtml(text: string, { parseMode, searching, query, markLinks, active }: MarkProps): string {
  const html = useMemo(() => messageHtml(text, parseMode), [text, parseMode]);
  return useMemo(
    () => (searching ? markSearchMatches(html, { query, markLinks, active }) : html),
    [html, searching, query, markLinks, active],
  );
}

const TextPart = memo(function TextPart({ text, ...marks }: MarkProps & { text: string }) {
  return <div className="qz-msg-text__part" dangerouslySetInnerHTML={{ __html: useTextHtml(text, marks) }} />;
});

/** Brings in one more part a frame from the moment `expanding` is set, until `count` are shown. */
function useShownParts(count: number, expanding: boolean): number {
  const [shown, setShown] = useState(1);
  useEffect(() => {
    if (!expanding || shown >= count) return undefined;
    const frame = requestAnimationFrame(() => setShown((current) => current + 1));
    return () => cancelAnimationFrame(frame);
  }, [count, expanding, shown]);
  return shown;
}

function MessageTextInner({ message }: MessageTextProps) {
  const { searchHighlight } = useChatScroll();
  const { onBotCommand } = useTimelineContext();
  const text = message.text;
  const parseMode = message.parse_mode;
  const parts = useMemo(
    () => (typeof text === 'string' ? textParts(text, parseModeOf(parseMode) === 'html') : ['']),
    [text, parseMode],
  );
  const [expanding, setExpanding] = useState(false);
  const shown = useShownParts(parts.length, expanding);
  const search = searchOptionsFor(message, searchHighlight);
  const marks: MarkProps = {
    parseMode,
    searching: Boolean(search),
    query: search?.query ?? '',
    markLinks: search?.markLinks ?? false,
    active: search?.active ?? false,
  };
  const single = useTextHtml(parts.length === 1 ? parts[0] : '', marks);

  const onClick = useCallback(
    (event: MouseEvent<HTMLDivElement>) => {
      if (event.button !== 0 && event.button !== 1) return;
      if (handleMessageLinkActivation(event.target, onBotCommand)) {
        event.preventDefault();
        event.stopPropagation();
      }
    },
    [onBotCommand],
  );
  const onKeyDown = useCallback(
    (event: KeyboardEvent<HTMLDivElement>) => {
      if (event.key !== 'Enter' && event.key !== ' ') return;
      const command = event.target instanceof Element ? event.target.closest('[data-qz-command]') : null;
      if (!command) return;
      event.preventDefault();
      event.stopPropagation();
      onBotCommand(command.getAttribute('data-qz-command') ?? '');
    },
    [onBotCommand],
  );

  if (typeof text !== 'string' || !text) return null;
  const block = (content: { html: string } | { children: ReactNode }) => (
    // Clicks and keys of the links inside are handled here, once for the whole text.
    // eslint-disable-next-line jsx-a11y/no-static-element-interactions
    <div
      className="qz-msg-text"
      data-qz-object-view="medium"
      onClick={onClick}
      onAuxClick={onClick}
      onKeyDown={onKeyDown}
      dangerouslySetInnerHTML={'html' in content ? { __html: content.html } : undefined}
    >
      {'children' in content ? content.children : undefined}
    </div>
  );
  if (parts.length === 1) return block({ html: single });
  return (
    <>
      {block({
        children: parts.slice(0, shown).map((part, index) => <TextPart key={index} text={part} {...marks} />),
      })}
      {shown < parts.length && !expanding ? (
        <button type="button" className="qz-msg-text-more" onClick={() => setExpanding(true)}>
          {SHOW_WHOLE_TEXT}
        </button>
      ) : null}
    </>
  );
}

export const MessageText = memo(MessageTextInner);
