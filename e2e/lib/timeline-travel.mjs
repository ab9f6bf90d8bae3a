/* global document, requestAnimationFrame, MutationObserver */
// Moving through a long timeline in the page, for the browser tests of long chats: travel to one end, where the
// view is, which messages are rendered.

export const SCROLLER = '[data-qzchat-scroll-container="true"]';

/**
 * In the page: keeps moving the scroller to one end until the rendered edge message reaches `target` (or time runs
 * out); answers the edge reached, the steps taken and the largest number of rendered messages seen on the way.
 */
export function travel({ selector, edge, target, limitMs }) {
  const box = document.querySelector(selector);
  const edgeId = () => {
    const all = document.querySelectorAll('[data-chat-message-id]');
    const element = edge === 'first' ? all[0] : all[all.length - 1];
    return Number(element?.getAttribute('data-chat-message-id'));
  };
  let maxRendered = 0;
  const count = () => {
    maxRendered = Math.max(maxRendered, document.querySelectorAll('[data-message-id]').length);
  };
  const observer = new MutationObserver(count);
  observer.observe(document.body, { childList: true, subtree: true });
  count();
  const started = performance.now();
  const push = () => {
    box.scrollTop = edge === 'first' ? 0 : box.scrollHeight;
  };
  return new Promise((resolve) => {
    let steps = 0;
    let seen = edgeId();
    let pushedAt = performance.now();
    const tick = () => {
      const now = edgeId();
      // Two growth steps can land between two frames on a busy machine: passing the target counts as reaching it.
      const arrived = edge === 'first' ? now <= target : now >= target;
      if (arrived || performance.now() - started > limitMs) {
        observer.disconnect();
        resolve({ reached: now, steps, maxRendered });
        return;
      }
      if (now !== seen || performance.now() - pushedAt > 300) {
        if (now !== seen) steps += 1;
        seen = now;
        pushedAt = performance.now();
        push();
      }
      requestAnimationFrame(tick);
    };
    push();
    requestAnimationFrame(tick);
  });
}

export const atBottom = (tab) =>
  tab.evaluate((selector) => {
    const box = document.querySelector(selector);
    return Boolean(box) && box.scrollHeight - box.scrollTop - box.clientHeight <= 2;
  }, SCROLLER);
export const renderedIds = (tab) =>
  tab.evaluate(() =>
    [...document.querySelectorAll('[data-chat-message-id]')].map((element) =>
      Number(element.getAttribute('data-chat-message-id')),
    ),
  );
