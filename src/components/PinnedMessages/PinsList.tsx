// The list of every pin of the chat (the bar's popover): each pin jumps to its message; users with the right unpin
// one or all of them.
import { Loader2 } from 'lucide-react';
import type { KeyboardEvent } from 'react';
import type { PinnedMessage } from '../../api/decoders/pinnedMessages';
import { cn } from '../../tolvane/ui';
import { PinLines, PinThumb, UnpinButton } from './PinParts';
import { pinKey, samePin } from './pinsModel';
import { PINS_TEXTS as T } from './pinsTexts';
import { ALL_PINS } from './usePinActions';

export interface PinsListProps {
  /** The heading's id, which names the list's popover. */
  titleId?: string;
  pins: readonly PinnedMessage[];
  shown: PinnedMessage | null;
  canUnpin: boolean;
  busy: string | null;
  onGo: (pin: PinnedMessage) => void;
  onUnpin: (pin: PinnedMessage) => void;
  onUnpinAll: () => void;
}

/** The list is one tab stop: Up, Down, Home and End move between the pins, Right and Left to a pin's unpin. */
function onListKeys(event: KeyboardEvent<HTMLUListElement>) {
  const target = event.target as HTMLElement;
  const rows = Array.from(event.currentTarget.querySelectorAll<HTMLElement>('.qz-pins-list__go'));
  const row = target.closest('li');
  const at = rows.findIndex((button) => button.closest('li') === row);
  if (at < 0) return;
  let next: HTMLElement | null | undefined = null;
  if (event.key === 'ArrowDown') next = rows[(at + 1) % rows.length];
  else if (event.key === 'ArrowUp') next = rows[(at - 1 + rows.length) % rows.length];
  else if (event.key === 'Home') next = rows[0];
  else if (event.key === 'End') next = rows[rows.length - 1];
  else if (event.key === 'ArrowRight') next = row?.querySelector<HTMLElement>('.qz-pins-bar__icon:not(:disabled)');
  else if (event.key === 'ArrowLeft') next = rows[at];
  if (!next) return;
  event.preventDefault();
  next.focus();
}

export function PinsList({ titleId, pins, shown, canUnpin, busy, onGo, onUnpin, onUnpinAll }: PinsListProps) {
  return (
    <div className="qz-pins-list" data-qzchat-pins-list="true">
      <div className="qz-pins-list__head">
        <h3 id={titleId} className="qz-pins-list__title">
          {T.listTitle}
        </h3>
        {canUnpin && pins.length ? (
          <button
            type="button"
            className="qz-pins-list__all"
            disabled={busy !== null}
            aria-busy={busy === ALL_PINS || undefined}
            onClick={onUnpinAll}
          >
            {busy === ALL_PINS ? <Loader2 className="qz-pins-spin" size={14} aria-hidden="true" /> : null}
            {busy === ALL_PINS ? T.unpinningAll : T.unpinAll}
          </button>
        ) : null}
      </div>
      {pins.length ? (
        // eslint-disable-next-line jsx-a11y/no-noninteractive-element-interactions
        <ul className="qz-pins-list__items" onKeyDown={onListKeys}>
          {pins.map((pin, index) => {
            const current = shown !== null && samePin(pin, shown);
            const tabStop = current || (shown === null && index === 0);
            return (
              <li key={pinKey(pin)} className={cn('qz-pins-list__item', current && 'qz-pins-list__item--current')}>
                <button
                  type="button"
                  className="qz-pins-list__go"
                  aria-current={current ? 'true' : undefined}
                  tabIndex={tabStop ? 0 : -1}
                  data-message-id={pin.messageId}
                  onClick={() => onGo(pin)}
                >
                  <PinThumb pin={pin} />
                  <PinLines pin={pin} />
                </button>
                {canUnpin ? (
                  <UnpinButton
                    pin={pin}
                    busy={busy === pinKey(pin)}
                    disabled={busy !== null}
                    tabIndex={-1}
                    onUnpin={onUnpin}
                  />
                ) : null}
              </li>
            );
          })}
        </ul>
      ) : (
        <p className="qz-pins-list__empty">{T.none}</p>
      )}
    </div>
  );
}
