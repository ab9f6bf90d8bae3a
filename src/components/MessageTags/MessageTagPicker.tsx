// The popover that adds tags to one message and takes them off. Placed once by the chat window, it opens on the
// requests of the tag picker channel (the message menu's "tags" action); with `messageId` and `anchor` given it
// is driven by its caller instead, who closes it through `onClose`.
import { Check } from 'lucide-react';
import { useId, useMemo, useRef, useState, useSyncExternalStore } from 'react';
import { Popover, PopoverAnchor, PopoverContent } from '../../tolvane/ui';
import { tagPickerChannel } from './tagPickerChannel';
import { TagPickerCurrent, TagPickerDetails, TagSuggestions } from './TagPickerParts';
import { TAG_TEXTS } from './texts';
import { useTagPickerForm } from './useTagPickerForm';

export interface MessageTagPickerProps {
  messageId?: number | string | null;
  anchor?: Element | null;
  onClose?: () => void;
}

/**
 * The anchor as floating-ui measures it: an anchor that left the page keeps its last place; its element is the
 * context whose scrolling containers are watched, so the popover follows the message when the timeline scrolls.
 */
function measurable(anchor: Element | null) {
  let last = DOMRect.fromRect({ x: 0, y: 0, width: 0, height: 0 });
  return {
    current: {
      contextElement: anchor ?? undefined,
      getBoundingClientRect: () => {
        if (anchor?.isConnected) last = anchor.getBoundingClientRect();
        return last;
      },
    },
  };
}

export function MessageTagPicker({ messageId, anchor = null, onClose }: MessageTagPickerProps) {
  const requested = useSyncExternalStore(tagPickerChannel.subscribe, tagPickerChannel.getValue);
  // Every request opens a fresh form, also a second one for the same message.
  const [serials] = useState(() => new WeakMap<object, number>());
  const serial = useRef(0);
  const driven = messageId !== undefined;
  const target = driven
    ? messageId === null
      ? null
      : { messageId, anchor }
    : requested
      ? { messageId: requested.messageId, anchor: requested.anchor }
      : null;
  const close = () => {
    if (driven) onClose?.();
    else tagPickerChannel.dismiss();
  };
  if (!target) return null;
  let key = `${target.messageId}`;
  if (!driven && requested) {
    if (!serials.has(requested)) serials.set(requested, ++serial.current);
    key += `:${serials.get(requested)}`;
  }
  return <TagPickerPopover key={key} messageId={target.messageId} anchor={target.anchor} onClose={close} />;
}

interface TagPickerPopoverProps {
  messageId: number | string;
  anchor: Element | null;
  onClose: () => void;
}

function TagPickerPopover({ messageId, anchor, onClose }: TagPickerPopoverProps) {
  const form = useTagPickerForm(messageId, onClose);
  const inputRef = useRef<HTMLInputElement>(null);
  const virtualRef = useMemo(() => measurable(anchor), [anchor]);
  const listId = useId();
  const { name, suggestions, saving, error } = form;

  return (
    <Popover open onOpenChange={(open) => (open ? undefined : onClose())}>
      <PopoverAnchor virtualRef={virtualRef} />
      <PopoverContent
        className="qz-tag-picker"
        side="bottom"
        align="start"
        data-message-tag-picker={messageId}
        onOpenAutoFocus={(event) => {
          event.preventDefault();
          inputRef.current?.focus();
        }}
      >
        <TagPickerCurrent form={form} />
        <form className="qz-tag-picker__form" onSubmit={(event) => void form.submit(event)}>
          <div className="qz-tag-picker__field">
            <input
              ref={inputRef}
              className="qz-ui-input qz-tag-picker__input"
              value={form.text}
              placeholder={TAG_TEXTS.inputPlaceholder}
              autoComplete="off"
              aria-autocomplete="list"
              aria-controls={suggestions.length ? listId : undefined}
              onChange={(event) => form.type(event.target.value)}
            />
            {name ? (
              <button
                type="submit"
                className="qz-tag-picker__save"
                title={TAG_TEXTS.save}
                aria-label={TAG_TEXTS.save}
                disabled={saving}
              >
                <Check size={16} strokeWidth={2.5} aria-hidden="true" />
              </button>
            ) : null}
          </div>
          <TagSuggestions id={listId} suggestions={suggestions} onPick={form.setText} inputRef={inputRef} />
          {name ? <TagPickerDetails form={form} /> : null}
          {error ? (
            <p className="qz-tag-error" role="alert">
              {error}
            </p>
          ) : null}
        </form>
      </PopoverContent>
    </Popover>
  );
}
