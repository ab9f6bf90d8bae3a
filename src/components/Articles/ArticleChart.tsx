// Article charts as plain SVG built from numbers: pie and donut slices, or bars, lines, areas and scatter points
// over a value axis that always includes 0.
import type { ReactNode } from 'react';
import type { AnyRecord } from '../../lib/object';
import { articleChartSeries, chartAxisValue, chartValue, type ArticleChartSeries } from './readerModel';
import { ARTICLE_UI_TEXTS as T } from './texts';

export const CHART_COLOURS = ['#2193b0', '#f6a54a', '#7f56d9', '#12b76a', '#f04438', '#0ea5e9', '#a855f7', '#65a30d'];
const KINDS = new Set(['line', 'bar', 'area', 'scatter', 'pie', 'donut']);
const W = 640;
const H = 260;
const PLOT = { x: 64, y: 16, width: 560, height: 200 };

function slicePath(r: number, from: number, to: number): string {
  const point = (angle: number) => `${100 + r * Math.sin(angle)} ${100 - r * Math.cos(angle)}`;
  if (to - from >= Math.PI * 2 - 1e-9) return `M 100 12 A ${r} ${r} 0 1 1 99.99 12 Z`;
  return `M 100 100 L ${point(from)} A ${r} ${r} 0 ${to - from > Math.PI ? 1 : 0} 1 ${point(to)} Z`;
}

function Pie({ series, donut }: { series: ArticleChartSeries; donut: boolean }) {
  const points = series.points.filter((point) => point.value > 0);
  const total = points.reduce((sum, point) => sum + point.value, 0);
  let angle = 0;
  return (
    <div className="qz-article-chart__pie">
      <svg viewBox="0 0 200 200" width="200" height="200" role="img" aria-label={series.name || T.pieChart}>
        {points.map((point, index) => {
          const share = (point.value / total) * Math.PI * 2;
          const d = slicePath(88, angle, angle + share);
          angle += share;
          return <path key={index} d={d} fill={CHART_COLOURS[index % 8]} />;
        })}
        {donut ? <circle cx="100" cy="100" r="46" className="qz-article-chart__hole" /> : null}
      </svg>
      <ul className="qz-article-chart__legend">
        {series.points.map((point, index) => (
          <li key={index}>
            <span className="qz-article-chart__swatch" style={{ background: CHART_COLOURS[index % 8] }} />
            {point.label || `#${index + 1}`}: {chartValue(point.value)}
          </li>
        ))}
      </ul>
    </div>
  );
}

function Cartesian({ series, kind }: { series: ArticleChartSeries[]; kind: string }) {
  const values = series.flatMap((item) => item.points.map((point) => point.value));
  const min = Math.min(0, ...values);
  const max = Math.max(0, ...values);
  const span = max - min || 1;
  const count = Math.max(...series.map((item) => item.points.length));
  const y = (value: number) => PLOT.y + PLOT.height - ((value - min) / span) * PLOT.height;
  const step = PLOT.width / count;
  const x = (index: number) => PLOT.x + step * (index + 0.5);
  const barWidth = Math.min(28, Math.max(3, (step * 0.7) / series.length));
  const every = Math.ceil(count / 6);
  const shapes: ReactNode[] = [];
  series.forEach((item, s) => {
    const colour = CHART_COLOURS[s % 8];
    const path = item.points.map((point, i) => `${i ? 'L' : 'M'} ${x(i)} ${y(point.value)}`).join(' ');
    if (kind === 'bar') {
      item.points.forEach((point, i) => {
        const left = x(i) - (barWidth * series.length) / 2 + barWidth * s;
        const top = Math.min(y(point.value), y(0));
        shapes.push(
          <rect
            key={`b${s}-${i}`}
            x={left}
            y={top}
            width={barWidth}
            height={Math.abs(y(point.value) - y(0))}
            fill={colour}
          />,
        );
      });
      return;
    }
    if (kind === 'area') {
      const last = item.points.length - 1;
      shapes.push(
        <path key={`a${s}`} d={`${path} L ${x(last)} ${y(0)} L ${x(0)} ${y(0)} Z`} fill={colour} fillOpacity={0.18} />,
      );
    }
    if (kind !== 'scatter') shapes.push(<path key={`l${s}`} d={path} stroke={colour} fill="none" strokeWidth={2} />);
    item.points.forEach((point, i) =>
      shapes.push(
        <circle key={`p${s}-${i}`} cx={x(i)} cy={y(point.value)} r={kind === 'scatter' ? 5 : 3} fill={colour} />,
      ),
    );
  });
  const labels = (series[0]?.points ?? []).map((point, i) => point.label || String(i + 1));
  return (
    <svg className="qz-article-chart__picture" viewBox={`0 0 ${W} ${H}`} role="img" aria-label={T.chartLabel}>
      {[0, 1, 2, 3, 4].map((line) => {
        const value = min + (span * line) / 4;
        return (
          <g key={`g${line}`} className="qz-article-chart__grid">
            <line x1={PLOT.x} x2={PLOT.x + PLOT.width} y1={y(value)} y2={y(value)} />
            <text x={PLOT.x - 8} y={y(value) + 6} textAnchor="end">
              {chartAxisValue(value)}
            </text>
          </g>
        );
      })}
      {shapes}
      {labels.map((label, i) =>
        i % every === 0 ? (
          <text
            key={`x${i}`}
            x={x(i)}
            y={PLOT.y + PLOT.height + 28}
            textAnchor="middle"
            className="qz-article-chart__x"
          >
            {label}
          </text>
        ) : null,
      )}
    </svg>
  );
}

export function ArticleChart({ attrs, caption }: { attrs: AnyRecord; caption: ReactNode }) {
  const series = articleChartSeries(attrs.series);
  const kind = KINDS.has(String(attrs.kind)) ? String(attrs.kind) : 'line';
  const title = typeof attrs.title === 'string' ? attrs.title : '';
  const named = series.filter((item) => item.name);
  return (
    <figure className="qz-article-chart">
      {title ? <div className="qz-article-chart__title">{title}</div> : null}
      {series.length === 0 ? (
        <div className="qz-article-notice">{T.chartNoData}</div>
      ) : kind === 'pie' || kind === 'donut' ? (
        <Pie series={series[0]} donut={kind === 'donut'} />
      ) : (
        <>
          <Cartesian series={series} kind={kind} />
          {named.length ? (
            <ul className="qz-article-chart__legend">
              {named.map((item, index) => (
                <li key={index}>
                  <span
                    className="qz-article-chart__swatch"
                    style={{ background: CHART_COLOURS[series.indexOf(item) % 8] }}
                  />
                  {item.name}
                </li>
              ))}
            </ul>
          ) : null}
        </>
      )}
      {caption ? <figcaption>{caption}</figcaption> : null}
    </figure>
  );
}
