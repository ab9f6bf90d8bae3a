// The card of the chosen person and the visit of the conversation. A request belongs to the person (or the
// conversation) it was made for: answers that arrive after a change are dropped and never shown.
import { useCallback, useEffect, useRef, useState } from 'react';
import { CUSTOMER_PATHS, customerGet, customerPost, isCustomerCancel } from '../../api/customerApi';
import { customerCardOf, customerVisitOf, type CustomerCard, type CustomerVisit } from '../../api/decoders/customer';
import { CARD_TEXTS as T } from './texts';

export interface CardState {
  loading: boolean;
  card: CustomerCard | null;
  error: string | null;
  notesOffset: number;
}

const EMPTY: CardState = { loading: false, card: null, error: null, notesOffset: 0 };

export function useCustomerCard(personId: number | null) {
  const [state, setState] = useState<CardState>(EMPTY);
  const current = useRef<number | null>(personId);
  current.current = personId;

  const load = useCallback(async (id: number | null, signal?: AbortSignal) => {
    if (id === null) {
      setState(EMPTY);
      return;
    }
    setState((before) => ({
      ...before,
      loading: true,
      error: null,
      card: before.card?.user.id === id ? before.card : null,
    }));
    try {
      const card = customerCardOf(await customerGet(CUSTOMER_PATHS.card, { id }, { signal }));
      if (current.current !== id) return;
      setState({ loading: false, card, error: null, notesOffset: card?.noteCount ?? 0 });
    } catch (error) {
      if (isCustomerCancel(error) || current.current !== id) return;
      const text = error instanceof Error && error.message ? error.message : T.loadFailed;
      setState({ loading: false, card: null, error: text, notesOffset: 0 });
    }
  }, []);

  useEffect(() => {
    const controller = new AbortController();
    void load(personId, controller.signal);
    return () => controller.abort();
  }, [personId, load]);

  const reload = useCallback(() => void load(current.current), [load]);
  return { ...state, reload };
}

export function useCustomerVisit(sessionId: string): CustomerVisit | null {
  const [visit, setVisit] = useState<{ sessionId: string; visit: CustomerVisit | null } | null>(null);
  useEffect(() => {
    if (!sessionId) return undefined;
    const controller = new AbortController();
    customerPost(CUSTOMER_PATHS.visitContext, { session_id: sessionId }, { signal: controller.signal, quiet: true })
      .then((body) => {
        if (!controller.signal.aborted) setVisit({ sessionId, visit: customerVisitOf(body) });
      })
      .catch(() => undefined);
    return () => controller.abort();
  }, [sessionId]);
  return visit && visit.sessionId === sessionId ? visit.visit : null;
}

/** The order read once per panel, and the setter that applies a new one at once. */
export function useSavedBlockOrder(): [string[] | null, (order: string[]) => void] {
  const [order, setOrder] = useState<string[] | null>(null);
  useEffect(() => {
    const controller = new AbortController();
    customerGet(CUSTOMER_PATHS.cardBlocks, {}, { signal: controller.signal, quiet: true })
      .then((body) => {
        const saved = (body as { order?: unknown } | null)?.order;
        if (Array.isArray(saved)) setOrder(saved.filter((id): id is string => typeof id === 'string'));
      })
      .catch(() => undefined);
    return () => controller.abort();
  }, []);
  return [order, setOrder];
}
