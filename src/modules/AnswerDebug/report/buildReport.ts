// The full answer debug report: everything the drawer knows, every trace of every run involved, the raw content of
// the artifacts the user may see, statistics, findings and the environment, redacted before it leaves the page.
import {
  artifactsOf,
  firstTraceId,
  runIdOf,
  runsOfByMessageAnswer,
  sortedEvents,
  tracesOfRunAnswer,
} from '../../../api/decoders/debugTrace';
import { asRecord, objectOrEmpty, type AnyRecord } from '../../../lib/object';
import { prettyJson } from '../parts';
import { classifyEvents, type FilteredView, type TabId, type TraceView } from '../traceModel';
import { environmentOf } from './environment';
import { artifactFetches, liveFetchers, runFetches, statusFetch, type TraceFetchers } from './fetches';
import { findingsOf, markdownSummary } from './findings';
import { payloadsByKeyword, botRelatedEvents, eventStats, textIndexOf } from './indexes';
import { redactValue, type Redaction } from './redact';
import { PROMPT_FOR_DEBUGGER, PURPOSE, REPLAY_NOTES, REPORT_SCHEMA } from './reportTexts';

export interface ReportInput {
  message: AnyRecord | null;
  requestedId: number;
  rawResponse: unknown;
  traces: AnyRecord[];
  view: TraceView;
  filtered: FilteredView;
  activeTab: TabId;
  filter: string;
  tabs: TabId[];
  loadedArtifacts: Map<string, unknown>;
  pendingGroupId: string;
}

export interface DebugReport {
  report: AnyRecord;
  json: string;
  markdown: string;
}

const nullable = (value: unknown) => (value === undefined || value === '' ? null : value);

function identityOf(input: ReportInput, runIds: number[]): AnyRecord {
  const message = input.message ?? {};
  const traceId = nullable(input.view.trace?.trace_id) ?? null;
  return {
    requested_id: input.requestedId || null,
    active_tab: input.activeTab,
    search: input.filter,
    selected_trace_id: traceId,
    trace_id: traceId,
    run_id: nullable(input.view.run?.id) ?? null,
    run_ids: runIds,
    message_id: nullable(message.id) ?? nullable(message.message_id) ?? null,
    chat_message_id: nullable(message.chat_message_id) ?? null,
    channel_message_id: nullable(message.channel_message_id) ?? nullable(message.channels_message_id) ?? null,
    chat_id: nullable(message.chat_id) ?? nullable(message.session_id) ?? null,
  };
}

export function runIdsOf(input: Pick<ReportInput, 'view' | 'traces' | 'rawResponse'>): number[] {
  const ids = [
    firstTraceId(input.view.run?.id),
    ...input.traces.map(runIdOf),
    ...runsOfByMessageAnswer(input.rawResponse).map((run) => firstTraceId(asRecord(run)?.id ?? run)),
    ...input.view.events.map((event) => firstTraceId(event.run_id)),
  ];
  return [...new Set(ids.filter((id) => id > 0))];
}

/** The selected, initial and expanded traces, without duplicates by trace id, else run id, else position. */
export function bundlesOf(selected: AnyRecord | null, initial: AnyRecord[], expanded: AnyRecord[]): AnyRecord[] {
  const seen = new Set<string>();
  const out: AnyRecord[] = [];
  [...(selected ? [selected] : []), ...initial, ...expanded].forEach((trace, index) => {
    const key = trace.trace_id !== undefined && trace.trace_id !== null ? `t:${String(trace.trace_id)}` : '';
    const runKey = runIdOf(trace) ? `r:${runIdOf(trace)}` : `p:${index}`;
    const id = key || runKey;
    if (seen.has(id)) return;
    seen.add(id);
    out.push(trace);
  });
  return out;
}

function eventsOfBundles(bundles: AnyRecord[]): AnyRecord[] {
  const seen = new Set<string>();
  const out: AnyRecord[] = [];
  bundles.forEach((trace, traceIndex) => {
    sortedEvents(trace).forEach((event, position) => {
      const key =
        event.id !== undefined && event.id !== null
          ? `id:${String(event.id)}`
          : `${String(trace.trace_id ?? 'trace')}:${String(event.seq ?? position)}:${String(event.event_type ?? '')}`;
      if (seen.has(key)) return;
      seen.add(key);
      out.push({ ...event, _trace_index: traceIndex, _trace_id: trace.trace_id ?? null });
    });
  });
  return out;
}

