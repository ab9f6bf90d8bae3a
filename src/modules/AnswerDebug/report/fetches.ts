// The report's own fetches: the trace status, every run (in parallel) and every artifact's raw content (in
// parallel), each result at its position; a failed fetch is recorded, never thrown.
import { artifactAnswerOf, traceIdNumber } from '../../../api/decoders/debugTrace';
import { fetchTraceArtifact, fetchTraceRun, fetchTraceStatus } from '../../../api/debugTraceApi';
import type { AnyRecord } from '../../../lib/object';
import { failedResponseOf, refusedAnswerOf, traceFailureText } from '../failure';

export interface TraceFetchers {
  status: () => Promise<unknown>;
  run: (runId: number) => Promise<unknown>;
  artifact: (artifactId: number) => Promise<unknown>;
}

export const liveFetchers: TraceFetchers = {
  status: fetchTraceStatus,
  run: fetchTraceRun,
  artifact: fetchTraceArtifact,
};

const okOf = (answer: unknown) => (answer as AnyRecord | null)?.success !== false;

/** A failure as the report records it; a refusal (`success` false) keeps its answer. */
function failureOf(error: unknown, fallback: string): AnyRecord {
  const refused = refusedAnswerOf(error);
  const { status, data } = failedResponseOf(error);
  return {
    ok: false,
    error: traceFailureText(error, fallback, { order: 'message-first', refused: fallback }),
    response_status: status,
    ...(refused ? { response: refused } : {}),
    response_data: refused ?? data,
  };
}

export async function statusFetch(fetchers: TraceFetchers): Promise<AnyRecord> {
  try {
    const response = await fetchers.status();
    return { ok: okOf(response), response };
  } catch (error) {
    return failureOf(error, 'trace_status_fetch_failed');
  }
}

export function runFetches(fetchers: TraceFetchers, runIds: number[]): Promise<AnyRecord[]> {
  return Promise.all(
    runIds.map(async (runId, index) => {
      try {
        const response = await fetchers.run(runId);
        return { index, run_id: runId, ok: okOf(response), response };
      } catch (error) {
        return { index, run_id: runId, ...failureOf(error, 'trace_run_fetch_failed') };
      }
    }),
  );
}

export function artifactFetches(fetchers: TraceFetchers, artifacts: AnyRecord[]): Promise<AnyRecord[]> {
  return Promise.all(
    artifacts.map(async (metadata, index) => {
      const artifactId = traceIdNumber(metadata.id);
      if (!artifactId) return { index, metadata, skipped: 'artifact_id_missing' };
      try {
        const apiResponse = await fetchers.artifact(artifactId);
        const decoded = artifactAnswerOf(apiResponse);
        return {
          index,
          artifact_id: artifactId,
          metadata,
          api_response: apiResponse,
          artifact: decoded.artifact,
          content_included: decoded.contentIncluded,
          content_denied: decoded.contentDenied,
          reason: decoded.reason,
          access: decoded.access,
        };
      } catch (error) {
        const failed = failureOf(error, 'artifact_fetch_failed');
        return {
          index,
          artifact_id: artifactId,
          metadata,
          error: failed.error,
          response_status: failed.response_status,
          response_data: failed.response_data,
        };
      }
    }),
  );
}
