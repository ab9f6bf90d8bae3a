// What the drawer derives from a trace: noise and event classes, the explanation's steps and timeline, sources and
// their groups, tools, delivery items, the generation, the visible tabs and the filter over each of them.
import { artifactsOf, derivedOf, listOf, operatorOf, runOf, sortedEvents } from '../../api/decoders/debugTrace';
import { asRecord, objectOrEmpty, type AnyRecord } from '../../lib/object';
import { DEBUG_TEXTS as T } from './texts';

export type TabId = 'timeline' | 'rag' | 'tools' | 'llm' | 'delivery' | 'raw';
export const TAB_ORDER: TabId[] = ['timeline', 'rag', 'tools', 'llm', 'delivery', 'raw'];
export type Tone = 'running' | 'warning' | 'error' | 'ok';

export const text = (value: unknown): string =>
  value === null || value === undefined ? '' : typeof value === 'object' ? '' : String(value);
const lower = (value: unknown) => text(value).toLowerCase();
const firstText = (...values: unknown[]): string => values.map(text).find((value) => value.trim() !== '') ?? '';

export function statusTone(status: unknown): Tone {
  const value = lower(status);
  if (value === 'running' || value === 'queued') return 'running';
  if (value === 'warning' || value === 'skipped') return 'warning';
  if (value === 'failed' || value === 'error') return 'error';
  return 'ok';
}

function jsonText(value: unknown): string {
  try {
    return JSON.stringify(value ?? null) ?? '';
  } catch {
    return '';
  }
}

export function isNoiseEvent(event: AnyRecord): boolean {
  const category = lower(event.category);
  const type = lower(event.event_type);
  const status = lower(event.status);
  if ((category === 'draft' || type.startsWith('draft.')) && !/final|failed/.test(type)) {
    if (status !== 'failed' && status !== 'error') return true;
  }
  if (/delta|chunk|socket/.test(type)) return true;
  return category === 'llm' && type === 'step.nlp_stream';
}

export function eventText(event: AnyRecord): string {
  return [event.category, event.event_type, event.title, event.summary]
    .map(text)
    .concat(jsonText(event.meta), jsonText(event.output))
    .join(' ')
    .toLowerCase();
}

export interface EventClasses {
  retrieval: AnyRecord[];
  functions: AnyRecord[];
  generation: AnyRecord[];
  delivery: AnyRecord[];
  noise: AnyRecord[];
}

export function classifyEvents(events: AnyRecord[]): EventClasses {
  const out: EventClasses = { retrieval: [], functions: [], generation: [], delivery: [], noise: [] };
  for (const event of events) {
    if (isNoiseEvent(event)) {
      out.noise.push(event);
      continue;
    }
    const category = lower(event.category);
    const body = eventText(event);
    if (category === 'rag' || category === 'context' || /retrieval|query|source|resource|evidence|chunk/.test(body)) {
      out.retrieval.push(event);
    }
    if (category === 'mcp' || category === 'tool' || /mcp|tool|function|call/.test(body)) out.functions.push(event);
    if (category === 'llm' || /llm|model|prompt|stream|delta|provider|gateway/.test(body)) out.generation.push(event);
    if (category === 'delivery' || category === 'draft' || /delivery|draft|send|socket|message/.test(body)) {
      out.delivery.push(event);
    }
  }
  return out;
}

const RETRIEVAL_PIPELINE = new Set([
  'rag:step.retrieval_raw',
  'rag:step.retrieval_dedupe',
  'rag:step.retrieval_rerank',
  'rag:step.retrieval_compress',
  'rag:step.evidence_pack',
]);

/** One entry per category and type (the first), the retrieval pipeline counting as one. */
export function foldedTimeline(events: AnyRecord[]): AnyRecord[] {
  const seen = new Set<string>();
  const out: AnyRecord[] = [];
  for (const event of events) {
    if (isNoiseEvent(event)) continue;
    const key = `${lower(event.category)}:${lower(event.event_type)}`;
    const slot = RETRIEVAL_PIPELINE.has(key) ? 'rag:retrieval-pipeline' : key;
    if (seen.has(slot)) continue;
    seen.add(slot);
    out.push(event);
  }
  return out;
}

export interface SourceGroup {
  id: string;
  anchor: string;
  title: string;
  text: string;
  count: number;
  sources: AnyRecord[];
}

const sourceGroupKey = (source: AnyRecord) =>
  firstText(source.collection_id, source.resource_id, source.collection_title);

