// Priority colours by palette name, a light and a dark set.
export interface PaletteEntry {
  background: string;
  text: string;
  icon: string;
}

type Row = [string, string, string, string, string, string, string];

const ROWS: Row[] = [
  ['volcano', '#FFD8BF', '#871400', '#D4380D', '#441D12', '#F8B692', '#E87040'],
  ['purple', '#EFDBFF', '#22075E', '#531DAB', '#24163A', '#CDA8F0', '#854ECA'],
  ['orange', '#FFE7BA', '#873800', '#D46B08', '#442A11', '#F8CF8D', '#E89A3C'],
  ['magenta', '#FFD6E7', '#780650', '#C41D7F', '#40162F', '#F8A8CC', '#E0529C'],
  ['lime', '#F4FFB8', '#3F6600', '#5B8C00', '#2E3C10', '#E4F88B', '#A9D134'],
  ['green', '#D9F7BE', '#135200', '#389E0D', '#1D3712', '#B2E58B', '#6ABE39'],
  ['gold', '#FFF1B8', '#874D00', '#D48806', '#443111', '#F8DF8B', '#E8B339'],
  ['geek_blue', '#D6E4FF', '#061178', '#1D39C4', '#161D40', '#A8C1F8', '#5273E0'],
  ['cyan', '#B5F5EC', '#00474F', '#08979C', '#113536', '#84E2D8', '#33BCB7'],
  ['blue', '#e1f0fd', '#1677ff', '#1677FF', '#112545', '#8DC5F8', '#3C89E8'],
  ['yellow', '#ffeccf', '#ad4e00', '#FAAD14', '#443B11', '#F8F48B', '#E8D639'],
  ['red', '#ffd9e2', '#bd0935', '#ea3a3d', '#431418', '#F89F9A', '#E84749'],
];

const build = (offset: number) =>
  new Map<string, PaletteEntry>(
    ROWS.map((row) => [row[0], { background: row[1 + offset], text: row[2 + offset], icon: row[3 + offset] }]),
  );

const LIGHT = build(0);
const DARK = build(3);

export function taskPriorityPalette(name: string, mode: 'light' | 'dark'): PaletteEntry | null {
  return (mode === 'dark' ? DARK : LIGHT).get(name) ?? null;
}
