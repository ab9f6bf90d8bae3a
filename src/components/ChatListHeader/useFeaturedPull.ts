// Wires the featured pull-down: wheel and touch listeners on the list root take the pull from the list body while
// it sits at its top, and the bar gets its height and the entries' variables written straight onto it.
import { useEffect } from 'react';
import { afterListScroll, featuredExpandVars, pullStep, wheelPixels, type PullSource } from './featuredPull';

const ROOT = '[data-qzchat-list-root="true"]';
const BODY = '[data-qzchat-chat-list-scroll="true"]';
const HEADER = '[data-qzchat-list-header]';
const BODY_TRIES = 30;

function write(bar: HTMLElement, v: number) {
  for (const [name, value] of Object.entries(featuredExpandVars(v))) bar.style.setProperty(name, value);
}

function clear(bar: HTMLElement) {
  for (const name of Object.keys(featuredExpandVars(0))) bar.style.removeProperty(name);
}

/** Expands the featured entries of `bar` by pulling down at the top of the list; off while `enabled` is false. */
export function useFeaturedPull(bar: HTMLElement | null, enabled: boolean): void {
  useEffect(() => {
    if (!bar) return undefined;
    const root = bar.closest<HTMLElement>(ROOT);
    if (!enabled || !root) {
      clear(bar);
      return undefined;
    }
    const header = bar.closest<HTMLElement>(HEADER) ?? bar;
    let v = 0;
    let body: HTMLElement | null = null;
    let touchY: number | null = null;
    let frame = 0;
    let attached = false;
    let tries = 0;
    write(bar, v);

    const currentBody = () => {
      if (!body?.isConnected) body = root.querySelector<HTMLElement>(BODY);
      return body;
    };
    // Only the header and the list body: a screen laid over the list keeps its own wheel.
    const inScope = (target: EventTarget | null, list: HTMLElement) =>
      target instanceof Node && (list.contains(target) || header.contains(target));
    const step = (event: Event, source: PullSource, pull: number, ctrlKey: boolean) => {
      const list = currentBody();
      if (!list || !inScope(event.target, list)) return null;
      const result = pullStep(v, { source, pull, scrollTop: list.scrollTop, ctrlKey });
      if (result.taken && event.cancelable) event.preventDefault();
      if (result.v !== v) {
        v = result.v;
        write(bar, v);
      }
      return result;
    };
    const onWheel = (event: WheelEvent) => {
      step(event, 'wheel', -wheelPixels(event.deltaY, event.deltaMode, root.clientHeight), event.ctrlKey);
    };
    const onTouchStart = (event: TouchEvent) => {
      touchY = event.touches.length === 1 ? event.touches[0].clientY : null;
    };
    const onTouchMove = (event: TouchEvent) => {
      if (touchY === null || event.touches.length !== 1) return;
      const y = event.touches[0].clientY;
      const result = step(event, 'touch', y - touchY, false);
      // Tiny moves of a taken gesture add up until they count.
      if (!result || result.counted || !result.taken) touchY = y;
    };
    const onTouchEnd = () => {
      touchY = null;
    };
    const onScroll = (event: Event) => {
      const list = currentBody();
      if (!list || event.target !== list || v === 0) return;
      const next = afterListScroll(v, list.scrollTop);
      if (next !== v) {
        v = next;
        write(bar, v);
      }
    };

    const attach = () => {
      frame = 0;
      if (!currentBody()) {
        if (tries++ < BODY_TRIES) frame = requestAnimationFrame(attach);
        return;
      }
      attached = true;
      root.addEventListener('wheel', onWheel, { passive: false });
      root.addEventListener('touchstart', onTouchStart, { passive: true });
      root.addEventListener('touchmove', onTouchMove, { passive: false });
      root.addEventListener('touchend', onTouchEnd, { passive: true });
      root.addEventListener('touchcancel', onTouchEnd, { passive: true });
      root.addEventListener('scroll', onScroll, { capture: true, passive: true });
    };
    attach();
    return () => {
      cancelAnimationFrame(frame);
      if (attached) {
        root.removeEventListener('wheel', onWheel);
        root.removeEventListener('touchstart', onTouchStart);
        root.removeEventListener('touchmove', onTouchMove);
        root.removeEventListener('touchend', onTouchEnd);
        root.removeEventListener('touchcancel', onTouchEnd);
        root.removeEventListener('scroll', onScroll, { capture: true });
      }
      clear(bar);
    };
  }, [bar, enabled]);
}
