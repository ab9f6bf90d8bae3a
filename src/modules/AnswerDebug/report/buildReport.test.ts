import { afterEach, describe, expect, it } from 'vitest';
import { filteredViewOf, traceViewOf } from '../traceModel';
import { buildDebugReport, type ReportInput } from './buildReport';
import type { TraceFetchers } from './fetches';
import { findingsOf } from './findings';
import { redactValue, type Redaction } from './redact';
import { reportBaseName } from './ReportPanel';

describe('redaction', () => {
  it.each([
    ['token', 'abc', '[redacted:3 chars]'],
    ['client-secret', ['a', 'b'], '[redacted:array:2]'],
    ['Authorization', { a: 1 }, '[redacted:object:1 keys]'],
    ['qz_session', 5, '[redacted]'],
    ['note', 'Bearer abc.def', '[redacted:14 chars]'],
    ['note', 'eyJhbGciOiJIUzI1NiJ9.e30.x', '[redacted:26 chars]'],
    ['note', 'a'.repeat(8) + '0123456789abcdef0123456789abcdef', '[redacted:40 chars]'],
    ['note', 'sk-' + 'x'.repeat(24), '[redacted:27 chars]'],
    ['note', 'обычный текст', 'обычный текст'],
  ])('%s = %j becomes %j', (key, value, expected) => {
    const out: Redaction[] = [];
    const result = redactValue({ wrap: { [key]: value } }, out) as { wrap: Record<string, unknown> };
    expect(result.wrap[key]).toEqual(expected);
    expect(out.length).toBe(expected === value ? 0 : 1);
  });

  it('names the path, sorts keys and marks a circular object', () => {
    const out: Redaction[] = [];
    const loop: Record<string, unknown> = { b: 1, a: 2 };
    loop.self = loop;
    const result = redactValue({ events: [{ meta: { access_token: 'xyz' } }], loop }, out) as Record<string, unknown>;
    expect(out).toEqual([
      { path: 'events.0.meta.access_token', reason: 'secret_like_key', value_type: 'string', value_length: 3 },
    ]);
    expect(Object.keys(result.loop as object)).toEqual(['a', 'b', 'self']);
    expect((result.loop as Record<string, unknown>).self).toBe('[circular]');
  });
});

describe('findings', () => {
  it('notes a missing trace and no tools in order', () => {
    const found = findingsOf({
      reportText: '{"rag": 1}',
      hasTrace: false,
      hasRawAnswer: true,
      hasMessage: true,
      events: [],
      hasGeneration: true,
      derivedSources: 0,
      derivedTools: 0,
      rawFetches: [],
      artifacts: [],
    });
    expect(found.map((f) => f.code)).toEqual(['trace_missing', 'events_empty', 'tools_not_detected']);
  });
});

describe('the report', () => {
  afterEach(() => {
    localStorage.clear();
    sessionStorage.clear();
  });

  const trace = {
    trace_id: 'tr-1',
    run: { id: 11 },
    events: [{ id: 1, seq: 1, run_id: 12, category: 'llm', event_type: 'llm.generate', meta: { access_token: 'zzz' } }],
    artifacts: [{ id: 5, title: 'prompt' }, { title: 'no id' }],
  };

  function input(extra: Partial<ReportInput> = {}): ReportInput {
    const view = traceViewOf(trace);
    return {
      message: { id: 812, chat_message_id: 0 },
      requestedId: 812,
      rawResponse: { success: true, data: { traces: [trace] } },
      traces: [trace],
      view,
      filtered: filteredViewOf(view, ''),
      activeTab: 'raw',
      filter: '',
      tabs: ['timeline', 'raw'],
      loadedArtifacts: new Map(),
      pendingGroupId: '',
      ...extra,
    };
  }

  it('fetches every run in parallel, skips artifacts without id, redacts storage and secrets', async () => {
    localStorage.setItem('auth_token', 'abcdef');
    localStorage.setItem('plain', 'visible-value-777');
    sessionStorage.setItem('note', 'Bearer zz');
    const runs: number[] = [];
    const fetchers: TraceFetchers = {
      status: () => Promise.resolve({ success: true }),
      run: (id) => {
        runs.push(id);
        return id === 12 ? Promise.reject(new Error('boom')) : Promise.resolve({ success: true, data: { traces: [] } });
      },
      artifact: () => Promise.resolve({ success: true, data: { artifact: { content_text: 'x' } } }),
    };
    const { report, json, markdown } = await buildDebugReport(input(), fetchers);
    expect(runs).toEqual([11, 12]);
    const fetches = (report.trace_fetches as Record<string, unknown>).expanded_run_fetch_results as Record<
      string,
      unknown
    >[];
    expect(fetches.map((f) => [f.index, f.run_id, f.ok])).toEqual([
      [0, 11, true],
      [1, 12, false],
    ]);
    const raw = (report.artifacts as Record<string, unknown>).raw_fetch_results as Record<string, unknown>[];
    expect(raw[1]).toMatchObject({ index: 1, skipped: 'artifact_id_missing' });
    expect(json).not.toContain('zzz');
    expect(json).not.toContain('visible-value-777');
    expect(json).not.toContain('abcdef');
    const env = report.environment as Record<string, Record<string, Record<string, string>>>;
    expect(env.local_storage.items.auth_token).toBe('[redacted:6 chars]');
    expect(env.session_storage.items.note).toBe('[redacted:9 chars]');
    const redactions = (report.diagnostics as Record<string, unknown>).redactions as Redaction[];
    const byPath = new Map(redactions.map((r) => [r.path, r.reason]));
    expect(byPath.get('localStorage.auth_token')).toBe('browser_storage_secret_like_key');
    expect(byPath.get('sessionStorage.note')).toBe('browser_storage_secret_like_value');
    expect(byPath.get('localStorage.plain')).toBe('browser_storage_value_omitted');
    expect(byPath.get('selected_trace.events.0.meta.access_token')).toBe('secret_like_key');
    expect(markdown).toContain('- requested_id: 812');
    expect(Object.keys(report)).toEqual([...Object.keys(report)].sort());
  });

  it('names the download after the run, else the trace, else the requested id', () => {
    expect(reportBaseName({ identity: { run_id: 7, trace_id: 't', requested_id: 3 } })).toBe('qz-agent-answer-debug-7');
    expect(reportBaseName({ identity: { run_id: null, trace_id: null, requested_id: 3 } })).toBe(
      'qz-agent-answer-debug-3',
    );
    expect(reportBaseName({ identity: {} })).toBe('qz-agent-answer-debug-report');
  });
});
