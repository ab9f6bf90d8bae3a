// One chat list row: avatar, name, date, preview, badges, the meta line and the row menu.
import { Bookmark, ChevronDown, Clock3, Globe, MoreHorizontal, Pin, TriangleAlert, Users } from 'lucide-react';
import {
  memo,
  useEffect,
  useState,
  useSyncExternalStore,
  type CSSProperties,
  type DragEvent,
  type KeyboardEvent,
  type MouseEvent,
} from 'react';
import { isSelfChat } from '../../../api/chatRecord';
import { asRecord, type AnyRecord } from '../../../api/records';
import { sanitizeMessageHtml } from '../../../api/sanitizeMessageHtml';
import { preferredChatNameOf, preferredChatNamesVersion, subscribePreferredChatNames } from '../../../api/sessionKeys';
import {
  cn,
  DropdownMenu,
  DropdownMenuContent,
  DropdownMenuItem,
  DropdownMenuLabel,
  DropdownMenuSeparator,
  DropdownMenuTrigger,
  UserAvatarWithStatus,
} from '../../../tolvane/ui';
import type { Rail } from './displayRows';
import { HtmlText } from './HtmlText';
import {
  channelHealthOf,
  channelHealthTitle,
  channelLabelOf,
  displayNameOf,
  elapsedText,
  filesSummaryOf,
  formatListDate,
  isBotChat,
  previewPrefixOf,
  previewTextOf,
  staffBadgeOf,
  thumbnailsOf,
  unreadBadgeOf,
  waitingColourOf,
} from './rowFormat';
import { canRestoreWaiting } from './rowActions';
import { colorMarkerOf, COLOR_MARKERS, LIST_VIEW_TEXTS as T } from './texts';

export interface RowActions {
  open: (key: string, row: AnyRecord, displayName: string) => void;
  toggleRelated: (groupKey: string) => void;
  markRead: (key: string, row: AnyRecord) => void;
  markUnread: (key: string) => void;
  copyLink: (key: string, row: AnyRecord) => void;
  setPinned: (key: string, pinned: boolean, displayName: string) => void;
  setColor: (key: string, token: string | null) => void;
  dismissWaiting: (key: string) => void;
  restoreWaiting: (key: string) => void;
  dragStart: (key: string) => void;
  dragOver: (key: string) => void;
  drop: (key: string) => void;
  dragEnd: () => void;
}

export interface ChatListItemProps {
  row: AnyRecord;
  rowKey: string;
  groupKey: string;
  active: boolean;
  compact: boolean;
  searching: boolean;
  staff: boolean;
  selectionMode: boolean;
  draft: string | null;
  typing: string;
  blocked: boolean;
  owner: string;
  tagFilter: readonly number[];
  rail?: Rail;
  related?: { count: number; unread: boolean; expanded: boolean };
  dropTarget: boolean;
  actions: RowActions;
}

function useChatNamesVersion(): number {
  return useSyncExternalStore(subscribePreferredChatNames, preferredChatNamesVersion);
}

/** Re-renders every 30 s while the row shows a running time (assistant countdown, waiting mark). */
function useMinuteTick(enabled: boolean): number {
  const [now, setNow] = useState(() => Date.now());
  useEffect(() => {
    if (!enabled) return undefined;
    const timer = setInterval(() => setNow(Date.now()), 30_000);
    return () => clearInterval(timer);
  }, [enabled]);
  return now;
}

function text(value: unknown): string {
  return typeof value === 'string' ? value.trim() : typeof value === 'number' ? String(value) : '';
}

function isPinnedRow(row: AnyRecord): boolean {
  return (asRecord(row.list_prefs) ?? {}).is_pinned === true;
}

function ProviderMark({ row, size = 14 }: { row: AnyRecord; size?: number }) {
  const icon = text(row.providerIcon);
  const title = text(row.providerTitle) || T.externalChannel;
  if (icon) return <img className="qz-chat-row__provider" src={icon} alt="" title={title} width={size} height={size} />;
  return <Globe className="qz-chat-row__provider" size={size} aria-label={title} role="img" />;
}

