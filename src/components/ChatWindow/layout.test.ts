import { clampSidebarWidth, listCollapseDecision, sidebarKeyWidth } from './layout';

const open = { sidebarOpen: true, listWidth: 368, listDragging: false };

it.each([
  ['nothing at 1,100 px (needed 780)', { ...open, width: 1100, listCollapsed: false }, null],
  ['collapses at 700 px (780 ≤ 700 + 300)', { ...open, width: 700, listCollapsed: false }, 'collapse'],
  ['no collapse when even the rail leaves too little room', { ...open, width: 400, listCollapsed: false }, null],
  ['collapsed stays below 1,104 px', { ...open, width: 1103, listCollapsed: true }, null],
  ['collapsed is restored from 1,104 px', { ...open, width: 1104, listCollapsed: true }, 'restore'],
  ['a list being dragged is not collapsed', { ...open, width: 700, listCollapsed: false, listDragging: true }, null],
  ['a width of 0 is ignored', { ...open, width: 0, listCollapsed: true }, null],
  ['without the panel 460 is needed', { ...open, sidebarOpen: false, width: 500, listCollapsed: false }, null],
])('%s', (_name, input, expected) => expect(listCollapseDecision(input)).toBe(expected));

it('side-panel width: clamps, steps by 24 and jumps to the ends', () => {
  expect(sidebarKeyWidth('ArrowLeft', 550)).toBe(560);
  expect(sidebarKeyWidth('ArrowRight', 400)).toBe(376);
  expect(sidebarKeyWidth('Home', 450)).toBe(320);
  expect(sidebarKeyWidth('End', 450)).toBe(560);
  expect(sidebarKeyWidth('Enter', 450)).toBeNull();
  expect(clampSidebarWidth(333.6)).toBe(334);
  expect(clampSidebarWidth('wide')).toBe(400);
  expect(clampSidebarWidth(9999)).toBe(560);
});
