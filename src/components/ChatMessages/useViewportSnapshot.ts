// What the reader sees, for the chat window: the visible chat message ids, the one at the centre, the scroll
// direction and whether a programmatic jump moved the view. Visibility comes from two intersection observers
// (the whole viewport and a thin band at its centre); one snapshot per animation frame at most.
import { useCallback, useEffect, useRef, type RefObject } from 'react';
import type { ViewportSnapshot } from '../ChatScroll';

const PROGRAMMATIC_MS = 2200;
const USER_INPUT_GRACE_MS = 350;
const INPUT_EVENTS = ['wheel', 'touchstart', 'pointerdown', 'keydown'] as const;

export interface ViewportTracker {
  /** Re-reads the rendered message elements (call after the rendered rows changed). */
  sync: () => void;
  schedule: () => void;
  markProgrammaticScroll: (nonce: number) => void;
}

function chatIdOf(element: Element): number {
  const id = Number(element.getAttribute('data-chat-message-id'));
  return Number.isFinite(id) && id > 0 ? id : 0;
}

export function useViewportSnapshot(
  sessionId: string,
  containerRef: RefObject<HTMLElement | null>,
  report: (snapshot: Partial<ViewportSnapshot>) => void,
): ViewportTracker {
  const visible = useRef(new Set<Element>());
  const centred = useRef(new Set<Element>());
  const observed = useRef(new Set<Element>());
  const observers = useRef<{ all: IntersectionObserver; band: IntersectionObserver } | null>(null);
  const frame = useRef(0);
  const lastTop = useRef(0);
  const lastAnchor = useRef(0);
  const programmatic = useRef<{ nonce: number; until: number } | null>(null);
  const lastInput = useRef(0);
  const reportRef = useRef(report);
  reportRef.current = report;

  const compute = useCallback(() => {
    frame.current = 0;
    const container = containerRef.current;
    if (!container) return;
    const top = container.scrollTop;
    const delta = top - lastTop.current;
    lastTop.current = top;
    const direction = Math.abs(delta) < 1 ? 'idle' : delta > 0 ? 'down' : 'up';
    const now = Date.now();
    const jump = programmatic.current;
    const isProgrammatic = jump !== null && now < jump.until && now - lastInput.current > USER_INPUT_GRACE_MS;
    const ids: number[] = [];
    for (const element of visible.current) {
      const id = chatIdOf(element);
      if (id) ids.push(id);
    }
    let anchor = 0;
    let min = 0;
    let max = 0;
    if (ids.length) {
      min = Math.min(...ids);
      max = Math.max(...ids);
      const band = [...centred.current].map(chatIdOf).filter((id) => id > 0);
      if (band.length) anchor = Math.min(...band);
      else if (ids.includes(lastAnchor.current)) anchor = lastAnchor.current;
      else anchor = min;
    }
    lastAnchor.current = anchor;
    reportRef.current({
      sessionId,
      anchorChatMessageId: anchor,
      minVisibleChatMessageId: min,
      maxVisibleChatMessageId: max,
      direction,
      source: isProgrammatic ? 'programmatic' : 'user',
      requestNonce: isProgrammatic ? jump.nonce : null,
    });
  }, [containerRef, sessionId]);

  const schedule = useCallback(() => {
    if (frame.current) return;
    frame.current = requestAnimationFrame(compute);
  }, [compute]);

  useEffect(() => {
    const container = containerRef.current;
    if (!container || typeof IntersectionObserver === 'undefined') return;
    const track = (set: Set<Element>) => (entries: IntersectionObserverEntry[]) => {
      for (const entry of entries) {
        if (entry.isIntersecting) set.add(entry.target);
        else set.delete(entry.target);
      }
      schedule();
    };
    const all = new IntersectionObserver(track(visible.current), { root: container, rootMargin: '0px', threshold: 0 });
    const band = new IntersectionObserver(track(centred.current), {
      root: container,
      rootMargin: '-47% 0px -47% 0px',
      threshold: 0,
    });
    observers.current = { all, band };
    const onInput = () => {
      lastInput.current = Date.now();
      schedule();
    };
    container.addEventListener('scroll', schedule, { passive: true });
    for (const name of INPUT_EVENTS) container.addEventListener(name, onInput, { passive: true });
    const sets = { visible: visible.current, centred: centred.current, observed: observed.current };
    return () => {
      all.disconnect();
      band.disconnect();
      observers.current = null;
      container.removeEventListener('scroll', schedule);
      for (const name of INPUT_EVENTS) container.removeEventListener(name, onInput);
      if (frame.current) cancelAnimationFrame(frame.current);
      frame.current = 0;
      sets.visible.clear();
      sets.centred.clear();
      sets.observed.clear();
    };
  }, [containerRef, schedule]);

  // A new chat starts from an empty snapshot and no jump.
  useEffect(() => {
    programmatic.current = null;
    reportRef.current({ sessionId, anchorChatMessageId: 0, minVisibleChatMessageId: 0, maxVisibleChatMessageId: 0 });
  }, [sessionId]);

  const sync = useCallback(() => {
    const container = containerRef.current;
    const pair = observers.current;
    if (!container || !pair) return;
    const current = new Set<Element>();
    for (const element of Array.from(container.querySelectorAll('[data-chat-message-id]'))) {
      if (chatIdOf(element)) current.add(element);
    }
    for (const element of observed.current) {
      if (current.has(element)) continue;
      pair.all.unobserve(element);
      pair.band.unobserve(element);
      observed.current.delete(element);
      visible.current.delete(element);
      centred.current.delete(element);
    }
    for (const element of current) {
      if (observed.current.has(element)) continue;
      observed.current.add(element);
      pair.all.observe(element);
      pair.band.observe(element);
    }
    schedule();
  }, [containerRef, schedule]);

  const markProgrammaticScroll = useCallback((nonce: number) => {
    programmatic.current = { nonce, until: Date.now() + PROGRAMMATIC_MS };
  }, []);

  return { sync, schedule, markProgrammaticScroll };
}
