// The report's indexes over events and artifacts: bot-related events, statistics, payloads by keyword and the
// artifact text index.
import { asRecord, type AnyRecord } from '../../../lib/object';
import { prettyJson } from '../parts';
import { BOT_KEYWORDS, PAYLOAD_KEYWORDS } from './reportTexts';

const json = (value: unknown) => (value === undefined ? '' : (JSON.stringify(value) ?? ''));

export function botRelatedEvents(events: AnyRecord[]): AnyRecord[] {
  return events.filter((event) => {
    const body = [event.category, event.event_type, event.title, event.summary]
      .map((value) => String(value ?? ''))
      .concat([event.input, event.output, event.meta, event.error].map(json))
      .join(' ')
      .toLowerCase();
    return BOT_KEYWORDS.some((keyword) => body.includes(keyword));
  });
}

function countBy(events: AnyRecord[], key: string): Record<string, number> {
  const out = new Map<string, number>();
  for (const event of events) {
    const value = event[key];
    const name = value === null || value === undefined || value === '' ? 'unknown' : String(value);
    out.set(name, (out.get(name) ?? 0) + 1);
  }
  return Object.fromEntries(out);
}

export function eventStats(events: AnyRecord[]): AnyRecord {
  return {
    by_status: countBy(events, 'status'),
    by_category: countBy(events, 'category'),
    by_type: countBy(events, 'event_type'),
    slowest_events: events
      .filter((event) => Number(event.duration_ms) > 0)
      .sort((a, b) => Number(b.duration_ms) - Number(a.duration_ms))
      .slice(0, 25),
  };
}

const filled = (value: unknown) =>
  value !== null &&
  value !== undefined &&
  value !== '' &&
  !(Array.isArray(value) && !value.length) &&
  !(asRecord(value) && !Object.keys(value).length);

export function payloadsByKeyword(events: AnyRecord[]): Record<string, AnyRecord[]> {
  const texts = events.map((event) => prettyJson(event).toLowerCase());
  const out = new Map<string, AnyRecord[]>();
  for (const keyword of PAYLOAD_KEYWORDS) {
    const entries: AnyRecord[] = [];
    events.forEach((event, index) => {
      if (!texts[index].includes(keyword)) return;
      for (const part of ['input', 'output', 'meta', 'error']) {
        if (!filled(event[part])) continue;
        entries.push({
          event_id: event.id ?? null,
          trace_id: event._trace_id ?? null,
          category: event.category ?? null,
          event_type: event.event_type ?? null,
          title: event.title ?? null,
          chunk: { [part]: event[part] },
        });
      }
    });
    out.set(keyword, entries);
  }
  return Object.fromEntries(out);
}

export function textIndexOf(fetches: AnyRecord[]): AnyRecord[] {
  return fetches.map((fetch) => {
    const metadata = asRecord(fetch.metadata) ?? {};
    const artifact = asRecord(fetch.artifact) ?? {};
    const contentText = typeof artifact.content_text === 'string' ? artifact.content_text : '';
    const contentJson = asRecord(artifact.content_json);
    return {
      index: fetch.index,
      artifact_id: fetch.artifact_id ?? null,
      title: metadata.title ?? artifact.title ?? null,
      artifact_type: metadata.artifact_type ?? artifact.artifact_type ?? null,
      is_sensitive: metadata.is_sensitive ?? artifact.is_sensitive ?? null,
      content_included: fetch.content_included ?? null,
      content_denied: fetch.content_denied ?? null,
      error: fetch.error ?? null,
      content_text_length: contentText.length,
      content_json_keys: contentJson ? Object.keys(contentJson) : [],
      preview: typeof artifact.content_preview === 'string' ? artifact.content_preview : contentText.slice(0, 600),
    };
  });
}
