// The tag popover's form on one message: the typed name, the scope and colour of a new tag, the tags of the scope
// that match (and the one with that very name, whose colour is taken), saving, removing and the error.
import { useEffect, useMemo, useState, type FormEvent } from 'react';
import { failureText } from '../../lib/failure';
import { normalizeTagName, type TagRecord, type TagScope } from '../../api/messageTags';
import { useMessageTags } from './MessageTagsContext';
import { isNamedColor, tagDisplayName } from './tagLook';

const SUGGESTION_LIMIT = 200;
const DEFAULT_COLOR = 'blue';

export function useTagPickerForm(messageId: number | string, onClose: () => void) {
  const tags = useMessageTags();
  const [text, setText] = useState('');
  const [shared, setShared] = useState(false);
  const [color, setColor] = useState(DEFAULT_COLOR);
  const [saving, setSaving] = useState(false);
  const [error, setError] = useState('');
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
      setError(failureText(failure));
      setSaving(false);
    }
  }

  const remove = (tag: TagRecord) => {
    setError('');
    tags.detachTag(messageId, tag.id).catch((failure: unknown) => {
      console.error(failure);
      setError(failureText(failure));
    });
  };

  /** Typing a name clears the last error. */
  const type = (value: string) => {
    setText(value);
    setError('');
  };

  return {
    text,
    setText,
    type,
    shared,
    setShared,
    color,
    setColor,
    saving,
    error,
    loaded,
    name,
    onMessage,
    existing,
    suggestions,
    submit,
    remove,
  };
}

export type TagPickerForm = ReturnType<typeof useTagPickerForm>;
