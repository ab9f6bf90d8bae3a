// Where a form tab strip stands and how it aligns, from the placement text and the direction.
export type TabsSide = 'top' | 'bottom' | 'left' | 'right';
export type TabsAlign = 'start' | 'center' | 'end';
export type TabsDirection = 'horizontal' | 'vertical';

const SIDES: readonly TabsSide[] = ['top', 'bottom', 'left', 'right'];
const ALIGNS: readonly TabsAlign[] = ['start', 'center', 'end'];

// A vertical strip asked for above or below the page stands beside it instead.
const VERTICAL_MOVES: Readonly<Record<string, [TabsSide, TabsAlign]>> = {
  'top-end': ['right', 'start'],
  'bottom-end': ['right', 'end'],
  'top-start': ['left', 'start'],
  'bottom-start': ['left', 'end'],
};

export function tabsPlacement(placement: unknown, direction: TabsDirection): { side: TabsSide; align: TabsAlign } {
  const text = typeof placement === 'string' ? placement.trim().toLowerCase() : '';
  const [sidePart = '', alignPart = ''] = text.split('-');
  const side = SIDES.find((item) => item === sidePart) ?? 'top';
  const beside = side === 'left' || side === 'right';
  const align = ALIGNS.find((item) => item === alignPart) ?? (beside ? 'center' : 'start');
  if (direction === 'vertical') {
    const moved = Object.hasOwn(VERTICAL_MOVES, `${side}-${align}`) ? VERTICAL_MOVES[`${side}-${align}`] : null;
    if (moved) return { side: moved[0], align: moved[1] };
  }
  return { side, align };
}

/** The tab index a key moves the focus to in a strip of `count` tabs, or null for other keys. */
export function tabKeyTarget(key: string, index: number, count: number, direction: TabsDirection): number | null {
  if (count === 0) return null;
  if (key === 'Home') return 0;
  if (key === 'End') return count - 1;
  const [back, forward] = direction === 'vertical' ? ['ArrowUp', 'ArrowDown'] : ['ArrowLeft', 'ArrowRight'];
  if (key === forward) return (index + 1) % count;
  if (key === back) return (index - 1 + count) % count;
  return null;
}
