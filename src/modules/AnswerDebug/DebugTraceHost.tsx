// The answer debug host of the chat window: opens on "dezavu:debug-trace:open", looks the message's trace up and
// shows the drawer, whose code is loaded the first time a trace is opened (it stays mounted after).
import { lazy, Suspense, useCallback, useEffect, useRef, useState } from 'react';
import { lookupIdOf, openRequestIdOf, tracesOfByMessageAnswer } from '../../api/decoders/debugTrace';
import { fetchTraceByMessage } from '../../api/debugTraceApi';
import { asRecord, type AnyRecord } from '../../lib/object';
import { toast } from '../../tolvane/ui';
import { traceFailureText } from './failure';
import { DEBUG_TEXTS as T, DEBUG_TRACE_OPEN_EVENT } from './texts';

const DebugTraceDrawer = lazy(() => import('./DebugTraceDrawer'));

interface HostState {
  mounted: boolean;
  open: boolean;
  message: AnyRecord | null;
  requestedId: number;
  loading: boolean;
  error: string;
  answer: unknown;
}

class MissingAnswer extends Error {}

const CLOSED: HostState = {
  mounted: false,
  open: false,
  message: null,
  requestedId: 0,
  loading: false,
  error: '',
  answer: null,
};

export function useDebugTraceHost() {
  const [state, setState] = useState<HostState>(CLOSED);
  // Only the latest lookup may change the state.
  const latest = useRef(0);
  const remembered = useRef<{ message: AnyRecord | null; id: number }>({ message: null, id: 0 });

  const load = useCallback(async (message: AnyRecord | null, given: number) => {
    const ticket = ++latest.current;
    const id = lookupIdOf(message, given);
    if (!id) {
      setState((was) => ({ ...was, error: T.noId, answer: null, loading: false }));
      return;
    }
    remembered.current = { message, id };
    setState((was) => ({ ...was, requestedId: id, loading: true, error: '' }));
    try {
      const answer = await fetchTraceByMessage(id);
      if (ticket !== latest.current) return;
      if (!asRecord(answer)) throw new MissingAnswer();
      setState((was) => ({ ...was, answer, loading: false }));
    } catch (error) {
      if (ticket !== latest.current) return;
      const text =
        error instanceof MissingAnswer
          ? T.traceNotFound
          : traceFailureText(error, T.loadFailed, { refused: T.traceNotFound });
      toast.error(text);
      setState((was) => ({ ...was, error: text, answer: null, loading: false }));
    }
  }, []);

  useEffect(() => {
    const onOpen = (event: Event) => {
      const detail = asRecord((event as CustomEvent).detail) ?? {};
      const message = asRecord(detail.message);
      setState((was) => ({ ...was, mounted: true, open: true, message }));
      void load(message, openRequestIdOf(detail));
    };
    window.addEventListener(DEBUG_TRACE_OPEN_EVENT, onOpen);
    return () => window.removeEventListener(DEBUG_TRACE_OPEN_EVENT, onOpen);
  }, [load]);

  const reload = useCallback(() => {
    void load(remembered.current.message, remembered.current.id);
  }, [load]);

  const close = useCallback(() => {
    latest.current += 1;
    remembered.current = { message: null, id: 0 };
    setState((was) => ({ ...CLOSED, mounted: was.mounted }));
  }, []);

  return { state, reload, close };
}

export function DebugTraceHost() {
  const { state, reload, close } = useDebugTraceHost();
  if (!state.mounted) return null;
  return (
    <Suspense fallback={null}>
      <DebugTraceDrawer
        isOpen={state.open}
        message={state.message}
        traces={tracesOfByMessageAnswer(state.answer)}
        rawResponse={state.answer}
        requestedId={state.requestedId}
        loading={state.loading}
        error={state.error}
        onClose={close}
        onReload={reload}
      />
    </Suspense>
  );
}
