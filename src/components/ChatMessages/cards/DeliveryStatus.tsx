// The delivery status at the corner of an outgoing bubble: an icon button whose popover (on hover, or on press
// for the keyboard and touch) lists the recipients, their channel, status and error.
import { Check, CheckCheck, CircleAlert, Clock } from 'lucide-react';
import { memo, useEffect, useMemo, useRef, useState, type PointerEvent } from 'react';
import type { AnyRecord } from '../../../api/records';
import { cn } from '../../../tolvane/ui/cn';
import { Popover, PopoverContent, PopoverTrigger } from '../../../tolvane/ui/popover';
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

/** Open while the pointer is over the button or the popover; a press toggles it. */
function useHoverOpen() {
  const [open, setOpen] = useState(false);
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
  return { open, setOpen, enter, leave };
}

function DeliveryStatusInner({ message }: { message: AnyRecord }) {
  const view = useMemo(() => deliveryViewOf(message), [message]);
  const hover = useHoverOpen();
  if (!view) return null;
  const single = view.cards.length === 1 && view.cards[0].key === 'message';
  return (
    <Popover open={hover.open} onOpenChange={hover.setOpen}>
      <PopoverTrigger asChild>
        <button
          type="button"
          className={cn('qz-msg-delivery__button', `qz-msg-delivery__button--${view.status}`)}
          aria-label={DELIVERY_TEXTS.button}
          title={view.label}
          data-delivery-status={view.status}
          onPointerEnter={hover.enter}
          onPointerLeave={hover.leave}
        >
          <DeliveryIcon status={view.status} />
        </button>
      </PopoverTrigger>
      <PopoverContent
        className="qz-msg-delivery"
        side="top"
        align="end"
        aria-label={DELIVERY_TEXTS.button}
        onPointerEnter={hover.enter}
        onPointerLeave={hover.leave}
        onOpenAutoFocus={(event) => event.preventDefault()}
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
  );
}

export const DeliveryStatus = memo(DeliveryStatusInner);