function ChatListItemView(props: ChatListItemProps) {
  const { row, rowKey: key, active, compact, searching, staff, selectionMode, actions } = props;
  useChatNamesVersion();
  const self = isSelfChat(row);
  const name = displayNameOf(row, preferredChatNameOf(row));
  const marker = colorMarkerOf((asRecord(row.list_prefs) ?? {}).color_token);
  const unread = unreadBadgeOf(row);
  const pinned = isPinnedRow(row);
  const group = row.type === 'group';
  const online = !isBotChat(row) && row.isOnline === true;
  const staffBadge = staff && !self ? staffBadgeOf(row) : null;
  const waiting = staff && text(row.awaiting_since) !== '';
  const now = useMinuteTick(waiting || staffBadge?.kind === 'assistant');
  const [menuOpen, setMenuOpen] = useState(false);
  // The menu button exists only while the row is pointed at or focused: long lists mount many rows.
  const [hot, setHot] = useState(false);
  const menuAllowed = !self && !selectionMode && row.search_result_type !== 'person' && row.result_type !== 'person';
  const draggable = pinned && !self && !searching && !selectionMode;

  const style = marker
    ? ({ '--qz-chat-row-tint': `color-mix(in srgb, ${marker.color} 3.5%, transparent)` } as CSSProperties)
    : undefined;

  const onKeyDown = (event: KeyboardEvent<HTMLDivElement>) => {
    if (event.target !== event.currentTarget) return;
    if (event.key === 'Enter' || event.key === ' ') {
      event.preventDefault();
      actions.open(key, row, name);
    }
  };
  const onContextMenu = (event: MouseEvent<HTMLDivElement>) => {
    if (!menuAllowed) return;
    event.preventDefault();
    setMenuOpen(true);
  };
  const dragProps = draggable
    ? {
        draggable: true,
        onDragStart: (event: DragEvent<HTMLDivElement>) => {
          event.dataTransfer.setData('text/plain', key);
          event.dataTransfer.effectAllowed = 'move';
          actions.dragStart(key);
        },
        onDragOver: (event: DragEvent<HTMLDivElement>) => {
          event.preventDefault();
          event.dataTransfer.dropEffect = 'move';
          actions.dragOver(key);
        },
        onDrop: (event: DragEvent<HTMLDivElement>) => {
          event.preventDefault();
          actions.drop(key);
        },
        onDragEnd: () => actions.dragEnd(),
      }
    : {};

  const avatar = self ? (
    <span className="qz-chat-row__self-icon" role="img" aria-label={T.favorites}>
      <Bookmark size={compact ? 20 : 22} />
    </span>
  ) : (
    <UserAvatarWithStatus
      className="qz-chat-row__avatar"
      avatar={text(row.chatIcon) || null}
      userName={name}
      isOnline={online}
    />
  );

  const unreadBadge = unread ? (
    <span className={cn('qz-chat-row__unread', unread.dot && 'qz-chat-row__unread--dot')} title={unread.title}>
      {unread.text}
    </span>
  ) : null;

  if (compact) {
    return (
      <div
        className={cn('qz-chat-row qz-chat-row--compact', active && 'qz-chat-row--active')}
        role="button"
        tabIndex={0}
        title={name}
        aria-label={name}
        aria-current={active ? 'true' : undefined}
        data-qzchat-row-key={key}
        style={style}
        onClick={() => actions.open(key, row, name)}
        onKeyDown={onKeyDown}
      >
        <span className="qz-chat-row__avatar-wrap">
          {avatar}
          {marker ? (
            <span
              className="qz-chat-row__marker"
              style={{ background: marker.color }}
              title={`${T.markerTitle}${marker.label}`}
            />
          ) : null}
          {!self && (group || text(row.providerCode)) ? (
            <span
              className="qz-chat-row__corner"
              title={group ? T.groupChat : text(row.providerTitle) || T.externalChannel}
            >
              {group ? <Users size={10} /> : <ProviderMark row={row} size={10} />}
            </span>
          ) : null}
          {unreadBadge}
        </span>
      </div>
    );
  }

  const last = asRecord(row.lastMessage) ?? {};
  const hit = asRecord(row.search_hit) ?? asRecord(row.searchHit);
  const date = formatListDate(searching && hit?.date ? hit.date : last.date);
  const preview = (() => {
    if (!searching && props.draft !== null) {
      return (
        <>
          <span className="qz-chat-row__draft">{T.draftPrefix}</span> {props.draft || T.draft}
        </>
      );
    }
    if (props.typing) return <span className="qz-chat-row__typing">{props.typing}…</span>;
    if (searching && text(hit?.excerpt_html)) {
      return <HtmlText className="qz-chat-row__excerpt" html={sanitizeMessageHtml(text(hit?.excerpt_html))} />;
    }
    const thumbs = thumbnailsOf(last);
    const prefix = previewPrefixOf(last, name, searching);
    const body = previewTextOf(last) || filesSummaryOf(last.files);
    return (
      <>
        {thumbs.map((src) => (
          <img key={src} className="qz-chat-row__thumb" src={src} alt="" width={18} height={18} />
        ))}
        {prefix ? <span className="qz-chat-row__prefix">{prefix}:</span> : null}
        {prefix ? ' ' : null}
        {body}
      </>
    );
  })();

  const tags = (Array.isArray(row.tags) ? (row.tags as unknown[]) : [])
    .map((tag) => asRecord(tag) ?? {})
    .filter((tag) => props.tagFilter.includes(Number(tag.id)));
  const health = staff && !self ? channelHealthOf(row) : null;
  const channelLabel = channelLabelOf(row);
  const hideChannelLabel =
    staffBadge && staffBadge.kind.startsWith('bot') && channelLabel.toLowerCase() === staffBadge.label.toLowerCase();
  const waitingSince = waiting ? elapsedText(row.awaiting_since, now) : '';
  const showChannel = Boolean(text(row.providerIcon) || channelLabel);
  const metaLine =
    !self && (showChannel || health || staffBadge || props.owner || waiting || props.blocked || props.related);

  return (
    <div
      className={cn(
        'qz-chat-row',
        active && 'qz-chat-row--active',
        marker && 'qz-chat-row--marked',
        props.rail && `qz-chat-row--rail qz-chat-row--rail-${props.rail}`,
        props.dropTarget && 'qz-chat-row--drop-target',
        unread && 'qz-chat-row--unread',
      )}
      role="button"
      tabIndex={0}
      aria-current={active ? 'true' : undefined}
      data-qzchat-row-key={key}
      style={style}
      onClick={() => actions.open(key, row, name)}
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
      <span className="qz-chat-row__avatar-wrap">{avatar}</span>
      <span className="qz-chat-row__body">
        <span className="qz-chat-row__top">
          {group ? <Users className="qz-chat-row__kind" size={14} aria-label={T.groupChat} role="img" /> : null}
          <span className="qz-chat-row__name">{name}</span>
          {marker ? (
            <span
              className="qz-chat-row__name-marker"
              style={{ background: marker.color }}
              title={`${T.markerTitle}${marker.label}`}
            />
          ) : null}
          {pinned && !self ? (
            <button
              type="button"
              className="qz-chat-row__pin"
              title={T.unpinTitle}
              aria-label={T.unpinTitle}
              onClick={(event) => {
                event.stopPropagation();
                actions.setPinned(key, false, name);
              }}
            >
              <Pin size={12} />
            </button>
          ) : null}
          <span className="qz-chat-row__date">{date}</span>
        </span>
        <span className="qz-chat-row__middle">
          <span className="qz-chat-row__preview">{preview}</span>
          {searching && props.draft !== null ? (
            <span className="qz-chat-row__chip" title={props.draft || T.draft}>
              {T.draft}
            </span>
          ) : null}
          {unreadBadge}
        </span>
        {tags.length ? (
          <span className="qz-chat-row__tags">
            {tags.map((tag) => (
              <span key={String(tag.id)} className="qz-chat-row__tag" title={text(tag.description) || text(tag.name)}>
                <span className="qz-chat-row__tag-dot" style={{ background: text(tag.color) || undefined }} />
                {text(tag.name)}
              </span>
            ))}
          </span>
        ) : null}
        {metaLine ? (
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
            {props.related ? (
              <button
                type="button"
                className={cn('qz-chat-row__related', props.related.unread && 'qz-chat-row__related--unread')}
                aria-expanded={props.related.expanded}
                title={T.relatedChats}
                onClick={(event) => {
                  event.stopPropagation();
                  actions.toggleRelated(props.groupKey);
                }}
              >
                +{props.related.count}
                <ChevronDown size={12} className={cn(props.related.expanded && 'qz-chat-row__chevron--open')} />
              </button>
            ) : null}
            {waiting ? (
              <span
                className="qz-chat-row__waiting"
                style={{ color: waitingColourOf(row, now) }}
                title={`${T.waitingTitle}${waitingSince ? ` ${waitingSince}` : ''}`}
              >
                <Clock3 size={12} />
                {waitingSince}
              </span>
            ) : null}
          </span>
        ) : null}
      </span>
      {menuAllowed && menuOpen ? (
        <DropdownMenu open={menuOpen} onOpenChange={setMenuOpen} modal={false}>
          <DropdownMenuTrigger asChild>
            <button
              type="button"
              className="qz-chat-row__menu-button"
              aria-label={T.menu}
              title={T.menu}
              onClick={(event) => event.stopPropagation()}
              onKeyDown={(event) => event.stopPropagation()}
            >
              <MoreHorizontal size={16} />
            </button>
          </DropdownMenuTrigger>
          <DropdownMenuContent align="end" onClick={(event) => event.stopPropagation()}>
            {staff && waiting ? (
              <DropdownMenuItem title={T.replyNotNeededTitle} onSelect={() => actions.dismissWaiting(key)}>
                {T.replyNotNeeded}
              </DropdownMenuItem>
            ) : null}
            {staff && canRestoreWaiting(row) ? (
              <DropdownMenuItem title={T.restoreWaitingTitle} onSelect={() => actions.restoreWaiting(key)}>
                {T.restoreWaiting}
              </DropdownMenuItem>
            ) : null}
            {unread ? (
              <DropdownMenuItem onSelect={() => actions.markRead(key, row)}>{T.markRead}</DropdownMenuItem>
            ) : (
              <DropdownMenuItem onSelect={() => actions.markUnread(key)}>{T.markUnread}</DropdownMenuItem>
            )}
            <DropdownMenuItem onSelect={() => actions.copyLink(key, row)}>{T.copyLink}</DropdownMenuItem>
            <DropdownMenuItem onSelect={() => actions.setPinned(key, !pinned, name)}>
              {pinned ? T.unpin : T.pin}
            </DropdownMenuItem>
            <DropdownMenuSeparator />
            <DropdownMenuLabel>{T.colorMarker}</DropdownMenuLabel>
            <div className="qz-chat-row__colors" role="group" aria-label={T.colorMarker}>
              {COLOR_MARKERS.map((entry) => (
                <DropdownMenuItem
                  key={entry.token ?? 'none'}
                  className={cn(
                    'qz-chat-row__color',
                    (marker?.token ?? null) === entry.token && 'qz-chat-row__color--current',
                  )}
                  title={entry.label}
                  aria-label={entry.label}
                  onSelect={() => actions.setColor(key, entry.token)}
                >
                  <span
                    className="qz-chat-row__color-swatch"
                    style={entry.color ? { background: entry.color } : undefined}
                  />
                </DropdownMenuItem>
              ))}
            </div>
          </DropdownMenuContent>
        </DropdownMenu>
      ) : menuAllowed && hot ? (
        // The menu itself mounts only when asked for.
        <button
          type="button"
          className="qz-chat-row__menu-button"
          aria-label={T.menu}
          title={T.menu}
          aria-haspopup="menu"
          onClick={(event) => {
            event.stopPropagation();
            setMenuOpen(true);
          }}
          onKeyDown={(event) => event.stopPropagation()}
        >
          <MoreHorizontal size={16} />
        </button>
      ) : null}
    </div>
  );
}

export const ChatListItem = memo(ChatListItemView);
