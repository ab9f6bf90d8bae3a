// One rich block drawn by its type, followed by its actions; the plain kinds: text, progress, steps, log tail,
// table, metric grid and artifact. Every text from the message is rendered as text (React escapes it).
import type { RichBlock } from '../../../api/decoders/richMessage';
import { cn } from '../../../tolvane/ui';
import { logTailViewOf, progressViewOf, stepsViewOf } from './progressModel';
import { BlockHead } from './RichParts';
import { ArtifactBlock, CardBlock, ResultBundleBlock } from './RichCards';
import { ChartBlock } from './RichChart';
import { DiffBlock } from './RichDiff';
import { RichActions } from './RichActions';
import { metricGridOf, plainTextOf, tableViewOf, TEXT_KINDS } from './tableModel';
import { ARTIFACT_KINDS, CARD_KINDS } from './cardModel';
import { RICH_TEXTS as T } from './texts';
import { blockListKey, useRichActionsContext } from './useRichActions';

function TextBlock({ block }: { block: RichBlock }) {
  const text = plainTextOf(block);
  if (block.type === 'heading') return <div className="qz-rich-text qz-rich-text--heading">{text}</div>;
  if (block.type === 'quote') return <blockquote className="qz-rich-text qz-rich-text--quote">{text}</blockquote>;
  if (block.type === 'code') {
    return (
      <pre className="qz-rich-text qz-rich-text--code">
        <code>{text}</code>
      </pre>
    );
  }
  return <div className={cn('qz-rich-text', block.type === 'section' && 'qz-rich-text--section')}>{text}</div>;
}

function ProgressBlock({ block }: { block: RichBlock }) {
  const view = progressViewOf(block);
  const determinate = !view.indeterminate && view.percent !== null;
  return (
    <div className="qz-rich-progress">
      <BlockHead title={view.title} pill={view.status} />
      {view.subtitle ? <div className="qz-rich-block__subtitle">{view.subtitle}</div> : null}
      <div
        className={cn('qz-rich-progress__track', !determinate && view.indeterminate && 'qz-rich-progress__track--busy')}
        role="progressbar"
        aria-label={view.title || T.progressLabel}
        aria-valuemin={0}
        aria-valuemax={100}
        aria-valuenow={determinate ? (view.percent ?? 0) : undefined}
        aria-valuetext={view.label}
      >
        <div
          className={cn('qz-rich-progress__bar', `qz-rich-progress__bar--${view.status?.tone ?? 'info'}`)}
          style={determinate ? { width: `${view.percent}%` } : view.indeterminate ? undefined : { width: 0 }}
        />
      </div>
      <div className="qz-rich-progress__footer">{view.footer}</div>
    </div>
  );
}

function StepsBlock({ block }: { block: RichBlock }) {
  const view = stepsViewOf(block);
  if (!view) return null;
  return (
    <div className="qz-rich-steps">
      <BlockHead title={view.title} />
      {view.subtitle ? <div className="qz-rich-block__subtitle">{view.subtitle}</div> : null}
      <ol className="qz-rich-steps__list">
        {view.steps.map((step, index) => (
          <li
            key={`${index}:${step.key}`}
            className={cn('qz-rich-step', `qz-rich-step--${step.dot}`, step.current && 'qz-rich-step--current')}
            aria-current={step.current ? 'step' : undefined}
          >
            <span className="qz-rich-step__dot" aria-hidden="true" />
            <span className="qz-rich-step__body">
              <span className="qz-rich-step__line">
                <span className="qz-rich-step__label">{step.label}</span>
                {step.word ? <span className="qz-rich-step__word">{step.word}</span> : null}
                {step.percent !== null ? (
                  <span className="qz-rich-step__percent">{T.percent(step.percent)}</span>
                ) : null}
              </span>
              {step.description ? <span className="qz-rich-step__description">{step.description}</span> : null}
            </span>
          </li>
        ))}
      </ol>
    </div>
  );
}

