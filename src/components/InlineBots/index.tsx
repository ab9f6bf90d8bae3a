// The composer's inline panel, loaded when the text first reads as an inline query.
import { lazy, Suspense } from 'react';
import type { ChatInlineResultsProps } from './ChatInlineResults';
import { isInlineQueryText } from './inlineQuery';

export { isInlineQueryText, parseInlineQuery } from './inlineQuery';
export type { ChatInlineResultsProps } from './ChatInlineResults';

const ChatInlineResults = lazy(() => import('./ChatInlineResults'));

/** The panel while the text reads as an inline query; nothing otherwise. */
export function InlineResultsSlot(props: ChatInlineResultsProps) {
  if (!isInlineQueryText(props.text)) return null;
  return (
    <Suspense fallback={null}>
      <ChatInlineResults {...props} />
    </Suspense>
  );
}
