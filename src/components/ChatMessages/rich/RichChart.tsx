// Chart blocks drawn as plain SVG from the shapes `chartGeometry.ts` computes; labels are SVG text nodes.
import { useMemo } from 'react';
import type { RichBlock } from '../../../api/decoders/richMessage';
import { cn } from '../../../tolvane/ui';
import { chartGeometryOf, PLOT, VIEW, type Cartesian, type Circular } from './chartGeometry';
import { chartDataOf, chartNumber, type ChartData } from './chartModel';
import { RICH_TEXTS as T } from './texts';

const colour = (index: number) => `qz-rich-chart__c${index}`;

function CartesianShapes({ shapes }: { shapes: Cartesian }) {
  return (
    <>
      {shapes.grid.map((line, i) => (
        <g key={`g${i}`} className="qz-rich-chart__grid">
          <line x1={PLOT.x} x2={PLOT.x + PLOT.width} y1={line.y} y2={line.y} />
          <text x={PLOT.x - 6} y={line.y + 5} textAnchor="end">
            {line.label}
          </text>
        </g>
      ))}
      {shapes.areas.map((area, i) => (
        <path key={`a${i}`} d={area.d} className={cn('qz-rich-chart__area', colour(area.colour))} />
      ))}
      {shapes.bars.map((bar, i) => (
        <rect
          key={`b${i}`}
          x={bar.x}
          y={bar.y}
          width={bar.width}
          height={bar.height}
          rx={2}
          className={cn('qz-rich-chart__bar', colour(bar.colour))}
        >
          <title>{bar.title}</title>
        </rect>
      ))}
      {shapes.lines.map((line, i) => (
        <path key={`l${i}`} d={line.d} className={cn('qz-rich-chart__line', colour(line.colour))} />
      ))}
      {shapes.marks.map((mark, i) => (
        <circle
          key={`m${i}`}
          cx={mark.cx}
          cy={mark.cy}
          r={mark.scatter ? 5.5 : 3.5}
          className={cn('qz-rich-chart__mark', colour(mark.colour))}
        >
          <title>{mark.title}</title>
        </circle>
      ))}
      {shapes.xLabels.map((label, i) => (
        <text key={`x${i}`} x={label.x} y={PLOT.y + PLOT.height + 18} textAnchor="middle" className="qz-rich-chart__x">
          {label.label.length > 14 ? `${label.label.slice(0, 13)}…` : label.label}
        </text>
      ))}
    </>
  );
}

function CircularShapes({ shapes }: { shapes: Circular }) {
  return (
    <>
      {shapes.slices.map((slice, i) => (
        <path key={i} d={slice.d} className={cn('qz-rich-chart__slice', colour(slice.colour))}>
          <title>{slice.title}</title>
        </path>
      ))}
      <circle cx={shapes.center.x} cy={shapes.center.y} r={shapes.hole || 34} className="qz-rich-chart__hole" />
      <text x={shapes.center.x} y={shapes.center.y + 6} textAnchor="middle" className="qz-rich-chart__total">
        {shapes.total}
      </text>
    </>
  );
}

function Legend({ items, label }: { items: readonly { text: string; colour: number }[]; label: string }) {
  if (items.length === 0) return null;
  return (
    <ul className="qz-rich-chart__legend" aria-label={label}>
      {items.map((item, i) => (
        <li key={i}>
          <span className={cn('qz-rich-chart__swatch', colour(item.colour))} aria-hidden="true" />
          {item.text}
        </li>
      ))}
    </ul>
  );
}

function chartLegend(data: ChartData, shapes: Cartesian | Circular | null) {
  if (shapes?.type === 'circular') return shapes.legend.map((text, i) => ({ text, colour: i % 8 }));
  if (data.series.length < 2) return [];
  return data.series.slice(0, 8).map((item, i) => ({ text: item.label, colour: i % 8 }));
}

function EmptyChart({ data }: { data: ChartData }) {
  const note = data.dataRef ? T.dataset(data.dataRef) : data.hasSource ? T.chartNoPoints : T.chartHint;
  return (
    <div className="qz-rich-chart__empty">
      <div>{T.chartNoData}</div>
      <div className="qz-rich-block__note">{note}</div>
    </div>
  );
}

export function ChartBlock({ block }: { block: RichBlock }) {
  const data = useMemo(() => chartDataOf(block), [block]);
  const shapes = useMemo(() => chartGeometryOf(data), [data]);
  const footer = data.pointCount > 0 ? T.chartFooter(data.pointCount, data.series.length) : T.chartFallback;
  const first = data.series[0]?.points[0];
  return (
    <div className="qz-rich-chart">
      <div className="qz-rich-block__head">
        <div className="qz-rich-block__title">{data.title}</div>
        <span className="qz-rich-pill qz-rich-pill--muted">{data.kind}</span>
      </div>
      {data.subtitle ? <div className="qz-rich-block__subtitle">{data.subtitle}</div> : null}
      {data.pointCount === 0 ? <EmptyChart data={data} /> : null}
      {data.kind === 'metric' && first ? (
        <div className="qz-rich-chart__metric">
          <span className="qz-rich-chart__metric-value">{chartNumber(first.value)}</span>
          <span className="qz-rich-chart__metric-label">{first.label}</span>
        </div>
      ) : null}
      {shapes ? (
        <svg
          className="qz-rich-chart__picture"
          viewBox={`0 0 ${VIEW.width} ${VIEW.height}`}
          role="img"
          aria-label={`${data.title}: ${footer}`}
        >
          {shapes.type === 'cartesian' ? <CartesianShapes shapes={shapes} /> : <CircularShapes shapes={shapes} />}
        </svg>
      ) : null}
      <Legend items={chartLegend(data, shapes)} label={T.chartLegend} />
      <div className="qz-rich-block__footer">{[footer, data.dataRef].filter(Boolean).join(' · ')}</div>
    </div>
  );
}
