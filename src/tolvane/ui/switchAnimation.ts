// Replays a short slide when a panel's content changes: forward when the order went up, back when it went down.
import { useEffect, useRef, type RefObject } from 'react';

const SAFETY_MS = 800;

export function useSwitchAnimation(ref: RefObject<HTMLElement | null>, key: unknown, order = 0): void {
  const previous = useRef<{ key: unknown; order: number } | null>(null);
  useEffect(() => {
    const before = previous.current;
    previous.current = { key, order };
    const element = ref.current;
    if (!before || before.key === key || !element) return;
    const className = order < before.order ? 'dezavu-switching-back' : 'dezavu-switching';
    element.classList.remove('dezavu-switching', 'dezavu-switching-back');
    // Reading the layout restarts the animation when the same class comes back.
    void element.offsetWidth;
    element.classList.add(className);
    const finish = () => element.classList.remove(className);
    const timer = setTimeout(finish, SAFETY_MS);
    element.addEventListener('animationend', finish, { once: true });
    return () => {
      clearTimeout(timer);
      element.removeEventListener('animationend', finish);
    };
  }, [ref, key, order]);
}
