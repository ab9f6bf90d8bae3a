// The attachment menu and its panels: which one is open, its prepared entity, notice and error; a new contact ask
// and a reply keyboard's request open their panel; a press outside or Escape closes everything. Leaving the panel
// of a contact ask that is still open gives the ask up.
import { useCallback, useEffect, useRef, useState, type RefObject } from 'react';
import type { StructuredEntity } from '../state/entities';
import type { ContactAsk } from '../state/useComposerState';

export type PanelKind = 'contact' | 'location' | 'own_contact' | 'own_location';

/** A reply keyboard's button asks for a panel; each request id opens it once. */
export interface PanelOpenRequest {
  panel: 'own_contact' | 'own_location';
  requestId: string | number;
}

export interface PanelArgs {
  contactAsk: ContactAsk | null;
  onContactAskCancel: () => void;
  openRequest?: PanelOpenRequest | null;
  onMenuOpen: () => void;
  container: RefObject<HTMLElement | null>;
}

interface Shown {
  panel: PanelKind | null;
  /** The contact ask the panel shows, by its request id. */
  askId: number | null;
  /** Counts every change of the panel, so that late answers know theirs has gone. */
  turn: number;
}

export function useAttachmentPanels(args: PanelArgs) {
  const [menuOpen, setMenuOpen] = useState(false);
  const [panel, setPanel] = useState<PanelKind | null>(null);
  const [askId, setAskId] = useState<number | null>(null);
  const [entity, setEntity] = useState<StructuredEntity | null>(null);
  const [notice, setNotice] = useState('');
  const [error, setError] = useState('');
  const shown = useRef<Shown>({ panel: null, askId: null, turn: 0 });
  const latest = useRef(args);
  latest.current = args;

  /** Replaces the panel shown (null: none), giving up the ask the old one showed if it is still open. */
  const show = useCallback((next: PanelKind | null, nextAsk: number | null = null) => {
    const was = shown.current;
    const ask = latest.current.contactAsk;
    if (was.panel === 'own_contact' && was.askId !== null && ask?.requestId === was.askId && nextAsk !== was.askId) {
      latest.current.onContactAskCancel();
    }
    shown.current = { panel: next, askId: nextAsk, turn: was.turn + 1 };
    setPanel(next);
    setAskId(nextAsk);
    setEntity(null);
    setNotice('');
    setError('');
  }, []);

  const closeAll = useCallback(() => {
    setMenuOpen(false);
    if (shown.current.panel !== null) show(null);
  }, [show]);

  const openPanel = useCallback(
    (kind: PanelKind) => {
      setMenuOpen(false);
      const ask = kind === 'own_contact' ? latest.current.contactAsk : null;
      show(kind, ask?.requestId ?? null);
    },
    [show],
  );

  const toggleMenu = useCallback(() => {
    if (menuOpen) {
      setMenuOpen(false);
      return;
    }
    if (shown.current.panel !== null) show(null);
    latest.current.onMenuOpen();
    setMenuOpen(true);
  }, [menuOpen, show]);

  // A new contact ask opens its panel in place of anything open; an ask that closed takes its panel with it.
  const requestId = args.contactAsk?.requestId ?? null;
  const lastAsk = useRef<number | null>(null);
  useEffect(() => {
    if (requestId !== null && requestId !== lastAsk.current) {
      lastAsk.current = requestId;
      setMenuOpen(false);
      show('own_contact', requestId);
      return;
    }
    if (requestId === null && shown.current.askId !== null) show(null);
  }, [requestId, show]);

  const seenRequests = useRef(new Set<string>());
  const openRequest = args.openRequest;
  useEffect(() => {
    if (!openRequest) return;
    const key = String(openRequest.requestId);
    if (seenRequests.current.has(key)) return;
    seenRequests.current.add(key);
    openPanel(openRequest.panel);
  }, [openPanel, openRequest]);

  // A press outside the menu and its panels, or Escape, closes them all.
  const anythingOpen = menuOpen || panel !== null;
  useEffect(() => {
    if (!anythingOpen) return;
    const onPress = (event: Event) => {
      const target = event.target as Node | null;
      if (!target || latest.current.container.current?.contains(target)) return;
      closeAll();
    };
    const onKey = (event: KeyboardEvent) => {
      if (event.key !== 'Escape' || event.defaultPrevented) return;
      event.preventDefault();
      closeAll();
    };
    document.addEventListener('mousedown', onPress, true);
    document.addEventListener('touchstart', onPress, true);
    document.addEventListener('keydown', onKey, true);
    return () => {
      document.removeEventListener('mousedown', onPress, true);
      document.removeEventListener('touchstart', onPress, true);
      document.removeEventListener('keydown', onKey, true);
    };
  }, [anythingOpen, closeAll]);

  /** A token of the panel as it is now; `stillShown` tells a late answer whether it may still write. */
  const panelTurn = useCallback(() => shown.current.turn, []);
  const stillShown = useCallback((turn: number) => shown.current.turn === turn, []);

  return {
    menuOpen,
    setMenuOpen,
    toggleMenu,
    panel,
    askId,
    openPanel,
    closePanel: closeAll,
    entity,
    setEntity,
    notice,
    setNotice,
    error,
    setError,
    panelTurn,
    stillShown,
  };
}

export type AttachmentPanels = ReturnType<typeof useAttachmentPanels>;