function operatorGroups(groups: AnyRecord[], sources: AnyRecord[]): SourceGroup[] {
  return groups.map((group, index) => {
    const position = index + 1;
    const anchor =
      firstText(group.anchor_id, group.id, group.collection_id, group.resource_id, group.title) || `group-${position}`;
    const id = firstText(group.id, group.collection_id, group.resource_id, group.title) || anchor;
    const title = firstText(group.title, group.collection_title, id) || `${T.groupFallback}${position}`;
    const own = listOf(group, 'sources');
    const hasId = firstText(group.id, group.collection_id, group.resource_id, group.title) !== '';
    const matched = own.length
      ? own
      : sources.filter((source) =>
          hasId
            ? [source.collection_id, source.resource_id, source.collection_title].some((value) => text(value) === id)
            : [source.collection_title, source.title].some((value) => text(value) === title),
        );
    const count = Number(group.count);
    return {
      id,
      anchor,
      title,
      text: text(group.text),
      count: Number.isFinite(count) && group.count !== null && group.count !== '' ? count : matched.length,
      sources: matched,
    };
  });
}

function groupedSources(sources: AnyRecord[]): SourceGroup[] {
  const groups = new Map<string, SourceGroup>();
  for (const source of sources) {
    const position = groups.size + 1;
    const key = sourceGroupKey(source) || `group-${position}`;
    let group = groups.get(key);
    if (!group) {
      const title =
        firstText(source.collection_title, source.collection_id, source.resource_id) || `${T.groupFallback}${position}`;
      group = { id: key, anchor: key, title, text: T.groupText, count: 0, sources: [] };
      groups.set(key, group);
    }
    group.sources.push(source);
    group.count = group.sources.length;
  }
  return [...groups.values()];
}

export interface TraceView {
  trace: AnyRecord | null;
  run: AnyRecord | null;
  events: AnyRecord[];
  classes: EventClasses;
  steps: AnyRecord[];
  timeline: AnyRecord[];
  sources: AnyRecord[];
  groups: SourceGroup[];
  tools: AnyRecord[];
  delivery: AnyRecord[];
  generation: AnyRecord | null;
  artifacts: AnyRecord[];
  operator: AnyRecord;
  derived: AnyRecord;
}

const nonEmpty = (first: AnyRecord[], second: AnyRecord[]) => (first.length ? first : second);

export function traceViewOf(trace: AnyRecord | null): TraceView {
  const derived = derivedOf(trace);
  const operator = operatorOf(trace);
  const events = sortedEvents(trace);
  const derivedTimeline = listOf(derived, 'timeline');
  const sources = nonEmpty(listOf(operator, 'sources'), listOf(derived, 'sources'));
  const operatorGroupList = listOf(operator, 'source_groups');
  const deliveryRecord = objectOrEmpty(operator.delivery);
  return {
    trace,
    run: runOf(trace),
    events,
    classes: classifyEvents(events),
    steps: listOf(operator, 'steps'),
    timeline: derivedTimeline.length ? derivedTimeline : foldedTimeline(events),
    sources,
    groups: operatorGroupList.length ? operatorGroups(operatorGroupList, sources) : groupedSources(sources),
    tools: nonEmpty(listOf(operator, 'tools'), listOf(derived, 'tools')),
    delivery: nonEmpty(listOf(deliveryRecord, 'items'), deliveryItemsOf(derived.delivery)),
    generation: asRecord(operator.generation) ?? asRecord(derived.llm),
    artifacts: artifactsOf(trace),
    operator,
    derived,
  };
}

function deliveryItemsOf(value: unknown): AnyRecord[] {
  if (Array.isArray(value)) return value.filter((item): item is AnyRecord => !!asRecord(item));
  return listOf(objectOrEmpty(value), 'items');
}

export function visibleTabs(view: TraceView, hasRawAnswer: boolean): TabId[] {
  const { classes } = view;
  const shown: Record<TabId, boolean> = {
    timeline: true,
    rag: view.groups.length > 0 || view.sources.length > 0 || classes.retrieval.length > 0,
    tools: view.tools.length > 0 || classes.functions.length > 0,
    llm: !!view.generation || view.artifacts.length > 0 || classes.generation.length > 0,
    delivery: view.delivery.length > 0 || classes.delivery.length > 0,
    raw: hasRawAnswer || view.events.length > 0 || view.artifacts.length > 0,
  };
  return TAB_ORDER.filter((tab) => shown[tab]);
}

// ---- filter ---------------------------------------------------------------------------------------------------

export function matchesFilter(filter: string, ...values: unknown[]): boolean {
  const needle = filter.trim().toLowerCase();
  if (!needle) return true;
  return values.some((value) =>
    (Array.isArray(value) ? value.map(text) : [text(value)]).some((item) => item.toLowerCase().includes(needle)),
  );
}

export const stepMatches = (filter: string, step: AnyRecord, groups: SourceGroup[]) =>
  matchesFilter(
    filter,
    step.title,
    step.text,
    step.group,
    Array.isArray(step.details) ? step.details : [],
    relatedGroupsOf(step, groups).map((group) => group.title),
  );
