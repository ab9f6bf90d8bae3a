/* global window, document, requestAnimationFrame, MessageChannel, PerformanceObserver */
// The page side of bench/message-text: the real `MessageText` in a bubble of the timeline's width and styles.
// `window.benchMessage(text)` renders one message and answers where the main thread's time went: React and the
// text pipeline, style and layout, then the frame that paints it, and the longest animation frame meanwhile. With
// `expand` it then presses the button that brings in the rest of the text and answers the time until every part
// is in and the longest animation frame of that time.
import '../src/styles/global.css';
import '../src/components/ChatMessages/ChatMessages.css';
import { createElement, type ReactNode } from 'react';
import { flushSync } from 'react-dom';
import { createRoot } from 'react-dom/client';
import { ScrollContext } from '../src/components/ChatScroll/scrollContexts';
import { EMPTY_SEARCH_HIGHLIGHT, type ChatScrollValue } from '../src/components/ChatScroll/scrollModel';
import { MessageText } from '../src/components/ChatMessages/MessageText';
import { textParts } from '../src/components/ChatMessages/textCap';

const noop = () => undefined;
const scroll = {
  scrollRequest: null,
  scrollRequestStatus: null,
  highlightedMessageId: null,
  highlightedMessageKind: null,
  searchHighlight: EMPTY_SEARCH_HIGHLIGHT,
  scrollToMessage: () => null,
  completeScrollRequest: noop,
  reportViewportSnapshot: noop,
  setSearchHighlight: noop,
  clearSearchHighlight: noop,
} as unknown as ChatScrollValue;

const host = document.getElementById('root')!;
host.className = 'qz-msg qz-msg--other';
host.style.cssText = 'width: 560px; margin: 16px;';
const root = createRoot(host);

const frames: { duration: number; blocking: number }[] = [];
new PerformanceObserver((list) => {
  for (const entry of list.getEntries()) {
    const frame = entry as PerformanceEntry & { blockingDuration?: number };
    frames.push({ duration: frame.duration, blocking: frame.blockingDuration ?? 0 });
  }
}).observe({ type: 'long-animation-frame', buffered: false });

/** Runs `change` and answers its script, layout and paint milliseconds. */
async function measure(change: () => void) {
  const start = performance.now();
  change();
  const rendered = performance.now();
  void host.offsetHeight;
  const laidOut = performance.now();
  const [frameStart, frameEnd] = await new Promise<[number, number]>((resolve) =>
    requestAnimationFrame(() => {
      const at = performance.now();
      const channel = new MessageChannel();
      channel.port1.onmessage = () => resolve([at, performance.now()]);
      channel.port2.postMessage(0);
    }),
  );
  const script = rendered - start;
  const layout = laidOut - rendered;
  const paint = frameEnd - frameStart;
  return { script, layout, paint, block: script + layout + paint };
}

const idle = () => new Promise((resolve) => setTimeout(resolve, 100));

function bubble(text: string): ReactNode {
  return createElement(
    ScrollContext.Provider,
    { value: scroll },
    createElement('div', { className: 'qz-msg__bubble' }, createElement(MessageText, { message: { id: 1, text } })),
  );
}

const longestFrame = () => frames.reduce((most, frame) => Math.max(most, frame.duration), 0);
const nextFrame = () => new Promise((resolve) => requestAnimationFrame(resolve));

(window as unknown as { benchMessage: unknown }).benchMessage = async (text: string, expand: boolean) => {
  root.render(null);
  await idle();
  frames.length = 0;
  const first = await measure(() => flushSync(() => root.render(bubble(text))));
  await idle();
  const result = {
    first: {
      ...first,
      characters: host.querySelector('.qz-msg-text')?.textContent?.length ?? 0,
      longestFrame: longestFrame(),
    },
  };
  const button = host.querySelector<HTMLButtonElement>('.qz-msg-text-more');
  if (!expand || !button) return result;
  const parts = textParts(text, false).length;
  frames.length = 0;
  const start = performance.now();
  button.click();
  while (host.querySelectorAll('.qz-msg-text__part').length < parts) await nextFrame();
  const ms = performance.now() - start;
  await idle();
  return {
    ...result,
    whole: {
      ms,
      parts,
      characters: host.querySelector('.qz-msg-text')?.textContent?.length ?? 0,
      longestFrame: longestFrame(),
    },
  };
};
(window as unknown as { benchReady: boolean }).benchReady = true;
