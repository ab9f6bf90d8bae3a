// The delivery status at the corner of an outgoing bubble: an icon button whose popover (on hover, or on press
// for the keyboard and touch) lists the recipients, their channel, status and error. The button is the popover's
// trigger in all but code: it carries the trigger's attributes itself, and the popover (anchored to it) mounts the
// first time it opens, so a page of rows does not mount a popover per row.
import { Check, CheckCheck, CircleAlert, Clock } from 'lucide-react';
import { memo, useEffect, useId, useMemo, useRef, useState, type PointerEvent, type RefObject } from 'react';
import type { AnyRecord } from '../../../api/records';
import { cn } from '../../../tolvane/ui/cn';
import { Popover, PopoverAnchor, PopoverContent } from '../../../tolvane/ui/popover';
import { UserAvatar } from '../../../tolvane/ui/avatar';
import { deliveryViewOf, type DeliveryCard, type DeliveryStatus as Status } from './deliveryModel';
import { DELIVERY_TEXTS } from './texts';

const HOVER_CLOSE_MS = 160;

export function DeliveryIcon({ status, size = 15 }: { status: Status; size?: number }) {
  const props = { size, strokeWidth: 2, 'aria-hidden': true as const };
  if (status === 'failed') return <CircleAlert {...props} />;
  if (status === 'read' || status === 'delivered') return <CheckCheck {...props} />;
  if (status === 'sent') return <Check {...props} />;
  return <Clock {...props} />;
}

function RecipientCard({ card, single }: { card: DeliveryCard; single: boolean }) {
  return (
    <li className="qz-msg-delivery__card" data-delivery-status={card.status}>
      {single ? (
        <span className={cn('qz-msg-delivery__badge', `qz-msg-delivery__badge--${card.status}`)}>
          <DeliveryIcon status={card.status} size={16} />
        </span>
      ) : (
        <UserAvatar
          className="qz-msg-delivery__avatar"
          avatar={card.avatar}
          userName={card.name}
          aria-label={undefined}
          aria-hidden="true"
        />
      )}
      <div className="qz-msg-delivery__body">
        <div className="qz-msg-delivery__name">{single ? card.label : card.name}</div>
        {card.channel ? <div className="qz-msg-delivery__channel">{DELIVERY_TEXTS.channel(card.channel)}</div> : null}
        {card.error ? <div className="qz-msg-delivery__error">{card.error}</div> : null}
      </div>
      {single ? null : (
        <span className={cn('qz-msg-delivery__pill', `qz-msg-delivery__pill--${card.status}`)}>{card.label}</span>
      )}
    </li>
  );
}

/** Open while the pointer is over the button or the popover; a press toggles it. `armed` once it first opened. */
function useHoverOpen() {
  const [open, setOpenState] = useState(false);
  const [armed, setArmed] = useState(false);
  const setOpen = (next: boolean | ((now: boolean) => boolean)) => {
    setArmed(true);
    setOpenState(next);
  };
  const timer = useRef<ReturnType<typeof setTimeout> | null>(null);
  const cancel = () => {
    if (timer.current !== null) clearTimeout(timer.current);
    timer.current = null;
  };
  useEffect(() => cancel, []);
  const enter = (event: PointerEvent) => {
    if (event.pointerType !== 'mouse') return;
    cancel();
    setOpen(true);
  };
  const leave = (event: PointerEvent) => {
    if (event.pointerType !== 'mouse') return;
    cancel();
    timer.current = setTimeout(() => setOpen(false), HOVER_CLOSE_MS);
  };
  return { open, armed, setOpen, enter, leave };
}

/**
 * Focus as a popover trigger gets it back on closing: to the button, unless the user interacted outside the
 * popover; a press on the button does not dismiss it (the button toggles it itself).
 */
function useReturnFocus(button: RefObject<HTMLButtonElement | null>) {
  const interacted = useRef(false);
  return {
    onInteractOutside: (event: Event) => {
      interacted.current = true;
      if (event.target instanceof Node && button.current?.contains(event.target)) event.preventDefault();
    },
    onCloseAutoFocus: () => {
      if (!interacted.current) button.current?.focus();
      interacted.current = false;
    },
  };
}

function DeliveryStatusInner({ message }: { message: AnyRecord }) {
  const view = useMemo(() => deliveryViewOf(message), [message]);
  const hover = useHoverOpen();
  const button = useRef<HTMLButtonElement>(null);
  const contentId = useId();
  const focus = useReturnFocus(button);
  if (!view) return null;
  const single = view.cards.length === 1 && view.cards[0].key === 'message';
  return (
    <>
      <button
        ref={button}
        type="button"
        className={cn('qz-msg-delivery__button', `qz-msg-delivery__button--${view.status}`)}
        aria-label={DELIVERY_TEXTS.button}
        aria-haspopup="dialog"
        aria-expanded={hover.open}
        aria-controls={hover.open ? contentId : undefined}
        data-state={hover.open ? 'open' : 'closed'}
        title={view.label}
        data-delivery-status={view.status}
        onClick={() => hover.setOpen((open) => !open)}
        onPointerEnter={hover.enter}
        onPointerLeave={hover.leave}
      >
        <DeliveryIcon status={view.status} />
      </button>
      {hover.armed ? (
        <Popover open={hover.open} onOpenChange={hover.setOpen}>
          <PopoverAnchor virtualRef={button} />
          <PopoverContent
            id={contentId}
            className="qz-msg-delivery"
            side="top"
            align="end"
            aria-label={DELIVERY_TEXTS.button}
            onPointerEnter={hover.enter}
            onPointerLeave={hover.leave}
            onOpenAutoFocus={(event) => event.preventDefault()}
            onInteractOutside={focus.onInteractOutside}
            onCloseAutoFocus={focus.onCloseAutoFocus}
          >
            {view.header ? (
              <div className={cn('qz-msg-delivery__header', `qz-msg-delivery__header--${view.status}`)}>
                <DeliveryIcon status={view.status} size={16} />
                {view.header}
              </div>
            ) : null}
            <ul className="qz-msg-delivery__list">
              {view.cards.map((card) => (
                <RecipientCard key={card.key} card={card} single={single} />
              ))}
            </ul>
          </PopoverContent>
        </Popover>
      ) : null}
    </>
  );
}

export const DeliveryStatus = memo(DeliveryStatusInner);
