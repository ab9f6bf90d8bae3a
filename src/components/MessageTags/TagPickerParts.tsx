// Parts of the tag popover: the message's tags (each removable), the matching tags to pick a name from, and the
// details of the tag about to be attached (the existing one it names, colour and scope).
import type { RefObject } from 'react';
import type { TagRecord } from '../../api/messageTags';
import { Checkbox } from '../../tolvane/ui';
import { MessageTagChip } from './MessageTagChip';
import { TagColorChoice } from './TagColorChoice';
import { tagDisplayName } from './tagLook';
import { TAG_TEXTS } from './texts';
import type { TagPickerForm } from './useTagPickerForm';

export function TagPickerCurrent({ form }: { form: TagPickerForm }) {
  return (
    <div className="qz-tag-picker__current">
      {form.onMessage.length ? (
        form.onMessage.map((tag) => <MessageTagChip key={tag.id} tag={tag} onRemove={form.remove} />)
      ) : form.loaded ? (
        <span className="qz-tag-picker__empty">{TAG_TEXTS.noTags}</span>
      ) : null}
    </div>
  );
}

interface TagSuggestionsProps {
  id: string;
  suggestions: readonly TagRecord[];
  onPick: (name: string) => void;
  inputRef: RefObject<HTMLInputElement | null>;
}

export function TagSuggestions({ id, suggestions, onPick, inputRef }: TagSuggestionsProps) {
  if (!suggestions.length) return null;
  return (
    <div className="qz-tag-picker__suggestions" id={id} role="listbox">
      {suggestions.map((tag) => (
        <button
          key={tag.id}
          type="button"
          role="option"
          aria-selected={false}
          className="qz-tag-picker__suggestion"
          onClick={() => {
            onPick(tagDisplayName(tag));
            inputRef.current?.focus();
          }}
        >
          <MessageTagChip tag={tag} compact />
        </button>
      ))}
    </div>
  );
}

export function TagPickerDetails({ form }: { form: TagPickerForm }) {
  const { existing, color, setColor, shared, setShared, saving } = form;
  return (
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
  );
}
