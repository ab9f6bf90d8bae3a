// The dock of minimised windows at the right edge of the screen. Every dialog window places a host; only the
// first one draws the dock, into its one element in the body.
import { X } from 'lucide-react';
import { useEffect, useState, useSyncExternalStore } from 'react';
import { createPortal } from 'react-dom';
import { cn } from '../cn';
import { dialogDock, dockHosts, ensureDockRoot, type DockItem } from './dockStore';
import { QZ_DIALOG_TEXTS as T } from './texts';

// The eight positions of the attention shake, 55 ms apart.
const SHAKE = [-6, 6, -5, 5, -3, 3, -1, 0];
const SHAKE_STEP_MS = 55;
const BUBBLE_MS = 5000;

function useShake(attentionKey: number): number {
  const [offset, setOffset] = useState(0);
  useEffect(() => {
    if (attentionKey === 0) return;
    let step = 0;
    setOffset(SHAKE[0] ?? 0);
    const timer = setInterval(() => {
      step += 1;
      setOffset(SHAKE[step] ?? 0);
      if (step >= SHAKE.length - 1) clearInterval(timer);
    }, SHAKE_STEP_MS);
    return () => clearInterval(timer);
  }, [attentionKey]);
  return offset;
}

function useBubble(attentionKey: number): [boolean, () => void] {
  const [open, setOpen] = useState(false);
  useEffect(() => {
    if (attentionKey === 0) return;
    setOpen(true);
    const timer = setTimeout(() => setOpen(false), BUBBLE_MS);
    return () => clearTimeout(timer);
  }, [attentionKey]);
  return [open, () => setOpen(false)];
}

/** New items grow in after 260 ms and settle after 420 ms. */
function useArrival(): 'new' | 'growing' | 'settled' {
  const [phase, setPhase] = useState<'new' | 'growing' | 'settled'>('new');
  useEffect(() => {
    const grow = setTimeout(() => setPhase('growing'), 260);
    const settle = setTimeout(() => setPhase('settled'), 420);
    return () => {
      clearTimeout(grow);
      clearTimeout(settle);
    };
  }, []);
  return phase;
}

function DockButton({ item }: { item: DockItem }) {
  const offset = useShake(item.attentionKey);
  const [bubble, closeBubble] = useBubble(item.attentionKey);
  const phase = useArrival();
  return (
    <li className={cn('qz-dialog-dock__item', `is-${phase}`)} data-dock-id={item.id}>
      {bubble && item.attentionMessage ? (
        <div className="qz-dialog-dock__bubble" role="status">
          <span>{item.attentionMessage}</span>
          <button type="button" className="qz-dialog-dock__bubble-close" onClick={closeBubble}>
            {T.dismissBubble}
          </button>
        </div>
      ) : null}
      <button
        type="button"
        className="qz-dialog-dock__button"
        style={{ transform: offset ? `translateX(${offset}px)` : undefined }}
        data-shaking={offset !== 0 ? 'true' : undefined}
        aria-label={`${T.restore}${item.title}`}
        title={item.title}
        onClick={item.onRestore}
      >
        {item.icon}
      </button>
      <button
        type="button"
        className="qz-dialog-dock__close"
        aria-label={`${T.closeDocked}${item.title}`}
        title={`${T.closeDocked}${item.title}`}
        onClick={item.onClose}
      >
        <X size={12} aria-hidden="true" />
      </button>
    </li>
  );
}

function DockList() {
  const items = useSyncExternalStore(dialogDock.subscribe, dialogDock.getItems, dialogDock.getItems);
  if (!items.length) return null;
  return (
    <nav className="qz-dialog-dock" aria-label={T.dock}>
      <ul className="qz-dialog-dock__list">
        {items.map((item) => (
          <DockButton key={item.id} item={item} />
        ))}
      </ul>
    </nav>
  );
}

export function QzDialogDockHost() {
  const [token] = useState(() => Symbol('qz-dialog-dock-host'));
  useEffect(() => dockHosts.join(token), [token]);
  const first = useSyncExternalStore(dockHosts.subscribe, dockHosts.first, dockHosts.first);
  if (first !== token || typeof document === 'undefined') return null;
  return createPortal(<DockList />, ensureDockRoot());
}