function LogTailBlock({ block }: { block: RichBlock }) {
  const view = logTailViewOf(block);
  if (!view) return null;
  return (
    <div className="qz-rich-log">
      <BlockHead title={view.title} />
      {view.subtitle ? <div className="qz-rich-block__subtitle">{view.subtitle}</div> : null}
      <div role="log" aria-live="polite" aria-label={view.title}>
        <ol className="qz-rich-log__lines">
          {view.lines.map((line, index) => (
            <li key={index} className={cn('qz-rich-log__line', `qz-rich-log__line--${line.level}`)}>
              {line.meta ? <span className="qz-rich-log__meta">{line.meta}</span> : null}
              <span className="qz-rich-log__message">{line.message}</span>
            </li>
          ))}
        </ol>
      </div>
    </div>
  );
}

function TableBlock({ block }: { block: RichBlock }) {
  const view = tableViewOf(block, useRichActionsContext().viewStateOf(block.key));
  if (view.kind === 'empty') {
    return (
      <div className="qz-rich-table">
        <BlockHead title={view.title} />
        <div className="qz-rich-block__note">{view.note}</div>
      </div>
    );
  }
  return (
    <div className="qz-rich-table">
      <BlockHead title={view.title} />
      {/* A wide table scrolls sideways: the region takes focus so the keyboard can scroll it too. */}
      {/* eslint-disable-next-line jsx-a11y/no-noninteractive-tabindex */}
      <div className="qz-rich-table__scroll" role="region" aria-label={view.title} tabIndex={0}>
        <table className="qz-rich-table__grid">
          <thead>
            <tr>
              {view.columns.map((column, index) => (
                <th key={`${index}:${column.key}`} scope="col">
                  {column.label}
                </th>
              ))}
            </tr>
          </thead>
          <tbody>
            {view.rows.map((row, rowIndex) => (
              <tr key={rowIndex}>
                {row.map((cell, cellIndex) => (
                  <td key={cellIndex}>{cell}</td>
                ))}
              </tr>
            ))}
          </tbody>
        </table>
      </div>
      <div className="qz-rich-block__footer">{view.footer}</div>
    </div>
  );
}

function MetricGridBlock({ block }: { block: RichBlock }) {
  const view = metricGridOf(block);
  return (
    <div className="qz-rich-metrics">
      <BlockHead title={view.title} />
      <dl className="qz-rich-metrics__grid">
        {view.tiles.map((tile, index) => (
          <div key={index} className="qz-rich-metric">
            <dt className="qz-rich-metric__label">{tile.label}</dt>
            <dd className="qz-rich-metric__value">{tile.value}</dd>
          </div>
        ))}
      </dl>
    </div>
  );
}

function blockBody(block: RichBlock) {
  const type = block.type;
  if (type === 'progress') return <ProgressBlock block={block} />;
  if (type === 'steps' || type === 'timeline') return <StepsBlock block={block} />;
  if (type === 'log_tail') return <LogTailBlock block={block} />;
  if (type === 'table') return <TableBlock block={block} />;
  if (type === 'metric_grid') return <MetricGridBlock block={block} />;
  if (type === 'chart') return <ChartBlock block={block} />;
  if (type === 'diff' || type === 'code_patch') return <DiffBlock block={block} />;
  if (type === 'result_bundle') return <ResultBundleBlock block={block} />;
  if (CARD_KINDS.has(type)) return <CardBlock block={block} />;
  if (ARTIFACT_KINDS.has(type)) return <ArtifactBlock block={block} />;
  return null;
}

function isEmptyList(block: RichBlock): boolean {
  if (block.type === 'steps' || block.type === 'timeline') return stepsViewOf(block) === null;
  return block.type === 'log_tail' && logTailViewOf(block) === null;
}

export function RichBlockView({ block }: { block: RichBlock }) {
  if (TEXT_KINDS.has(block.type)) return <TextBlock block={block} />;
  const body = blockBody(block);
  if (body === null) {
    return <div className="qz-rich-block qz-rich-unsupported">{T.unsupported(block.type)}</div>;
  }
  // Steps and log tails without entries draw nothing; an empty frame is left out unless it carries actions.
  if (isEmptyList(block) && block.actions.length === 0) return null;
  return (
    <div className={cn('qz-rich-block', `qz-rich-block--${block.type}`)} data-rich-block={block.type}>
      {body}
      <RichActions actions={block.actions} listKey={blockListKey(block.key)} />
    </div>
  );
}
