// The technical tab: a note, the report panel and the raw JSON blocks.
import type { AnyRecord } from '../../lib/object';
import { JsonBlock } from './parts';
import { ReportPanel, type ReportPanelProps } from './report/ReportPanel';
import { DEBUG_TEXTS as T } from './texts';

export interface TechTabProps extends ReportPanelProps {
  rawResponse: unknown;
  trace: AnyRecord | null;
}

export function TechTab({ rawResponse, trace, ...panel }: TechTabProps) {
  const report = panel.state.report;
  return (
    <div className="qz-debug__tab">
      <p className="qz-debug__note">{T.techNote}</p>
      <ReportPanel {...panel} />
      <JsonBlock label="debugger_prompt_md" value={report?.markdown} open />
      <JsonBlock label="full_debug_report" value={report?.report} open />
      <JsonBlock label="API response" value={rawResponse} open />
      <JsonBlock label="run" value={trace?.run} open />
      <JsonBlock label="summary" value={trace?.summary} />
    </div>
  );
}
