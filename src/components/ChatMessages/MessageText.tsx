// The text of a message: safe HTML with command and automatic links, and search marks while it is a search result.
import { memo, useCallback, useMemo, type KeyboardEvent, type MouseEvent } from 'react';
import { openSafeLink } from '../../lib/safeLink';
import type { AnyRecord } from '../../api/records';
import { useChatScroll } from '../ChatScroll';
import { MESSAGE_LINK_SCHEMES, markSearchMatches, messageHtml } from './messageText';
import { useTimelineContext } from './timelineContext';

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

function MessageTextInner({ message }: MessageTextProps) {
  const { searchHighlight } = useChatScroll();
  const { onBotCommand } = useTimelineContext();
  const text = message.text;
  const parseMode = message.parse_mode;
  const html = useMemo(() => messageHtml(text, parseMode), [text, parseMode]);
  const search = searchOptionsFor(message, searchHighlight);
  const query = search?.query ?? '';
  const markLinks = search?.markLinks ?? false;
  const active = search?.active ?? false;
  const marked = useMemo(
    () => (search ? markSearchMatches(html, { query, markLinks, active }) : html),
    // eslint-disable-next-line react-hooks/exhaustive-deps
    [html, Boolean(search), query, markLinks, active],
  );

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
  return (
    // Clicks and keys of the links inside are handled here, once for the whole text.
    // eslint-disable-next-line jsx-a11y/no-static-element-interactions
    <div
      className="qz-msg-text"
      data-qz-object-view="medium"
      onClick={onClick}
      onAuxClick={onClick}
      onKeyDown={onKeyDown}
      dangerouslySetInnerHTML={{ __html: marked }}
    />
  );
}

export const MessageText = memo(MessageTextInner);
