// The row menu: a plain "…" while the row is pointed at or focused; the Radix menu mounts only once asked for. The
// "…" is a pointer shortcut hidden from assistive technology (the row is a button itself and may hold no control;
// the context-menu key opens the menu from the keyboard), so a closed menu gives the focus back to the row.
import { useRef } from 'react';
import { MoreHorizontal } from 'lucide-react';
import type { AnyRecord } from '../../../api/records';
import {
  cn,
  DropdownMenu,
  DropdownMenuContent,
  DropdownMenuItem,
  DropdownMenuLabel,
  DropdownMenuSeparator,
  DropdownMenuTrigger,
} from '../../../tolvane/ui';
import { canRestoreWaiting } from './rowActions';
import type { RowActions } from './rowTypes';
import { COLOR_MARKERS, LIST_VIEW_TEXTS as T } from './texts';

export interface RowMenuProps {
  row: AnyRecord;
  rowKey: string;
  name: string;
  staff: boolean;
  waiting: boolean;
  unread: boolean;
  pinned: boolean;
  markerToken: string | null;
  open: boolean;
  /** The row is pointed at or focused. */
  hot: boolean;
  setOpen: (open: boolean) => void;
  actions: RowActions;
}

export function RowMenu(props: RowMenuProps) {
  const { row, rowKey: key, name, staff, waiting, pinned, open, setOpen, actions } = props;
  const trigger = useRef<HTMLSpanElement>(null);
  const interactedOutside = useRef(false);
  if (open)
    return (
      <DropdownMenu open={open} onOpenChange={setOpen} modal={false}>
        <DropdownMenuTrigger asChild>
          <span
            ref={trigger}
            className="qz-chat-row__menu-button"
            aria-hidden="true"
            title={T.menu}
            onClick={(event) => event.stopPropagation()}
            onKeyDown={(event) => event.stopPropagation()}
          >
            <MoreHorizontal size={16} />
          </span>
        </DropdownMenuTrigger>
        <DropdownMenuContent
          align="end"
          onClick={(event) => event.stopPropagation()}
          onInteractOutside={() => {
            interactedOutside.current = true;
          }}
          onCloseAutoFocus={(event) => {
            event.preventDefault();
            if (!interactedOutside.current)
              trigger.current?.closest<HTMLElement>('[data-qzchat-row-key]')?.focus({ preventScroll: true });
            interactedOutside.current = false;
          }}
        >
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
          {props.unread ? (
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
                className={cn('qz-chat-row__color', props.markerToken === entry.token && 'qz-chat-row__color--current')}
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
    );
  if (!props.hot) return null;
  return (
    <span
      className="qz-chat-row__menu-button"
      aria-hidden="true"
      title={T.menu}
      onClick={(event) => {
        event.stopPropagation();
        setOpen(true);
      }}
      onKeyDown={(event) => event.stopPropagation()}
    >
      <MoreHorizontal size={16} />
    </span>
  );
}
