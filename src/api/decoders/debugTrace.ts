// The answer debug trace records of `/api/DiViriv/trace`: the by-message and run answers (their traces), a trace's
// run, events, artifacts and derived views, the artifact answer, and the message ids a lookup goes by.
import { arrayAt, asRecord, objectOrEmpty, type AnyRecord } from '../../lib/object';
import { positiveNumber } from '../../lib/values';

const records = (list: unknown): AnyRecord[] =>
  (Array.isArray(list) ? list : []).filter((item): item is AnyRecord => !!asRecord(item));

/** A finite number (or numeric text) above 0, cut to an integer; else 0. */
export function traceIdNumber(value: unknown): number {
  const number = typeof value === 'boolean' ? undefined : positiveNumber(value);
  return number === undefined ? 0 : Math.trunc(number);
}

/** The first value that counts as an id. */
export function firstTraceId(...values: unknown[]): number {
  for (const value of values) {
    const id = traceIdNumber(value);
    if (id > 0) return id;
  }
  return 0;
}

/** The id an open request asks by: its `chatMessageId`, `messageId`, then the message's `chat_message_id`, `id`. */
export function openRequestIdOf(detail: AnyRecord): number {
  const message = objectOrEmpty(detail.message);
  return firstTraceId(detail.chatMessageId, detail.messageId, message.chat_message_id, message.id);
}

/** The id a lookup of the message goes by: the given one, else the message's own. */
export function lookupIdOf(message: AnyRecord | null, given: unknown): number {
  const record = message ?? {};
  return firstTraceId(given, record.chat_message_id, record.chatMessageId, record.id);
}

/** The traces of a by-message answer: `data.traces`, or `data` itself when it is one trace. */
export function tracesOfByMessageAnswer(answer: unknown): AnyRecord[] {
  const data = asRecord(asRecord(answer)?.data);
  if (!data) return [];
  if (Array.isArray(data.traces)) return records(data.traces);
  if (data.trace_id !== undefined || data.run !== undefined || Array.isArray(data.events)) return [data];
  return [];
}

/** The traces of a run answer. */
export function tracesOfRunAnswer(answer: unknown): AnyRecord[] {
  return records(asRecord(asRecord(answer)?.data)?.traces);
}

/** The `runs` list a by-message answer may carry beside its traces. */
export function runsOfByMessageAnswer(answer: unknown): unknown[] {
  return arrayAt(asRecord(asRecord(answer)?.data), 'runs');
}

/** The first trace with events, else the first. */
export function selectTrace(traces: AnyRecord[]): AnyRecord | null {
  return traces.find((trace) => eventsOf(trace).length > 0) ?? traces[0] ?? null;
}

export function runOf(trace: AnyRecord | null): AnyRecord | null {
  return asRecord(trace?.run);
}

/** A trace's run id: its run's `id`, else its `run_id`; 0 when none counts. */
export function runIdOf(trace: AnyRecord | null): number {
  return firstTraceId(runOf(trace)?.id, trace?.run_id);
}

export function eventsOf(trace: AnyRecord | null): AnyRecord[] {
  return records(trace?.events);
}

export function artifactsOf(trace: AnyRecord | null): AnyRecord[] {
  return records(trace?.artifacts);
}

export function derivedOf(trace: AnyRecord | null): AnyRecord {
  return objectOrEmpty(trace?.derived);
}

export function operatorOf(trace: AnyRecord | null): AnyRecord {
  return objectOrEmpty(derivedOf(trace).operator);
}

export function listOf(record: AnyRecord, key: string): AnyRecord[] {
  return records(record[key]);
}

/** Events ascending by `seq` (else `id`, else 0). */
export function sortedEvents(trace: AnyRecord | null): AnyRecord[] {
  const order = (event: AnyRecord) => Number(event.seq ?? event.id ?? 0) || 0;
  return eventsOf(trace)
    .map((event, index) => ({ event, index }))
    .sort((a, b) => order(a.event) - order(b.event) || a.index - b.index)
    .map(({ event }) => event);
}

export interface ArtifactAnswer {
  artifact: AnyRecord | null;
  contentIncluded: unknown;
  contentDenied: boolean;
  reason: unknown;
  access: unknown;
}

export function artifactAnswerOf(answer: unknown): ArtifactAnswer {
  const data = objectOrEmpty(asRecord(answer)?.data);
  return {
    artifact: asRecord(data.artifact),
    contentIncluded: data.content_included,
    contentDenied: data.content_denied === true || data.content_denied === 1 || data.content_denied === '1',
    reason: data.reason,
    access: data.access,
  };
}

/** An answer counts as accepted unless its `success` is false. */
export function traceAnswerOk(answer: unknown): boolean {
  return asRecord(answer)?.success !== false;
}
