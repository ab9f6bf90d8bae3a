import { describe, expect, it } from 'vitest';
import { richBlockOf } from '../../../api/decoders/richMessage';
import { chartGeometryOf, PLOT, valueRange, xLabelIndices, type Cartesian, type Circular } from './chartGeometry';
import { chartDataOf, chartKindOf, chartNumber, pointsOf } from './chartModel';

const chart = (props: Record<string, unknown>) => chartDataOf(richBlockOf({ id: 'c', type: 'chart', props }, 0)!);

describe('chart data', () => {
  it.each([
    ['Column', 'bar'],
    ['stacked area', 'area'],
    ['Stacked-Area', 'line'],
    ['DOUGHNUT', 'donut'],
    ['points', 'scatter'],
    ['number', 'metric'],
    ['sparkline', 'line'],
    ['', 'line'],
  ])('kind %j is %s', (type, kind) => expect(chartKindOf({ chart_type: type })).toBe(kind));

  it('parallel x and y arrays, labels from x or the position', () => {
    const data = chart({ x: ['янв', 'фев'], y: [1, 'x', 3], series_label: 'Выручка' });
    expect(data.series).toEqual([
      {
        label: 'Выручка',
        points: [
          { label: 'янв', value: 1 },
          { label: '3', value: 3 },
        ],
      },
    ]);
  });

  it('a series object mapping two names to arrays draws two series labelled with those names', () => {
    const data = chart({ series: { Москва: [3, 5], Казань: [{ month: 'янв', v: 2 }] } });
    expect(data.series.map((item) => item.label)).toEqual(['Москва', 'Казань']);
    expect(data.series[1].points).toEqual([{ label: 'янв', value: 2 }]);
    expect(data.labels).toEqual(['1', '2', 'янв']);
  });

  it('series lists: names, own y keys and defaults', () => {
    const data = chart({
      x_key: 'day',
      series: [
        { name: 'План', data: [{ day: 'пн', plan: 4, fact: 1 }], y: 'plan' },
        { values: [{ day: 'пн', fact: 2 }] },
        { label: 'Пусто', data: [] },
      ],
    });
    expect(data.series).toEqual([
      { label: 'План', points: [{ label: 'пн', value: 4 }] },
      { label: 'Series 2', points: [{ label: 'пн', value: 2 }] },
    ]);
  });

  it('points of objects: the x key from the first object, the y key the first numeric one', () => {
    expect(pointsOf([{ date: '01.03', total: 5 }, { date: '02.03', total: 'n/a', other: 7 }, { date: 'x' }])).toEqual([
      { label: '01.03', value: 5 },
      { label: '02.03', value: 7 },
    ]);
    expect(pointsOf([{ region: 'Юг', sales: 9 }])).toEqual([{ label: 'Юг', value: 9 }]);
    expect(pointsOf(Array.from({ length: 500 }, (_, i) => i))).toHaveLength(240);
  });

  it('at most 80 distinct labels', () => {
    const data = chart({ data: Array.from({ length: 200 }, (_, i) => ({ label: `d${i}`, value: i })) });
    expect(data.labels).toHaveLength(80);
    expect(data.pointCount).toBe(80);
  });

  it('no points: whether the block named data at all', () => {
    expect(chart({ data: [{ label: 'a' }] })).toMatchObject({ pointCount: 0, hasSource: true });
    expect(chart({})).toMatchObject({ pointCount: 0, hasSource: false });
  });

  it.each([
    [2_500_000, '2.5M'],
    [-1_000_000, '-1.0M'],
    [12_345, '12.3K'],
    [999, '999'],
    [3.14159, '3.14'],
    [2.5, '2.5'],
    [0.1, '0.1'],
  ])('%s reads %s', (value, text) => expect(chartNumber(value)).toBe(text));
});

describe('chart geometry', () => {
  it('ranges: bars include 0, an empty range widens by 1', () => {
    expect(
      valueRange(
        [
          {
            label: '',
            points: [
              { label: 'a', value: 5 },
              { label: 'b', value: 9 },
            ],
          },
        ],
        true,
      ),
    ).toEqual({
      min: 0,
      max: 9,
    });
    expect(valueRange([{ label: '', points: [{ label: 'a', value: 5 }] }], false)).toEqual({ min: 4, max: 6 });
  });

  it('bars scale to the plot: the largest reaches the top, the baseline sits at 0', () => {
    const shapes = chartGeometryOf(chart({ chart_type: 'bar', data: [5, 10] })) as Cartesian;
    const bottom = PLOT.y + PLOT.height;
    expect(shapes.bars.map((bar) => [bar.y, bar.height])).toEqual([
      [PLOT.y + PLOT.height / 2, PLOT.height / 2],
      [PLOT.y, PLOT.height],
    ]);
    expect(shapes.bars.every((bar) => bar.width >= 4 && bar.width <= 34)).toBe(true);
    expect(shapes.grid.map((line) => line.label)).toEqual(['0', '2.5', '5', '7.5', '10']);
    expect(shapes.grid[0].y).toBe(bottom);
  });

  it('negative bars hang below the zero line', () => {
    const shapes = chartGeometryOf(chart({ chart_type: 'bar', data: [-5, 5] })) as Cartesian;
    const zero = PLOT.y + PLOT.height / 2;
    expect(shapes.bars[0]).toMatchObject({ y: zero, height: PLOT.height / 2 });
    expect(shapes.bars[1]).toMatchObject({ y: PLOT.y, height: PLOT.height / 2 });
  });

  it('lines span the plot width with a mark per point; areas close on the baseline', () => {
    const shapes = chartGeometryOf(chart({ chart_type: 'area', data: [1, 2, 3] })) as Cartesian;
    expect(shapes.marks.map((mark) => mark.cx)).toEqual([PLOT.x, PLOT.x + PLOT.width / 2, PLOT.x + PLOT.width]);
    expect(shapes.lines).toHaveLength(1);
    expect(shapes.areas[0].d.endsWith('Z')).toBe(true);
  });

  it('up to six x labels spread evenly', () => {
    expect(xLabelIndices(4)).toEqual([0, 1, 2, 3]);
    expect(xLabelIndices(11)).toEqual([0, 2, 4, 6, 8, 10]);
  });

  it('a pie ignores zero and negative values; the total sits in the middle', () => {
    const shapes = chartGeometryOf(
      chart({
        chart_type: 'pie',
        data: [
          { label: 'a', value: 3 },
          { label: 'b', value: 0 },
          { label: 'c', value: -2 },
          { label: 'd', value: 1 },
        ],
      }),
    ) as Circular;
    expect(shapes.slices.map((slice) => slice.title)).toEqual(['a: 3', 'd: 1']);
    expect(shapes).toMatchObject({ total: '4', hole: 0, legend: ['a: 3', 'd: 1'] });
    const donut = chartGeometryOf(chart({ chart_type: 'donut', data: [7] })) as Circular;
    expect(donut.hole).toBeGreaterThan(0);
    expect(donut.slices[0].d).toContain('A');
  });

  it('metric charts and empty charts have no picture', () => {
    expect(chartGeometryOf(chart({ chart_type: 'metric', data: [42] }))).toBeNull();
    expect(chartGeometryOf(chart({ chart_type: 'bar' }))).toBeNull();
  });
});