function artifactsOfBundles(bundles: AnyRecord[]): AnyRecord[] {
  const seen = new Set<string>();
  const out: AnyRecord[] = [];
  bundles.forEach((trace, i) => {
    artifactsOf(trace).forEach((artifact, j) => {
      const key =
        artifact.id !== undefined && artifact.id !== null
          ? `id:${String(artifact.id)}`
          : `${String(trace.trace_id ?? 'trace')}:${String(artifact.artifact_type ?? 'artifact')}:${String(artifact.title ?? j)}`;
      if (seen.has(key)) return;
      seen.add(key);
      out.push({
        ...artifact,
        _trace_index: i,
        _trace_id: trace.trace_id ?? null,
        _source: `trace[${i}].artifacts[${j}]`,
      });
    });
  });
  return out;
}

interface Gathered {
  status: AnyRecord;
  runResults: AnyRecord[];
  expanded: AnyRecord[];
  bundles: AnyRecord[];
  allEvents: AnyRecord[];
  allArtifacts: AnyRecord[];
  rawFetches: AnyRecord[];
}

async function gather(input: ReportInput, runIds: number[], fetchers: TraceFetchers): Promise<Gathered> {
  const [status, runResults] = await Promise.all([statusFetch(fetchers), runFetches(fetchers, runIds)]);
  const expanded = runResults.flatMap((result) => (result.ok ? tracesOfRunAnswer(result.response) : []));
  const bundles = bundlesOf(input.view.trace, input.traces, expanded);
  const allEvents = eventsOfBundles(bundles);
  const allArtifacts = artifactsOfBundles(bundles);
  const rawFetches = await artifactFetches(fetchers, allArtifacts);
  return { status, runResults, expanded, bundles, allEvents, allArtifacts, rawFetches };
}

function sections(input: ReportInput, got: Gathered, runIds: number[], environment: AnyRecord): AnyRecord {
  const { view, filtered } = input;
  const classes = classifyEvents(got.allEvents);
  const bot = botRelatedEvents(got.allEvents);
  const selectedEvents = view.events;
  const counts = {
    traces: input.traces.length,
    expanded_traces: got.expanded.length,
    deduped_trace_bundles: got.bundles.length,
    selected_trace_events: selectedEvents.length,
    all_events: got.allEvents.length,
    artifacts: got.allArtifacts.length,
    raw_artifacts_fetched: got.rawFetches.filter((fetch) => fetch.api_response !== undefined).length,
    operator_steps: view.steps.length,
    source_groups: view.groups.length,
    derived_sources: view.sources.length,
    derived_tools: view.tools.length,
    delivery_items: view.delivery.length,
    bot_related_events: bot.length,
  };
  return {
    schema: REPORT_SCHEMA,
    generated_at: new Date().toISOString(),
    purpose: PURPOSE,
    prompt_for_debugger: PROMPT_FOR_DEBUGGER,
    identity: identityOf(input, runIds),
    environment,
    answer_message: input.message,
    raw_api_response: input.rawResponse,
    trace_fetches: {
      by_message_response: input.rawResponse,
      trace_status_response: got.status,
      expanded_run_fetch_results: got.runResults,
    },
    selected_trace: view.trace,
    all_traces_from_initial_response: input.traces,
    all_traces_expanded_by_run: got.expanded,
    all_trace_bundles_deduped: got.bundles,
    run: view.run,
    trace_summary: asRecord(view.trace?.summary) ?? null,
    derived: view.derived,
    derived_operator: view.operator,
    operator_steps: view.steps,
    derived_timeline: view.timeline,
    all_events: got.allEvents,
    selected_trace_events: selectedEvents,
    event_stats: eventStats(got.allEvents),
    events_by_category: {
      rag: classes.retrieval,
      tools: classes.functions,
      llm: classes.generation,
      delivery: classes.delivery,
      bot_related: bot,
      raw_noise_included_elsewhere: classes.noise,
    },
    candidate_payloads_by_keyword: payloadsByKeyword(got.allEvents),
    sources: {
      derived_sources: view.sources,
      source_groups: view.groups,
      filtered_source_groups: filtered.groups,
      rag_events: classes.retrieval,
    },
    tools: { derived_tools: view.tools, filtered_tools: filtered.tools, tool_events: classes.functions },
    llm: {
      derived_llm: view.generation,
      llm_events: classes.generation,
      llm_matches_search: filtered.generationMatches,
    },
    delivery: {
      derived_delivery: view.delivery,
      filtered_delivery: filtered.delivery,
      delivery_events: classes.delivery,
    },
    artifacts: {
      all_metadata_from_all_traces: got.allArtifacts,
      selected_trace_metadata: view.artifacts,
      ui_loaded_artifacts: Object.fromEntries(input.loadedArtifacts),
      raw_fetch_results: got.rawFetches,
      artifact_text_index: textIndexOf(got.rawFetches),
    },
    frontend_debug_state: {
      visible_tabs: input.tabs,
      active_tab: input.activeTab,
      search: input.filter,
      active_events: selectedEvents,
      filtered_events: filtered.events,
      filtered_operator_steps: filtered.steps,
      filtered_artifacts: filtered.artifacts,
      filtered_delivery: filtered.delivery,
      filtered_tools: filtered.tools,
      filtered_source_groups: filtered.groups,
      pending_source_group_id: input.pendingGroupId || null,
      loaded_artifact_detail_keys: [...input.loadedArtifacts.keys()],
      counts,
    },
    replay_instructions: replayOf(input, runIds, got.allArtifacts),
  };
}

