// Automatic findings of the report, in a fixed order, and the report's Markdown summary.
import type { AnyRecord } from '../../../lib/object';

export interface Finding {
  severity: 'error' | 'warning' | 'info';
  code: string;
  text: string;
  evidence?: unknown;
}

export const FLAGS = [
  'coverage_has_no_answer',
  'unsupported_claims',
  'unsupported_specific_values',
  'missing_evidence_ids',
  'no_context',
  'no_evidence',
  'approval_required',
  'tool_call_failed',
  'answer_skipped_not_answerable',
];

export interface FindingFacts {
  reportText: string;
  hasTrace: boolean;
  hasRawAnswer: boolean;
  hasMessage: boolean;
  events: AnyRecord[];
  hasGeneration: boolean;
  derivedSources: number;
  derivedTools: number;
  rawFetches: AnyRecord[];
  artifacts: AnyRecord[];
}

const isSensitive = (artifact: AnyRecord) =>
  artifact.is_sensitive === true || artifact.is_sensitive === 1 || artifact.is_sensitive === '1';

export function findingsOf(facts: FindingFacts): Finding[] {
  const out: Finding[] = [];
  const text = facts.reportText.toLowerCase();
  if (!facts.hasTrace) out.push({ severity: 'error', code: 'trace_missing', text: 'Выбранный trace отсутствует.' });
  if (!facts.hasRawAnswer) {
    out.push({
      severity: 'warning',
      code: 'raw_response_missing',
      text: 'Raw API response отсутствует в drawer state.',
    });
  }
  if (!facts.hasMessage) {
    out.push({ severity: 'warning', code: 'message_payload_missing', text: 'Исходный message payload отсутствует.' });
  }
  if (!facts.events.length) {
    out.push({
      severity: 'warning',
      code: 'events_empty',
      text: 'В trace нет событий: трудно восстановить путь ответа.',
    });
  }
  if (!facts.hasGeneration) {
    out.push({
      severity: 'warning',
      code: 'llm_summary_missing',
      text: 'derived.llm/generation отсутствует. Нужно смотреть raw events/artifacts.',
    });
  }
  if (!facts.derivedSources && !/rag|retrieval|evidence|source|context/.test(text)) {
    out.push({
      severity: 'info',
      code: 'rag_not_detected',
      text: 'Не видно использования RAG/справочников. Это нормально для простых ответов, но важно при вопросах по базе знаний.',
    });
  }
  if (!facts.derivedTools && !/tool|mcp|function/.test(text)) {
    out.push({ severity: 'info', code: 'tools_not_detected', text: 'Не видно вызовов tools/MCP.' });
  }
  const troubled = facts.events.filter(
    (event) =>
      /failed|error|warning/i.test(String(event.status ?? '')) ||
      (event.error !== null && event.error !== undefined && event.error !== ''),
  );
  if (troubled.length) {
    out.push({
      severity: 'error',
      code: 'failed_or_warning_events',
      text: `Найдено событий warning/error/failed: ${troubled.length}`,
      evidence: troubled.slice(0, 20),
    });
  }
  const missing = facts.rawFetches.filter((fetch) => fetch.content_denied === true || fetch.error !== undefined);
  if (missing.length) {
    out.push({
      severity: 'warning',
      code: 'artifact_raw_not_fully_available',
      text: `Не все raw artifacts доступны: ${missing.length}`,
      evidence: missing,
    });
  }
  const sensitive = facts.artifacts.filter(isSensitive);
  if (sensitive.length) {
    out.push({
      severity: 'info',
      code: 'sensitive_artifacts_present',
      text: `Есть sensitive artifacts: ${sensitive.length}. Их доступ зависит от backend permissions.`,
      evidence: sensitive,
    });
  }
  for (const flag of FLAGS) {
    if (text.includes(flag)) {
      out.push({
        severity: 'warning',
        code: `flag_${flag}`,
        text: `В отчете встречается флаг ${flag}.`,
        evidence: flag,
      });
    }
  }
  return out;
}

const value = (input: unknown) => (input === null || input === undefined ? '' : String(input));

export function markdownSummary(report: AnyRecord): string {
  const identity = (report.identity ?? {}) as AnyRecord;
  const debugState = (report.frontend_debug_state ?? {}) as AnyRecord;
  const counts = (debugState.counts ?? {}) as AnyRecord;
  const findings = (((report.diagnostics ?? {}) as AnyRecord).findings ?? []) as Finding[];
  const lines = [
    '# DiViriv answer debug report',
    '',
    `Generated: ${value(report.generated_at)}`,
    `Schema: ${value(report.schema)}`,
    '',
    '## Identity',
    ...['requested_id', 'message_id', 'chat_message_id', 'trace_id', 'run_id'].map(
      (key) => `- ${key}: ${value(identity[key])}`,
    ),
    '',
    '## Counts',
    ...Object.entries(counts).map(([name, count]) => `- ${name}: ${value(count)}`),
    '',
    '## Findings',
    ...(findings.length
      ? findings.map((finding) => `- [${finding.severity}] ${finding.code}: ${finding.text}`)
      : ['- no findings']),
    '',
    '## Prompt for debugger',
    value(report.prompt_for_debugger),
  ];
  return lines.join('\n');
}
