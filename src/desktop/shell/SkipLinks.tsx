// Skip links: the first stops of the signed-in page's tab order (before the title bar's window buttons, so they sit
// at the very start of the document), hidden until focused. Each moves focus to a part of the workspace, found by
// its page hook: the chat list's tab-stop row, the open chat's timeline, the composer's field.
import { useEffect, useState } from 'react';
import { createPortal } from 'react-dom';
import { SHELL_TEXTS as T } from './texts';

export const SKIP_TARGETS = {
  list: ['[data-qzchat-chat-list-scroll] [data-qzchat-row-key][tabindex="0"]', '[data-qzchat-chat-list-scroll]'],
  timeline: ['[data-qzchat-target="message-timeline"] [data-qzchat-scroll-container]'],
  composer: ['[data-qzchat-target="composer-field"]'],
} as const;

export type SkipTarget = keyof typeof SKIP_TARGETS;

/** Focuses the first element a target's selectors find; answers whether one was found. */
export function focusSkipTarget(target: SkipTarget, root: ParentNode = document): boolean {
  for (const selector of SKIP_TARGETS[target]) {
    const element = root.querySelector<HTMLElement>(selector);
    if (element) {
      element.focus();
      return true;
    }
  }
  return false;
}

export function SkipLinks({ chatOpen }: { chatOpen: boolean }) {
  const [host, setHost] = useState<HTMLElement | null>(null);
  useEffect(() => {
    const element = document.createElement('div');
    element.className = 'qz-skip-links-host';
    document.body.prepend(element);
    setHost(element);
    return () => element.remove();
  }, []);
  if (!host) return null;
  const links: Array<[SkipTarget, string]> = [['list', T.skipToList]];
  if (chatOpen) links.push(['timeline', T.skipToTimeline], ['composer', T.skipToComposer]);
  return createPortal(
    <nav className="qz-skip-links" aria-label={T.skipLinks} data-qzchat-target="skip-links">
      {links.map(([target, label]) => (
        <button
          key={target}
          type="button"
          className="qz-skip-link"
          data-qzchat-skip={target}
          onClick={() => focusSkipTarget(target)}
        >
          {label}
        </button>
      ))}
    </nav>,
    host,
  );
}