function replayOf(input: ReportInput, runIds: number[], artifacts: AnyRecord[]): AnyRecord {
  const message = objectOrEmpty(input.message);
  const endpoints: AnyRecord[] = [
    {
      endpoint: '/api/DiViriv/trace/by-message',
      payload: {
        chat_message_id: firstTraceId(message.chat_message_id) || input.requestedId,
        message_id: firstTraceId(message.id) || input.requestedId,
      },
    },
    ...runIds.map((runId) => ({
      endpoint: '/api/DiViriv/trace/run',
      payload: { run_id: runId, include_artifacts: true },
    })),
    ...artifacts
      .filter((artifact) => firstTraceId(artifact.id) > 0)
      .map((artifact) => ({
        endpoint: '/api/DiViriv/trace/artifact',
        payload: { artifact_id: firstTraceId(artifact.id), raw: true },
      })),
  ];
  return { backend_endpoints_to_refetch: endpoints, notes: REPLAY_NOTES };
}

/** Builds, redacts and serialises the report. */
export async function buildDebugReport(
  input: ReportInput,
  fetchers: TraceFetchers = liveFetchers,
): Promise<DebugReport> {
  const runIds = runIdsOf(input);
  const got = await gather(input, runIds, fetchers);
  const storageRedactions: Redaction[] = [];
  const body = sections(input, got, runIds, environmentOf(storageRedactions));
  const plainText = prettyJson(body);
  const findings = findingsOf({
    reportText: plainText,
    hasTrace: !!input.view.trace,
    hasRawAnswer: input.rawResponse !== null && input.rawResponse !== undefined,
    hasMessage: !!input.message,
    events: got.allEvents,
    hasGeneration: !!input.view.generation,
    derivedSources: input.view.sources.length,
    derivedTools: input.view.tools.length,
    rawFetches: got.rawFetches,
    artifacts: got.allArtifacts,
  });
  const redactions: Redaction[] = [...storageRedactions];
  const full = {
    ...body,
    diagnostics: {
      findings,
      redactions: [],
      generated_report_json_length_before_redaction: plainText.length,
      event_stats: body.event_stats,
      markdown_summary: '',
    },
  };
  const settled = (path: string) => /^environment\.(local|session)_storage\.items$/.test(path);
  const report = redactValue(full, redactions, settled) as AnyRecord;
  const diagnostics = report.diagnostics as AnyRecord;
  diagnostics.redactions = redactions;
  diagnostics.markdown_summary = markdownSummary(report);
  return { report, json: prettyJson(report), markdown: diagnostics.markdown_summary as string };
}
