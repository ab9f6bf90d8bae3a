// A row of the compact list: the avatar with the colour marker, the group or provider corner and the unread badge.
import { Users } from 'lucide-react';
import type { CSSProperties, KeyboardEvent, ReactNode } from 'react';
import type { AnyRecord } from '../../../api/records';
import { stringOrNumberText } from '../../../lib/values';
import { cn } from '../../../tolvane/ui';
import { ProviderMark } from './RowMarks';
import { providerTitleOf } from './rowFormat';
import { LIST_VIEW_TEXTS as T } from './texts';

export interface CompactRowProps {
  row: AnyRecord;
  rowKey: string;
  name: string;
  active: boolean;
  self: boolean;
  group: boolean;
  marker: { label: string; color: string } | null;
  style: CSSProperties | undefined;
  avatar: ReactNode;
  unreadBadge: ReactNode;
  /** The row holds the list's one tab stop. */
  tabStop: boolean;
  onOpen: () => void;
  onKeyDown: (event: KeyboardEvent<HTMLDivElement>) => void;
}

export function CompactRow(props: CompactRowProps) {
  const { row, rowKey: key, name, active, self, group, marker } = props;
  return (
    <div
      className={cn('qz-chat-row qz-chat-row--compact', active && 'qz-chat-row--active')}
      role="button"
      tabIndex={props.tabStop ? 0 : -1}
      title={name}
      aria-label={name}
      aria-current={active ? 'true' : undefined}
      data-qzchat-row-key={key}
      style={props.style}
      onClick={props.onOpen}
      onKeyDown={props.onKeyDown}
    >
      <span className="qz-chat-row__avatar-wrap">
        {props.avatar}
        {marker ? (
          <span
            className="qz-chat-row__marker"
            style={{ background: marker.color }}
            title={`${T.markerTitle}${marker.label}`}
          />
        ) : null}
        {!self && (group || stringOrNumberText(row.providerCode)) ? (
          <span className="qz-chat-row__corner" title={group ? T.groupChat : providerTitleOf(row)}>
            {group ? <Users size={10} /> : <ProviderMark row={row} size={10} />}
          </span>
        ) : null}
        {props.unreadBadge}
      </span>
    </div>
  );
}
