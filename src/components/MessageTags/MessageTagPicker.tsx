// The popover that adds tags to one message and takes them off. Placed once by the chat window, it opens on the
// requests of the tag picker channel (the message menu's "tags" action); with `messageId` and `anchor` given it
// is driven by its caller instead, who closes it through `onClose`.
import { Check } from 'lucide-react';
import { useEffect, useId, useMemo, useRef, useState, useSyncExternalStore, type FormEvent } from 'react';
import { normalizeTagName, type TagRecord, type TagScope } from '../../api/messageTags';
import { Checkbox, Popover, PopoverAnchor, PopoverContent } from '../../tolvane/ui';
import { MessageTagChip } from './MessageTagChip';
import { useMessageTags } from './MessageTagsContext';
import { TagColorChoice } from './TagColorChoice';
import { isNamedColor, tagDisplayName } from './tagLook';
import { tagPickerChannel } from './tagPickerChannel';
import { TAG_TEXTS } from './texts';

const SUGGESTION_LIMIT = 200;
const DEFAULT_COLOR = 'blue';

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
  const tags = useMessageTags();
  const [text, setText] = useState('');
  const [shared, setShared] = useState(false);
  const [color, setColor] = useState(DEFAULT_COLOR);
  const [saving, setSaving] = useState(false);
  const [error, setError] = useState('');
  const inputRef = useRef<HTMLInputElement>(null);
  const virtualRef = useMemo(() => measurable(anchor), [anchor]);
  const listId = useId();
  const { ensureMessageTagsLoaded } = tags;

  // "No tags yet" only once the message's tags are known.
  const [loaded, setLoaded] = useState(false);
  useEffect(() => {
    let live = true;
    ensureMessageTagsLoaded(messageId)
      .catch((failure: unknown) => console.error(failure))
      .finally(() => {
        if (live) setLoaded(true);
      });
    return () => {
      live = false;
    };
  }, [ensureMessageTagsLoaded, messageId]);

  const scope: TagScope = shared ? 'session_shared' : 'private';
  const name = normalizeTagName(text);
  const onMessage = tags.getTagsForMessage(messageId);
  const ofScope = useMemo(() => tags.allTags.filter((tag) => tag.scope === scope), [tags.allTags, scope]);
  const existing = useMemo(
    () => (name ? ofScope.find((tag) => tagDisplayName(tag).toLowerCase() === name.toLowerCase()) : undefined),
    [ofScope, name],
  );
  const suggestions = useMemo(() => {
    const query = name.toLowerCase();
    return ofScope
      .slice(0, SUGGESTION_LIMIT)
      .filter((tag) => !query || tagDisplayName(tag).toLowerCase().includes(query))
      .filter((tag) => tag !== existing);
  }, [ofScope, name, existing]);

  const existingId = existing?.id;
  const existingColor = existing?.color;
  useEffect(() => {
    if (existingId !== undefined && isNamedColor(existingColor)) setColor(existingColor);
  }, [existingId, existingColor]);

  async function submit(event?: FormEvent) {
    event?.preventDefault();
    if (!name || saving) return;
    setSaving(true);
    setError('');
    try {
      if (existing) await tags.attachExistingTag(messageId, existing.id);
      else await tags.upsertAndAttachTag({ messageId, scope, name, color });
      onClose();
    } catch (failure) {
      console.error(failure);
      setError(failure instanceof Error ? failure.message : String(failure));
      setSaving(false);
    }
  }

  const remove = (tag: TagRecord) => {
    setError('');
    tags.detachTag(messageId, tag.id).catch((failure: unknown) => {
      console.error(failure);
      setError(failure instanceof Error ? failure.message : String(failure));
    });
  };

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
        <div className="qz-tag-picker__current">
          {onMessage.length ? (
            onMessage.map((tag) => <MessageTagChip key={tag.id} tag={tag} onRemove={remove} />)
          ) : loaded ? (
            <span className="qz-tag-picker__empty">{TAG_TEXTS.noTags}</span>
          ) : null}
        </div>
        <form className="qz-tag-picker__form" onSubmit={(event) => void submit(event)}>
          <div className="qz-tag-picker__field">
            <input
              ref={inputRef}
              className="qz-ui-input qz-tag-picker__input"
              value={text}
              placeholder={TAG_TEXTS.inputPlaceholder}
              autoComplete="off"
              aria-autocomplete="list"
              aria-controls={suggestions.length ? listId : undefined}
              onChange={(event) => {
                setText(event.target.value);
                setError('');
              }}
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
          {suggestions.length ? (
            <div className="qz-tag-picker__suggestions" id={listId} role="listbox">
              {suggestions.map((tag) => (
                <button
                  key={tag.id}
                  type="button"
                  role="option"
                  aria-selected={false}
                  className="qz-tag-picker__suggestion"
                  onClick={() => {
                    setText(tagDisplayName(tag));
                    inputRef.current?.focus();
                  }}
                >
                  <MessageTagChip tag={tag} compact />
                </button>
              ))}
            </div>
          ) : null}
          {name ? (
            <div className="qz-tag-picker__details">
              {existing ? (
                <p className="qz-tag-picker__note">
                  {TAG_TEXTS.existingNote} <b>#{tagDisplayName(existing)}</b>
                </p>
              ) : null}
              <div className="qz-tag-picker__label">{TAG_TEXTS.color}</div>
              <TagColorChoice value={color} onChange={setColor} disabled={saving} />
              <Checkbox
                checked={shared}
                onCheckedChange={(checked) => setShared(checked)}
                label={TAG_TEXTS.sharedCheckbox}
                disabled={saving}
              />
            </div>
          ) : null}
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
