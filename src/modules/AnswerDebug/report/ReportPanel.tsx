// The report panel of the technical tab: build (copied at once), copy again, download as JSON or Markdown.
import { useCallback, useEffect, useRef, useState } from 'react';
import { copyTextToClipboard, saveBlobFile } from '../../../desktop/files';
import type { AnyRecord } from '../../../lib/object';
import { toast } from '../../../tolvane/ui';
import { DEBUG_TEXTS as T } from '../texts';
import { buildDebugReport, type DebugReport, type ReportInput } from './buildReport';

const COPIED_MS = 1800;

/** "qz-agent-answer-debug-" and the run id, else the trace id, else the requested id, else "report". */
export function reportBaseName(report: AnyRecord): string {
  const identity = (report.identity ?? {}) as AnyRecord;
  const part = [identity.run_id, identity.trace_id, identity.requested_id].find(
    (value) => value !== null && value !== undefined && value !== '',
  );
  return `qz-agent-answer-debug-${part === undefined ? 'report' : String(part)}`;
}

export function markdownFile(report: DebugReport): string {
  return [report.markdown, '', '---', '', '## Full JSON report', '', '```json', report.json, '```'].join('\n');
}

export function useDebugReport(resetKey: unknown) {
  const [report, setReport] = useState<DebugReport | null>(null);
  const [building, setBuilding] = useState(false);
  const [error, setError] = useState('');
  const [copied, setCopied] = useState(false);
  const round = useRef(0);
  const timer = useRef<ReturnType<typeof setTimeout> | null>(null);

  useEffect(() => {
    round.current += 1;
    setReport(null);
    setBuilding(false);
    setError('');
    setCopied(false);
  }, [resetKey]);
  useEffect(() => () => void (timer.current && clearTimeout(timer.current)), []);

  const copy = useCallback(async (json: string) => {
    if (!(await copyTextToClipboard(json))) return;
    setCopied(true);
    if (timer.current) clearTimeout(timer.current);
    timer.current = setTimeout(() => setCopied(false), COPIED_MS);
  }, []);

  const build = useCallback(
    async (input: ReportInput) => {
      const mine = ++round.current;
      setBuilding(true);
      setError('');
      try {
        const built = await buildDebugReport(input);
        if (mine !== round.current) return;
        setReport(built);
        await copy(built.json);
      } catch (failure) {
        if (mine !== round.current) return;
        setError(failure instanceof Error && failure.message ? failure.message : T.reportFailed);
      } finally {
        if (mine === round.current) setBuilding(false);
      }
    },
    [copy],
  );

  return { report, building, error, copied, build, copy };
}

async function download(report: DebugReport, kind: 'json' | 'md') {
  const base = reportBaseName(report.report);
  const blob =
    kind === 'json'
      ? new Blob([report.json], { type: 'application/json;charset=utf-8' })
      : new Blob([markdownFile(report)], { type: 'text/markdown;charset=utf-8' });
  try {
    await saveBlobFile(blob, `${base}.${kind}`, `qz-agent-answer-debug-report.${kind}`);
  } catch (error) {
    toast.error(error instanceof Error && error.message ? error.message : T.saveFailed);
  }
}

export interface ReportPanelProps {
  state: ReturnType<typeof useDebugReport>;
  canBuild: boolean;
  onBuild: () => void;
}

export function ReportPanel({ state, canBuild, onBuild }: ReportPanelProps) {
  const { report, building, error, copied } = state;
  const counts = ((report?.report.frontend_debug_state as AnyRecord | undefined)?.counts ?? {}) as AnyRecord;
  const diagnostics = (report?.report.diagnostics ?? {}) as AnyRecord;
  const count = (value: unknown) => (value === undefined || value === null ? '—' : String(value));
  const lengthOf = (value: unknown) => (Array.isArray(value) ? value.length : 0);
  return (
    <section className="qz-debug__card qz-debug__report" aria-label={T.reportHeading}>
      <h3 className="qz-debug__card-title">{T.reportHeading}</h3>
      <p className="qz-debug__muted">{T.reportLine}</p>
      <div className="qz-debug__actions">
        <button
          type="button"
          className="qz-debug__button qz-debug__button--primary"
          onClick={onBuild}
          disabled={building || !canBuild}
        >
          {building ? T.building : T.report}
        </button>
        {report ? (
          <>
            <button type="button" className="qz-debug__button" onClick={() => void state.copy(report.json)}>
              {copied ? T.copied : T.copy}
            </button>
            <button type="button" className="qz-debug__button" onClick={() => void download(report, 'json')}>
              {T.downloadJson}
            </button>
            <button type="button" className="qz-debug__button" onClick={() => void download(report, 'md')}>
              {T.downloadMd}
            </button>
          </>
        ) : null}
      </div>
      {report ? (
        <p className="qz-debug__muted qz-debug__mono" data-debug-report-stats="">
          {`events: ${count(counts.all_events)} · artifacts: ${count(counts.artifacts)} · raw artifacts: ${count(
            counts.raw_artifacts_fetched,
          )} · findings: ${lengthOf(diagnostics.findings)} · redactions: ${lengthOf(diagnostics.redactions)}`}
        </p>
      ) : null}
      {error ? (
        <p className="qz-debug__error" role="alert">
          {error}
        </p>
      ) : null}
    </section>
  );
}
