// Loading and saving the conversation's workflow record. Answers for an earlier conversation, or for a
// cancelled load, are dropped; a conflict on save reloads the record; foreign timeline changes of this
// conversation reload it too (the module's own are told apart by their source).
import { useCallback, useEffect, useRef, useState } from 'react';
import { chatApiUrl } from '../../api/chatApi';
import { isCancellation } from '../../api/client';
import {
  workflowAnswerOf,
  workflowFailureOf,
  workflowRecordOf,
  type WorkflowRecord,
} from '../../api/decoders/conversationWorkflow';
import type { AnyRecord } from '../../api/records';
import { EVENTS } from '../../platform/texts';
import { toast } from '../../tolvane/ui';
import type { ModuleEnv } from '../contract/types';
import { WORKFLOW_EVENT_SOURCE, WORKFLOW_TEXTS as T } from './texts';
import {
  deriveWorkflow,
  EMPTY_FORM,
  formFromRecord,
  workflowProblem,
  workflowSaveBody,
  type WorkflowForm,
} from './workflowModel';

export const WORKFLOW_METHODS = { load: 'crmConversationWorkflow', save: 'crmConversationWorkflowSave' } as const;

interface LoadState {
  record: WorkflowRecord | null;
  loading: boolean;
  saving: boolean;
  error: string;
  errorCode: string;
}

const IDLE: LoadState = { record: null, loading: false, saving: false, error: '', errorCode: '' };

function announceSaved(sessionId: string) {
  try {
    window.dispatchEvent(
      new CustomEvent(EVENTS.timelineChanged, { detail: { sessionId, source: WORKFLOW_EVENT_SOURCE } }),
    );
  } catch {
    // Nobody else listens in a page without custom events.
  }
}

export function useConversationWorkflow(env: ModuleEnv) {
  const { api, sessionId } = env;
  const [state, setState] = useState<LoadState>(IDLE);
  const [form, setForm] = useState<WorkflowForm>(EMPTY_FORM);
  const current = useRef(sessionId);
  current.current = sessionId;
  const inFlight = useRef<AbortController | null>(null);
  const savingRef = useRef(false);

  const post = useCallback(
    async (method: string, body: AnyRecord, signal?: AbortSignal) => {
      const response = await api.post<unknown>(chatApiUrl(method), body, { suppressErrorAlert: true, signal });
      return workflowRecordOf(workflowAnswerOf(response.data));
    },
    [api],
  );

  const apply = useCallback((record: WorkflowRecord) => {
    setForm(formFromRecord(record));
    setState((before) => ({ ...before, record, loading: false, error: '', errorCode: '' }));
  }, []);

  const load = useCallback(async () => {
    const id = current.current;
    inFlight.current?.abort();
    if (!id) return;
    const controller = new AbortController();
    inFlight.current = controller;
    setState((before) => ({ ...before, loading: true, error: '', errorCode: '' }));
    try {
      const record = await post(WORKFLOW_METHODS.load, { session_id: id }, controller.signal);
      if (current.current !== id || controller.signal.aborted) return;
      apply(record);
    } catch (error) {
      if (current.current !== id || controller.signal.aborted || isCancellation(error)) return;
      const failure = workflowFailureOf(error);
      setState((before) => ({ ...before, loading: false, error: failure.message, errorCode: failure.code }));
    } finally {
      if (inFlight.current === controller) inFlight.current = null;
    }
  }, [post, apply]);

  // A new conversation: the old record and saving flag go, the running load is cancelled, the new one starts.
  useEffect(() => {
    savingRef.current = false;
    setState(IDLE);
    setForm(EMPTY_FORM);
    void load();
    return () => inFlight.current?.abort();
  }, [sessionId, load]);

  useEffect(() => {
    const onChanged = (event: Event) => {
      const detail = (event as CustomEvent<{ sessionId?: unknown; source?: unknown } | null>).detail;
      if (!detail || detail.source === WORKFLOW_EVENT_SOURCE) return;
      if (detail.sessionId !== current.current || !current.current) return;
      void load();
    };
    window.addEventListener(EVENTS.timelineChanged, onChanged);
    return () => window.removeEventListener(EVENTS.timelineChanged, onChanged);
  }, [load]);

  const save = useCallback(async () => {
    const id = current.current;
    const record = state.record;
    if (!id || !record?.workflow || savingRef.current) return;
    const derived = deriveWorkflow(form, record);
    const problem = workflowProblem(form, derived);
    if (problem) {
      toast.error(problem);
      return;
    }
    savingRef.current = true;
    setState((before) => ({ ...before, saving: true }));
    try {
      const saved = await post(WORKFLOW_METHODS.save, workflowSaveBody(id, form, record, derived));
      if (current.current !== id) return;
      apply(saved);
      toast.success(T.saved);
      announceSaved(id);
    } catch (error) {
      if (current.current !== id) return;
      const failure = workflowFailureOf(error);
      if (failure.conflict) {
        await load();
        if (current.current === id) toast.error(T.conflict);
      } else {
        toast.error(failure.message);
      }
    } finally {
      if (current.current === id) {
        savingRef.current = false;
        setState((before) => ({ ...before, saving: false }));
      }
    }
  }, [state.record, form, post, apply, load]);

  return { ...state, form, setForm, load, save };
}
