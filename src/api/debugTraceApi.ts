// The answer debug trace methods (POST /api/DiViriv/trace/…), without the global alert: the drawer and its report
// show their own failures. Each answers the raw body; an answer with `success` false rejects (ApiEnvelopeError).
import { apiClient } from './client';
import type { AnyRecord } from './records';
import { resolveApiUrl } from './runtimeAccess';

export const TRACE_PATHS = {
  byMessage: '/api/DiViriv/trace/by-message',
  run: '/api/DiViriv/trace/run',
  artifact: '/api/DiViriv/trace/artifact',
  status: '/api/DiViriv/trace/status',
} as const;

async function post(path: string, body: AnyRecord): Promise<unknown> {
  const response = await apiClient.post(resolveApiUrl(path), body, { suppressErrorAlert: true });
  return response.data;
}

export const fetchTraceByMessage = (chatMessageId: number) =>
  post(TRACE_PATHS.byMessage, { chat_message_id: chatMessageId });
export const fetchTraceRun = (runId: number) => post(TRACE_PATHS.run, { run_id: runId, include_artifacts: true });
export const fetchTraceArtifact = (artifactId: number) =>
  post(TRACE_PATHS.artifact, { artifact_id: artifactId, raw: true });
export const fetchTraceStatus = () => post(TRACE_PATHS.status, {});
