// Layout settings of containers and repeater rows as inline styles.
import type { CSSProperties } from 'react';
import type { AnyRecord } from '../../../../lib/object';
import { cssLength } from '../form/document';

const isZero = (value: unknown) =>
  value === 0 || (typeof value === 'string' && /^0+(\.0+)?([a-z%]+)?$/i.test(value.trim()));

const text = (value: unknown, fallback: string) =>
  typeof value === 'string' && value.trim() ? value.trim() : fallback;

/** `rowGap`/`columnGap` apply in flex layout only, unless `bothLayouts` (repeater row bodies). */
export function containerStyle(props: AnyRecord, bothLayouts = false): CSSProperties {
  const gap = cssLength(props.gap, 12);
  const keepSplit = (value: unknown) => value !== undefined && !(gap !== 0 && props.gap !== undefined && isZero(value));
  const flex = props.display === 'flex';
  const style: CSSProperties = flex
    ? {
        display: 'flex',
        flexDirection: text(props.flexDirection, 'row') as CSSProperties['flexDirection'],
        flexWrap: text(props.flexWrap, 'nowrap'),
        justifyContent: text(props.justifyContent, 'flex-start'),
        alignItems: text(props.alignItems, 'stretch'),
        alignContent: text(props.alignContent, 'stretch'),
        gap,
      }
    : { display: 'grid', gridTemplateColumns: 'minmax(0, 1fr)', gap };
  if (flex || bothLayouts) {
    if (keepSplit(props.rowGap)) style.rowGap = cssLength(props.rowGap);
    if (keepSplit(props.columnGap)) style.columnGap = cssLength(props.columnGap);
  }
  return style;
}
