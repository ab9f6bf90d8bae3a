// The meta line of a row: channel, channel health, the staff badge, owner, blocked mark, related chats and the
// waiting mark.
import type { CSSProperties } from 'react';
import { ChevronDown, Clock3, TriangleAlert } from 'lucide-react';
import type { AnyRecord } from '../../../api/records';
import { stringOrNumberText } from '../../../lib/values';
import { cn } from '../../../tolvane/ui';
import { ProviderMark } from './RowMarks';
import {
  channelHealthOf,
  channelHealthTitle,
  channelLabelOf,
  elapsedText,
  waitingColourOf,
  type StaffBadge,
} from './rowFormat';
import type { RelatedChats, RowActions } from './rowTypes';
import { LIST_VIEW_TEXTS as T } from './texts';

export interface RowMetaProps {
  row: AnyRecord;
  groupKey: string;
  self: boolean;
  staff: boolean;
  staffBadge: StaffBadge | null;
  waiting: boolean;
  now: number;
  owner: string;
  blocked: boolean;
  related?: RelatedChats;
  actions: RowActions;
}

export function RowMeta(props: RowMetaProps) {
  const { row, self, staffBadge, waiting, now, related } = props;
  const health = props.staff && !self ? channelHealthOf(row) : null;
  const channelLabel = channelLabelOf(row);
  const hideChannelLabel =
    staffBadge && staffBadge.kind.startsWith('bot') && channelLabel.toLowerCase() === staffBadge.label.toLowerCase();
  const waitingSince = waiting ? elapsedText(row.awaiting_since, now) : '';
  const showChannel = Boolean(stringOrNumberText(row.providerIcon) || channelLabel);
  const metaLine = !self && (showChannel || health || staffBadge || props.owner || waiting || props.blocked || related);
  if (!metaLine) return null;
  return (
    <span className="qz-chat-row__meta">
      {showChannel ? (
        <span className="qz-chat-row__channel">
          <ProviderMark row={row} size={13} />
          {channelLabel && !hideChannelLabel ? (
            <span className="qz-chat-row__channel-label">{channelLabel}</span>
          ) : null}
        </span>
      ) : null}
      {health ? (
        <TriangleAlert
          className="qz-chat-row__health"
          size={13}
          aria-label={channelHealthTitle(health, now)}
          role="img"
        >
          <title>{channelHealthTitle(health, now)}</title>
        </TriangleAlert>
      ) : null}
      {staffBadge ? (
        <span className={`qz-chat-row__badge qz-chat-row__badge--${staffBadge.kind}`} title={staffBadge.title}>
          {staffBadge.label}
          {staffBadge.detail ? ` · ${staffBadge.detail}` : ''}
        </span>
      ) : null}
      {props.owner ? <span className="qz-chat-row__owner">{props.owner}</span> : null}
      {props.blocked ? (
        <span className="qz-chat-row__blocked" title={T.blockedTitle}>
          {T.blocked}
        </span>
      ) : null}
      {related ? (
        // A pointer shortcut hidden from assistive technology: the row carries aria-expanded, Right and Left toggle.
        <span
          className={cn('qz-chat-row__related', related.unread && 'qz-chat-row__related--unread')}
          aria-hidden="true"
          title={T.relatedChats}
          onClick={(event) => {
            event.stopPropagation();
            props.actions.toggleRelated(props.groupKey);
          }}
        >
          +{related.count}
          <ChevronDown size={12} className={cn(related.expanded && 'qz-chat-row__chevron--open')} />
        </span>
      ) : null}
      {waiting ? (
        <span
          className="qz-chat-row__waiting"
          style={
            {
              '--qz-chat-row-waiting-light': waitingColourOf(row, now, 'light'),
              '--qz-chat-row-waiting-dark': waitingColourOf(row, now, 'dark'),
            } as CSSProperties
          }
          title={`${T.waitingTitle}${waitingSince ? ` ${waitingSince}` : ''}`}
        >
          <Clock3 size={12} />
          {waitingSince}
        </span>
      ) : null}
    </span>
  );
}
