// An artifact of the trace with its raw content loaded on request; the loaded states live in the drawer.
import { useCallback, useRef, useState } from 'react';
import { artifactAnswerOf, traceIdNumber } from '../../api/decoders/debugTrace';
import { fetchTraceArtifact } from '../../api/debugTraceApi';
import { objectOrEmpty, type AnyRecord } from '../../lib/object';
import { traceFailureText } from './failure';
import { Chip, JsonBlock } from './parts';
import { DEBUG_TEXTS as T } from './texts';
import { firstText, text } from './traceModel';

export interface ArtifactState {
  loading: boolean;
  error: string;
  denied: boolean;
  artifact: AnyRecord | null;
  answer: unknown;
}

export type ArtifactStates = Map<string, ArtifactState>;

/** The drawer's loaded artifacts by id; `reset` forgets them (a request answering after it is dropped). */
export function useArtifactStates() {
  const [states, setStates] = useState<ArtifactStates>(() => new Map());
  const generation = useRef(0);
  const put = (key: string, state: ArtifactState) =>
    setStates((was) => {
      const next = new Map(was);
      next.set(key, state);
      return next;
    });

  const load = useCallback(async (artifact: AnyRecord) => {
    const id = traceIdNumber(artifact.id);
    if (!id) return;
    const key = String(id);
    const round = generation.current;
    put(key, { loading: true, error: '', denied: false, artifact: null, answer: null });
    let next: ArtifactState;
    try {
      const answer = await fetchTraceArtifact(id);
      const decoded = artifactAnswerOf(answer);
      next = { loading: false, error: '', denied: decoded.contentDenied, artifact: decoded.artifact, answer };
    } catch (error) {
      next = {
        loading: false,
        error: traceFailureText(error, T.artifactFailed, { order: 'message-first' }),
        denied: false,
        artifact: null,
        answer: null,
      };
    }
    if (round === generation.current) put(key, next);
  }, []);

  const reset = useCallback(() => {
    generation.current += 1;
    setStates(new Map());
  }, []);

  return { states, load, reset };
}

export interface ArtifactCardProps {
  artifact: AnyRecord;
  state: ArtifactState | undefined;
  onLoad: () => void;
}

export function ArtifactCard({ artifact, state, onLoad }: ArtifactCardProps) {
  const sensitive = artifact.is_sensitive === true || artifact.is_sensitive === 1 || artifact.is_sensitive === '1';
  const hash = text(artifact.content_hash);
  const length = text(artifact.content_length);
  const loaded = state && !state.loading ? state.artifact : null;
  const content = objectOrEmpty(loaded);
  const body = firstText(content.content_text, content.content_preview);
  const canLoad = traceIdNumber(artifact.id) > 0;
  return (
    <li className="qz-debug__card">
      <div className="qz-debug__row-head">
        <span className="qz-debug__row-title">
          {firstText(artifact.title, artifact.artifact_type) || T.artifactFallback}
        </span>
        <Chip tone={sensitive ? 'warning' : 'ok'}>{sensitive ? T.sensitive : T.safe}</Chip>
      </div>
      <div className="qz-debug__meta-line qz-debug__mono">
        {text(artifact.artifact_type) ? <span>{text(artifact.artifact_type)}</span> : null}
        {length ? <span>{`${length}${T.bytes}`}</span> : null}
        {hash ? <span>{`${hash.slice(0, 12)}…`}</span> : null}
      </div>
      <div className="qz-debug__actions">
        {canLoad ? (
          <button type="button" className="qz-debug__button" onClick={onLoad} disabled={state?.loading}>
            {state?.loading ? T.rawLoading : state ? T.refreshRaw : T.showRaw}
          </button>
        ) : null}
        {sensitive ? <span className="qz-debug__muted">{T.needsRawRights}</span> : null}
      </div>
      {state?.error ? (
        <p className="qz-debug__error" role="alert">
          {state.error}
        </p>
      ) : null}
      {state?.denied ? <p className="qz-debug__error">{T.artifactDenied}</p> : null}
      {loaded ? <JsonBlock label="content_json" value={content.content_json} open /> : null}
      {body ? (
        // eslint-disable-next-line jsx-a11y/no-noninteractive-tabindex -- a long text scrolls by keyboard too
        <pre className="qz-debug__raw" tabIndex={0}>
          {body}
        </pre>
      ) : null}
    </li>
  );
}
