// The explanation tab: the summary and run cards, the first operator note, then the steps (or the timeline rows).
import { AlertTriangle, BookOpen, CircleDot, Send, Sparkles, Wrench, type LucideIcon } from 'lucide-react';
import { objectOrEmpty, type AnyRecord } from '../../lib/object';
import { Chip, EventRows, TabEmpty } from './parts';
import { DEBUG_TEXTS as T } from './texts';
import {
  firstText,
  relatedGroupsOf,
  stepKind,
  stepTime,
  stepTone,
  text,
  type FilteredView,
  type SourceGroup,
  type StepKind,
  type TraceView,
} from './traceModel';

const STEP_ICONS: Record<StepKind, LucideIcon> = {
  reference: BookOpen,
  function: Wrench,
  generation: Sparkles,
  delivery: Send,
  warning: AlertTriangle,
  generic: CircleDot,
};

function SummaryCard({ view }: { view: TraceView }) {
  const summary = objectOrEmpty(view.operator.summary);
  const stats = objectOrEmpty(summary.stats);
  const sources = Number(stats.sources);
  const tools = Number(stats.tools);
  return (
    <section className="qz-debug__card">
      <h3 className="qz-debug__card-title">{firstText(summary.title) || T.summaryTitle}</h3>
      <p className="qz-debug__text">{firstText(summary.text) || T.summaryText}</p>
      <div className="qz-debug__chips">
        {text(summary.status_label) ? <Chip>{text(summary.status_label)}</Chip> : null}
        {sources > 0 ? <Chip>{`${sources}${T.sourcesChip}`}</Chip> : null}
        {tools > 0 ? <Chip>{`${tools}${T.toolsChip}`}</Chip> : null}
        {text(stats.model) ? <Chip>{text(stats.model)}</Chip> : null}
        {stats.streaming === true ? <Chip>{T.streamingChip}</Chip> : null}
      </div>
    </section>
  );
}

function RunCard({ view, requestedId }: { view: TraceView; requestedId: number }) {
  const firstWith = (key: string) => view.events.find((event) => text(event[key]))?.[key];
  const rows: [string, string][] = [
    [T.agent, firstText(view.run?.agent_code, firstWith('agent_code')) || T.dash],
    [T.trace, firstText(view.trace?.trace_id) || T.dash],
    [T.message, requestedId ? String(requestedId) : T.dash],
    [T.created, firstText(view.run?.created_at, view.events[0]?.created_at) || T.dash],
  ];
  return (
    <dl className="qz-debug__card qz-debug__grid">
      {rows.map(([label, value]) => (
        <div key={label}>
          <dt className="qz-debug__muted">{label}</dt>
          <dd className="qz-debug__mono">{value}</dd>
        </div>
      ))}
    </dl>
  );
}

interface StepProps {
  step: AnyRecord;
  position: number;
  groups: SourceGroup[];
  onGroup: (group: SourceGroup) => void;
}

function StepCard({ step, position, groups, onGroup }: StepProps) {
  const related = relatedGroupsOf(step, groups);
  const Icon = STEP_ICONS[stepKind(step)];
  const details = (Array.isArray(step.details) ? step.details : [])
    .map(text)
    .filter((detail) => detail && !(related.length && detail.toLowerCase().startsWith('справочники:')))
    .slice(0, 5);
  return (
    <li className={`qz-debug__step qz-debug__step--${stepTone(step.tone)}`}>
      <span className="qz-debug__step-icon" aria-hidden="true">
        <Icon size={16} />
      </span>
      <div className="qz-debug__event-body">
        <div className="qz-debug__row-head">
          <span className="qz-debug__row-title">{text(step.title) || T.stepFallback}</span>
          <span className="qz-debug__muted">{`${T.stepNo}${position}`}</span>
          <span className="qz-debug__muted">{stepTime(step.timestamp)}</span>
        </div>
        {text(step.text) ? <p className="qz-debug__text">{text(step.text)}</p> : null}
        {related.length ? (
          <div className="qz-debug__chips">
            {related.map((group) => (
              <button key={group.anchor} type="button" className="qz-debug__group-link" onClick={() => onGroup(group)}>
                {`${group.title} (${group.count})`}
              </button>
            ))}
          </div>
        ) : null}
        {details.length ? (
          <ul className="qz-debug__details">
            {details.map((detail, index) => (
              <li key={index}>{detail}</li>
            ))}
          </ul>
        ) : null}
      </div>
    </li>
  );
}

export interface ExplanationProps {
  view: TraceView;
  filtered: FilteredView;
  filter: string;
  requestedId: number;
  onGroup: (group: SourceGroup) => void;
}

export function ExplanationTab({ view, filtered, filter, requestedId, onGroup }: ExplanationProps) {
  const notes = Array.isArray(view.operator.notes) ? view.operator.notes : [];
  const firstNote = notes.length ? text(notes[0]) || text(objectOrEmpty(notes[0]).text) : '';
  const steps = filtered.steps;
  return (
    <div className="qz-debug__tab">
      <SummaryCard view={view} />
      <RunCard view={view} requestedId={requestedId} />
      {firstNote ? <p className="qz-debug__note">{firstNote}</p> : null}
      {steps.length ? (
        <ol className="qz-debug__steps">
          {steps.map((step, index) => (
            <StepCard
              key={`${text(step.id) || 's'}:${index}`}
              step={step}
              position={view.steps.indexOf(step) + 1}
              groups={view.groups}
              onGroup={onGroup}
            />
          ))}
        </ol>
      ) : filtered.timeline.length ? (
        <EventRows events={filtered.timeline} />
      ) : (
        <TabEmpty filter={filter} />
      )}
    </div>
  );
}
