// One chat list row: avatar, name, date, preview, badges, the meta line and the row menu.
import { Check } from 'lucide-react';
import { memo, useState, type CSSProperties, type KeyboardEvent, type MouseEvent } from 'react';
import { isSelfChat } from '../../../api/chatRecord';
import {
  filteredTagsOf,
  isPinnedRow,
  rowColorTokenOf,
  rowLastMessageOf,
  rowSearchHitOf,
} from '../../../api/decoders/chat';
import { preferredChatNameOf } from '../../../api/sessionKeys';
import { stringOrNumberText } from '../../../lib/values';
import { cn } from '../../../tolvane/ui';
import { CompactRow } from './CompactRow';
import { RowAvatar, UnreadMark } from './RowMarks';
import { RowMenu } from './RowMenu';
import { RowMeta } from './RowMeta';
import { RowMiddle } from './RowMiddle';
import { RowTags } from './RowTags';
import { RowTop } from './RowTop';
import { rowDragProps } from './rowDrag';
import { displayNameOf, formatListDate, isBotChat, staffBadgeOf, unreadBadgeOf } from './rowFormat';
import { useChatNamesVersion, useMinuteTick } from './rowHooks';
import type { ChatListItemProps } from './rowTypes';
import { colorMarkerOf } from './texts';

export type { ChatListItemProps, RowActions } from './rowTypes';

function ChatListItemView(props: ChatListItemProps) {
  const { row, rowKey: key, active, compact, searching, staff, selectionMode, actions } = props;
  useChatNamesVersion();
  const self = isSelfChat(row);
  const name = displayNameOf(row, preferredChatNameOf(row));
  const marker = colorMarkerOf(rowColorTokenOf(row));
  const unread = unreadBadgeOf(row);
  const pinned = isPinnedRow(row);
  const group = row.type === 'group';
  const online = !isBotChat(row) && row.isOnline === true;
  const staffBadge = staff && !self ? staffBadgeOf(row) : null;
  const waiting = staff && stringOrNumberText(row.awaiting_since) !== '';
  const now = useMinuteTick(waiting || staffBadge?.kind === 'assistant');
  // Open for one row key: a recycled slot that shows another row shows it with its menu closed.
  const [menuOpenFor, setMenuOpenFor] = useState<string | null>(null);
  const menuOpen = menuOpenFor === key;
  const setMenuOpen = (open: boolean) => setMenuOpenFor(open ? key : null);
  // The menu button exists only while the row is pointed at or focused: long lists mount many rows.
  const [hot, setHot] = useState(false);
  const menuAllowed =
    !props.noMenu && !self && !selectionMode && row.search_result_type !== 'person' && row.result_type !== 'person';
  const draggable = pinned && !self && !searching && !selectionMode;

  const style = marker
    ? ({ '--qz-chat-row-tint': `color-mix(in srgb, ${marker.color} 3.5%, transparent)` } as CSSProperties)
    : undefined;

  // In selection mode a row is chosen as a target instead of being opened.
  const picking = selectionMode && props.onToggleTarget !== undefined;
  const activate = () => (picking ? props.onToggleTarget?.(key) : actions.open(key, row, name));
  const onKeyDown = (event: KeyboardEvent<HTMLDivElement>) => {
    if (event.target !== event.currentTarget) return;
    if (event.key === 'Enter' || event.key === ' ') {
      event.preventDefault();
      activate();
    }
    // The related-chats toggle is out of the tab order (the list is one tab stop): Right opens it, Left closes it.
    const related = props.related;
    if (related && (event.key === 'ArrowRight') !== related.expanded && /^Arrow(Right|Left)$/.test(event.key)) {
      event.preventDefault();
      actions.toggleRelated(props.groupKey);
    }
  };
  const onContextMenu = (event: MouseEvent<HTMLDivElement>) => {
    if (!menuAllowed) return;
    event.preventDefault();
    setMenuOpen(true);
  };
  const dragProps = draggable ? rowDragProps(key, actions) : {};
  const avatar = <RowAvatar row={row} self={self} compact={compact} name={name} online={online} />;
  const unreadBadge = <UnreadMark unread={unread} />;

  if (compact)
    return (
      <CompactRow
        row={row}
        rowKey={key}
        name={name}
        active={active}
        self={self}
        group={group}
        marker={marker}
        style={style}
        avatar={avatar}
        unreadBadge={unreadBadge}
        tabStop={props.tabStop !== false}
        onOpen={() => actions.open(key, row, name)}
        onKeyDown={onKeyDown}
      />
    );

  const last = rowLastMessageOf(row);
  const hit = rowSearchHitOf(row);
  const date = formatListDate(searching && hit?.date ? hit.date : last.date);

  return (
    <div
      className={cn(
        'qz-chat-row',
        active && 'qz-chat-row--active',
        marker && 'qz-chat-row--marked',
        props.rail && `qz-chat-row--rail qz-chat-row--rail-${props.rail}`,
        props.dropTarget && 'qz-chat-row--drop-target',
        unread && 'qz-chat-row--unread',
        menuAllowed && (hot || menuOpen) && 'qz-chat-row--menu',
        picking && 'qz-chat-row--picking',
        picking && props.targetSelected && 'qz-chat-row--picked',
      )}
      role={picking ? 'checkbox' : 'button'}
      aria-checked={picking ? props.targetSelected === true : undefined}
      tabIndex={props.tabStop === false ? -1 : 0}
      aria-current={active ? 'true' : undefined}
      aria-expanded={props.related ? props.related.expanded : undefined}
      data-qzchat-row-key={key}
      style={style}
      onClick={activate}
      onKeyDown={onKeyDown}
      onContextMenu={onContextMenu}
      onPointerEnter={() => setHot(true)}
      onPointerLeave={() => setHot(false)}
      onFocus={() => setHot(true)}
      onBlur={(event) => {
        if (!event.currentTarget.contains(event.relatedTarget)) setHot(false);
      }}
      {...dragProps}
    >
      {picking ? (
        <span className="qz-chat-row__pick" aria-hidden="true">
          {props.targetSelected ? <Check size={14} strokeWidth={3} /> : null}
        </span>
      ) : null}
      <span className="qz-chat-row__avatar-wrap">{avatar}</span>
      <span className="qz-chat-row__body">
        <RowTop
          group={group}
          name={name}
          marker={marker}
          unpinnable={pinned && !self}
          date={date}
          onUnpin={() => actions.setPinned(key, false, name)}
        />
        <RowMiddle
          last={last}
          hit={hit}
          name={name}
          searching={searching}
          draft={props.draft}
          typing={props.typing}
          unreadBadge={unreadBadge}
        />
        <RowTags tags={filteredTagsOf(row, props.tagFilter)} />
        <RowMeta
          row={row}
          groupKey={props.groupKey}
          self={self}
          staff={staff}
          staffBadge={staffBadge}
          waiting={waiting}
          now={now}
          owner={props.owner}
          blocked={props.blocked}
          related={props.related}
          actions={actions}
        />
      </span>
      {menuAllowed ? (
        <RowMenu
          row={row}
          rowKey={key}
          name={name}
          staff={staff}
          waiting={waiting}
          unread={unread !== null}
          pinned={pinned}
          markerToken={marker?.token ?? null}
          open={menuOpen}
          hot={hot}
          setOpen={setMenuOpen}
          actions={actions}
        />
      ) : null}
    </div>
  );
}

export const ChatListItem = memo(ChatListItemView);
