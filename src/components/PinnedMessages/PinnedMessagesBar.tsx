// The pinned-messages bar under the chat header: the pin nearest to what the reader sees, a click jumps to it and
// moves on to the next older one; with several pins a counter opens their list; users with the right unpin.
import { ListOrdered } from 'lucide-react';
import { useId, useRef, useState } from 'react';
import type { PinnedMessage } from '../../api/decoders/pinnedMessages';
import { Popover, PopoverAnchor, PopoverContent, PopoverTrigger } from '../../tolvane/ui';
import { PinLines, PinRail, PinThumb, UnpinButton } from './PinParts';
import { pinKey, samePin, type PinsState } from './pinsModel';
import { PinsList } from './PinsList';
import { PINS_TEXTS as T } from './pinsTexts';
import { usePinActions } from './usePinActions';
import { usePinsState, type MergeRequest } from './usePinsState';
import { useShownPin } from './useShownPin';
import './pinnedMessages.css';

export interface PinnedMessagesBarProps {
  sessionId: string;
}

export function PinnedMessagesBar({ sessionId }: PinnedMessagesBarProps) {
  if (!sessionId) return null;
  // A chat of its own starts from nothing: no shown pin, no pending jump, the list closed.
  return <ChatPinsBar key={sessionId} sessionId={sessionId} />;
}

function ChatPinsBar({ sessionId }: { sessionId: string }) {
  const mergedRef = useRef<(state: PinsState, request: MergeRequest) => void>(() => undefined);
  const { state, reload, merge } = usePinsState(sessionId, (next, request) => mergedRef.current(next, request));
  const { shown, goTo, afterMerge } = useShownPin(state.items);
  mergedRef.current = afterMerge;
  const actions = usePinActions(sessionId, merge, reload);
  const [listOpen, setListOpen] = useState(false);
  const listTitleId = useId();

  if (!shown || state.count === 0 || !state.items.length) return null;
  const index = state.items.findIndex((pin) => samePin(pin, shown));
  const several = state.count > 1;
  const go = (pin?: PinnedMessage) => {
    setListOpen(false);
    goTo(pin);
  };

  return (
    <Popover open={listOpen && several} onOpenChange={setListOpen}>
      <PopoverAnchor asChild>
        <div
          className="qz-pins-bar"
          role="region"
          aria-label={T.bar}
          data-qzchat-pins-bar="true"
          data-shown-message-id={shown.messageId}
          data-pins-count={state.count}
        >
          <button type="button" className="qz-pins-bar__main" title={T.goTo} onClick={() => go()}>
            <PinRail count={state.items.length} shownIndex={index} />
            <PinThumb pin={shown} />
            <PinLines pin={shown} />
          </button>
          {several ? (
            <PopoverTrigger asChild>
              <button
                type="button"
                className="qz-pins-bar__count"
                aria-label={`${T.showAll}: ${state.count}`}
                title={T.showAll}
              >
                <ListOrdered size={15} aria-hidden="true" />
                <span>{state.count}</span>
              </button>
            </PopoverTrigger>
          ) : null}
          {actions.canUnpin ? (
            <UnpinButton pin={shown} busy={actions.busy === pinKey(shown)} onUnpin={(pin) => void actions.unpin(pin)} />
          ) : null}
        </div>
      </PopoverAnchor>
      <PopoverContent
        className="qz-pins-popover"
        side="bottom"
        align="end"
        sideOffset={6}
        aria-labelledby={listTitleId}
      >
        <PinsList
          titleId={listTitleId}
          pins={state.items}
          shown={shown}
          canUnpin={actions.canUnpin}
          busy={actions.busy}
          onGo={go}
          onUnpin={(pin) => void actions.unpin(pin)}
          onUnpinAll={() => void actions.unpinAll()}
        />
      </PopoverContent>
    </Popover>
  );
}