export const eventMatches = (filter: string, event: AnyRecord) => matchesFilter(filter, eventText(event));
export const groupMatches = (filter: string, group: SourceGroup) =>
  matchesFilter(
    filter,
    group.title,
    group.text,
    group.sources.flatMap((source) => [source.display_title, source.title, source.doc_id, source.preview].map(text)),
  );
export const toolMatches = (filter: string, tool: AnyRecord) =>
  matchesFilter(
    filter,
    tool.display_title,
    tool.tool_code,
    tool.handler_ref,
    tool.handler_type,
    tool.summary,
    tool.operator_text,
  );
export const deliveryMatches = (filter: string, item: AnyRecord) =>
  matchesFilter(filter, item.title, item.event_type, item.summary, item.status);
export const artifactMatches = (filter: string, artifact: AnyRecord) =>
  matchesFilter(filter, artifact.title, artifact.artifact_type, artifact.content_hash);
export const generationMatches = (filter: string, generation: AnyRecord | null) =>
  !!generation &&
  matchesFilter(filter, generation.title, generation.text, Array.isArray(generation.details) ? generation.details : []);

/** The source groups a step names in `related.source_groups` (by id, anchor or title). */
export function relatedGroupsOf(step: AnyRecord, groups: SourceGroup[]): SourceGroup[] {
  const related = asRecord(step.related)?.source_groups;
  if (!Array.isArray(related)) return [];
  const out: SourceGroup[] = [];
  for (const entry of related) {
    const record = asRecord(entry);
    const keys = record
      ? [record.id, record.anchor_id, record.collection_id, record.resource_id, record.title].map(text).filter(Boolean)
      : [text(entry)].filter(Boolean);
    const found = groups.find((group) =>
      keys.some((key) => key === group.id || key === group.anchor || key === group.title),
    );
    if (found && !out.includes(found)) out.push(found);
  }
  return out;
}

export interface FilteredView {
  steps: AnyRecord[];
  timeline: AnyRecord[];
  events: AnyRecord[];
  groups: SourceGroup[];
  tools: AnyRecord[];
  delivery: AnyRecord[];
  artifacts: AnyRecord[];
  generationMatches: boolean;
}

export function filteredViewOf(view: TraceView, filter: string): FilteredView {
  return {
    steps: view.steps.filter((step) => stepMatches(filter, step, view.groups)),
    timeline: view.timeline.filter((entry) => eventMatches(filter, entry)),
    events: view.events.filter((event) => eventMatches(filter, event)),
    groups: view.groups.filter((group) => groupMatches(filter, group)),
    tools: view.tools.filter((tool) => toolMatches(filter, tool)),
    delivery: view.delivery.filter((item) => deliveryMatches(filter, item)),
    artifacts: view.artifacts.filter((artifact) => artifactMatches(filter, artifact)),
    generationMatches: generationMatches(filter, view.generation),
  };
}

export function filterPlaceholder(tab: TabId): string {
  if (tab === 'rag' || tab === 'tools' || tab === 'llm' || tab === 'delivery') return T.filters[tab];
  return T.filters.other;
}

/** The run's status, else the trace summary's; without either error, loading or ok. */
export function shownStatus(view: TraceView, error: string, loading: boolean): string {
  const status = firstText(view.run?.status, objectOrEmpty(view.trace?.summary).status);
  if (status) return status;
  return error ? 'error' : loading ? 'loading' : 'ok';
}

export function stepTone(tone: unknown): Tone {
  const value = lower(tone);
  if (value === 'red') return 'error';
  if (value === 'yellow') return 'warning';
  if (value === 'purple' || value === 'cyan') return 'running';
  return 'ok';
}

export type StepKind = 'reference' | 'function' | 'generation' | 'delivery' | 'warning' | 'generic';

export function stepKind(step: AnyRecord): StepKind {
  const keys = [lower(step.icon), lower(step.group)];
  const has = (...names: string[]) => keys.some((key) => names.includes(key));
  if (has('search', 'book', 'database', 'knowledge')) return 'reference';
  if (has('tool', 'wrench', 'mcp')) return 'function';
  if (has('model', 'spark', 'generation')) return 'generation';
  if (has('send', 'delivery')) return 'delivery';
  if (has('alert') || lower(step.tone) === 'red') return 'warning';
  return 'generic';
}

/** Characters 12 to 19 of a timestamp ("HH:MM:SS" of an ISO text), else the whole text. */
export function stepTime(value: unknown): string {
  const stamp = text(value);
  return stamp.length >= 19 ? stamp.slice(11, 19) : stamp;
}

export function eventTime(event: AnyRecord): string {
  const raw = firstText(event.finished_at, event.started_at, event.created_at);
  if (!raw) return '';
  const time = Date.parse(raw);
  if (!Number.isFinite(time)) return raw;
  return new Date(time).toLocaleTimeString('ru-RU', { hour: '2-digit', minute: '2-digit', second: '2-digit' });
}

export { firstText };
