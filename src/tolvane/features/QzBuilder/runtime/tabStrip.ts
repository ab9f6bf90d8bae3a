// Where a tab strip stands and which way it runs.
export interface StripLayout {
  side: 'top' | 'bottom' | 'left' | 'right';
  align: 'start' | 'center' | 'end';
  vertical: boolean;
}

const HORIZONTAL_BY_DEFAULT = new Set(['top-start', 'top-center', 'bottom-center']);
const VERTICAL_SWAP: Record<string, [StripLayout['side'], StripLayout['align']]> = {
  'top-end': ['right', 'start'],
  'bottom-end': ['right', 'end'],
  'top-start': ['left', 'start'],
  'bottom-start': ['left', 'end'],
};

export function stripLayout(
  placement: unknown,
  direction: unknown,
  autoDirection: unknown,
  fallback: string,
): StripLayout {
  const text = typeof placement === 'string' && placement.trim() ? placement.trim() : fallback;
  const auto = autoDirection === true || (direction !== 'horizontal' && direction !== 'vertical');
  const vertical = auto ? !HORIZONTAL_BY_DEFAULT.has(text) : direction === 'vertical';
  const [rawSide, rawAlign] = text.split('-');
  const side: StripLayout['side'] = ['top', 'bottom', 'left', 'right'].includes(rawSide)
    ? (rawSide as StripLayout['side'])
    : 'top';
  const align: StripLayout['align'] = ['start', 'center', 'end'].includes(rawAlign)
    ? (rawAlign as StripLayout['align'])
    : side === 'left' || side === 'right'
      ? 'center'
      : 'start';
  const swap = vertical ? VERTICAL_SWAP[`${side}-${align}`] : undefined;
  return swap ? { side: swap[0], align: swap[1], vertical } : { side, align, vertical };
}
