// The tag button of the chat header: a hashtag (or the active filter tag with its count) that opens the chat's
// tags to filter the timeline by one, and, in edit mode, to rename, recolour and delete them.
import { Hash, Pencil, Search, X } from 'lucide-react';
import { useMemo, useState } from 'react';
import { compareTagsByDisplayName, normalizeTagName, type TagRecord } from '../../api/messageTags';
import { failureText } from '../../lib/failure';
import { cn, Popover, PopoverContent, PopoverTrigger } from '../../tolvane/ui';
import { MessageTagChip } from './MessageTagChip';
import { useOptionalMessageTags, type MessageTagsValue } from './MessageTagsContext';
import { TagColorChoice } from './TagColorChoice';
import { isNamedColor, scopeLabel, tagDisplayName, tagStyle } from './tagLook';
import { TAG_TEXTS } from './texts';

const SEARCH_FROM = 5;

type SortOrder = 'usage' | 'name';

export function sortTagsForList(tags: readonly TagRecord[], order: SortOrder, usage: (id: number) => number) {
  const byName = compareTagsByDisplayName;
  return [...tags].sort(order === 'name' ? byName : (a, b) => usage(b.id) - usage(a.id) || byName(a, b));
}

export function MessageTagsButton({ className }: { className?: string }) {
  const tags = useOptionalMessageTags();
  const [open, setOpen] = useState(false);
  if (!tags) return null;
  const active = tags.activeTagId === null ? undefined : tags.allTags.find((tag) => tag.id === tags.activeTagId);
  if (!tags.allTags.length && tags.activeTagId === null) return null;
  const activeName = active ? tagDisplayName(active) : '';
  return (
    <Popover open={open} onOpenChange={setOpen}>
      <PopoverTrigger asChild>
        {tags.activeTagId !== null ? (
          <button
            type="button"
            className={cn('qz-tags-button qz-tags-button--filter', className)}
            aria-label={TAG_TEXTS.filterButtonLabel(activeName)}
            title={TAG_TEXTS.filterButtonTitle(activeName)}
            style={tagStyle(active?.color)}
          >
            <span className="qz-tags-button__name">#{activeName}</span>
            <span className="qz-tags-button__count">{tags.getTagUsageCount(tags.activeTagId)}</span>
          </button>
        ) : (
          <button
            type="button"
            className={cn('qz-tags-button', className)}
            aria-label={TAG_TEXTS.buttonLabel}
            title={TAG_TEXTS.buttonTitle}
          >
            <Hash size={18} strokeWidth={2} aria-hidden="true" />
          </button>
        )}
      </PopoverTrigger>
      {open ? <TagsPanel tags={tags} onClose={() => setOpen(false)} /> : null}
    </Popover>
  );
}

function TagsPanel({ tags, onClose }: { tags: MessageTagsValue; onClose: () => void }) {
  const [editing, setEditing] = useState(false);
  const [query, setQuery] = useState('');
  const [order, setOrder] = useState<SortOrder>('usage');
  const [openEditor, setOpenEditor] = useState<number | null>(null);
  const { allTags, isLoadingList, activeTagId, getTagUsageCount } = tags;
  const searchable = allTags.length >= SEARCH_FROM && !isLoadingList;

  const shown = useMemo(() => {
    const needle = normalizeTagName(query).toLowerCase();
    const found =
      searchable && needle
        ? allTags.filter((tag) => normalizeTagName(tagDisplayName(tag)).toLowerCase().includes(needle))
        : allTags;
    return sortTagsForList(found, order, getTagUsageCount);
  }, [allTags, query, order, searchable, getTagUsageCount]);

  return (
    <PopoverContent className="qz-tags-panel" align="end" side="bottom" aria-label={TAG_TEXTS.head}>
      <div className="qz-tags-panel__head">
        <span className="qz-tags-panel__title">{TAG_TEXTS.head}</span>
        <div className="qz-tags-panel__actions">
          {activeTagId !== null && !editing ? (
            <button
              type="button"
              className="qz-tags-panel__link"
              onClick={() => {
                tags.setActiveTagId(null);
                onClose();
              }}
            >
              {TAG_TEXTS.reset}
            </button>
          ) : null}
          {allTags.length || isLoadingList ? (
            <button
              type="button"
              className={cn('qz-tags-panel__link', editing && 'qz-tags-panel__link--strong')}
              disabled={isLoadingList}
              aria-pressed={editing}
              onClick={() => {
                setEditing(!editing);
                setOpenEditor(null);
              }}
            >
              {editing ? TAG_TEXTS.done : TAG_TEXTS.edit}
            </button>
          ) : null}
        </div>
      </div>
      {searchable ? (
        <div className="qz-tags-panel__tools">
          <label className="qz-tags-panel__search">
            <Search size={15} aria-hidden="true" />
            <input
              value={query}
              placeholder={TAG_TEXTS.search}
              aria-label={TAG_TEXTS.search}
              onChange={(event) => setQuery(event.target.value)}
            />
            {query ? (
              <button
                type="button"
                className="qz-tags-panel__clear"
                title={TAG_TEXTS.clear}
                aria-label={TAG_TEXTS.clear}
                onClick={() => setQuery('')}
              >
                <X size={14} aria-hidden="true" />
              </button>
            ) : null}
          </label>
          <div className="qz-tags-panel__sort" role="group">
            <button
              type="button"
              aria-pressed={order === 'usage'}
              aria-label={TAG_TEXTS.sortUsageLabel}
              title={TAG_TEXTS.sortUsageTitle}
              onClick={() => setOrder('usage')}
            >
              {TAG_TEXTS.sortUsage}
            </button>
            <button
              type="button"
              aria-pressed={order === 'name'}
              aria-label={TAG_TEXTS.sortNameLabel}
              title={TAG_TEXTS.sortNameTitle}
              onClick={() => setOrder('name')}
            >
              {TAG_TEXTS.sortName}
            </button>
          </div>
        </div>
      ) : null}
      <div className="qz-tags-panel__list">
        {isLoadingList ? (
          <p className="qz-tags-panel__empty">{TAG_TEXTS.loading}</p>
        ) : shown.length === 0 ? (
          <p className="qz-tags-panel__empty">{TAG_TEXTS.nothingFound}</p>
        ) : editing ? (
          shown.map((tag) => (
            <TagEditorRow
              key={tag.id}
              tag={tag}
              tags={tags}
              expanded={openEditor === tag.id}
              onToggle={() => setOpenEditor(openEditor === tag.id ? null : tag.id)}
            />
          ))
        ) : (
          shown.map((tag) => (
            <button
              key={tag.id}
              type="button"
              className="qz-tags-panel__row"
              data-selected={tag.id === activeTagId ? 'true' : undefined}
              aria-label={TAG_TEXTS.filterByTag(tagDisplayName(tag))}
              aria-pressed={tag.id === activeTagId}
              title={scopeLabel(tag.scope)}
              onClick={() => {
                tags.setActiveTagId(tag.id === activeTagId ? null : tag.id);
                onClose();
              }}
            >
              <MessageTagChip tag={tag} selected={tag.id === activeTagId} />
              <span className="qz-tags-panel__scope">{scopeLabel(tag.scope)}</span>
              <span className="qz-tags-panel__count">{getTagUsageCount(tag.id)}</span>
            </button>
          ))
        )}
      </div>
    </PopoverContent>
  );
}

interface TagEditorRowProps {
  tag: TagRecord;
  tags: MessageTagsValue;
  expanded: boolean;
  onToggle: () => void;
}

function TagEditorRow({ tag, tags, expanded, onToggle }: TagEditorRowProps) {
  const name = tagDisplayName(tag);
  return (
    <div
      className="qz-tags-editor"
      role="group"
      aria-label={TAG_TEXTS.editRow(name)}
      data-expanded={expanded ? 'true' : undefined}
    >
      <div className="qz-tags-editor__line">
        <MessageTagChip tag={tag} />
        <span className="qz-tags-panel__scope">{scopeLabel(tag.scope)}</span>
        <span className="qz-tags-panel__count">{tags.getTagUsageCount(tag.id)}</span>
        <button
          type="button"
          className="qz-tags-editor__open"
          aria-label={TAG_TEXTS.openEditor}
          title={TAG_TEXTS.openEditorTitle}
          aria-expanded={expanded}
          onClick={onToggle}
        >
          <Pencil size={14} aria-hidden="true" />
        </button>
      </div>
      {expanded ? <TagEditor tag={tag} tags={tags} /> : null}
    </div>
  );
}

function TagEditor({ tag, tags }: { tag: TagRecord; tags: MessageTagsValue }) {
  const keptTitle = tag.title ?? '';
  const keptColor = isNamedColor(tag.color) ? tag.color : '';
  const [title, setTitle] = useState(keptTitle);
  const [color, setColor] = useState(keptColor);
  const [saving, setSaving] = useState(false);
  const [asking, setAsking] = useState(false);
  const [deleting, setDeleting] = useState(false);
  const [error, setError] = useState('');
  const changed = title !== keptTitle || color !== keptColor;
  const busy = saving || deleting;
  const shownAs = normalizeTagName(title) || normalizeTagName(tag.name);

  async function save() {
    setSaving(true);
    setError('');
    try {
      await tags.updateTag({ tagId: tag.id, title, color: color || undefined });
    } catch (failure) {
      setError(failureText(failure));
    } finally {
      setSaving(false);
    }
  }

  async function remove() {
    setDeleting(true);
    setError('');
    const done = await tags.deleteTag(tag.id);
    if (!done) {
      setDeleting(false);
      setError(TAG_TEXTS.deleteFailed);
    }
  }

  return (
    <div className="qz-tags-editor__body">
      <label className="qz-tags-editor__label" htmlFor={`qz-tag-title-${tag.id}`}>
        {TAG_TEXTS.title}
      </label>
      <input
        id={`qz-tag-title-${tag.id}`}
        className="qz-ui-input qz-tags-editor__input"
        value={title}
        placeholder={TAG_TEXTS.titlePlaceholder}
        disabled={busy}
        onChange={(event) => setTitle(event.target.value)}
      />
      <p className="qz-tags-editor__hint">
        {TAG_TEXTS.shownAs} <b>#{shownAs}</b>
      </p>
      <div className="qz-tags-editor__label">{TAG_TEXTS.color}</div>
      <TagColorChoice value={color || 'blue'} onChange={setColor} disabled={busy} />
      {error ? (
        <p className="qz-tag-error" role="alert">
          {error}
        </p>
      ) : null}
      <div className="qz-tags-editor__foot">
        <span className="qz-tags-editor__id">{TAG_TEXTS.id(tag.id)}</span>
        {asking ? (
          <span className="qz-tags-editor__confirm">
            <button type="button" className="qz-tags-editor__btn" disabled={deleting} onClick={() => setAsking(false)}>
              {TAG_TEXTS.cancel}
            </button>
            <button
              type="button"
              className="qz-tags-editor__btn qz-tags-editor__btn--danger"
              aria-label={TAG_TEXTS.confirmDeleteLabel}
              disabled={deleting}
              onClick={() => void remove()}
            >
              {deleting ? TAG_TEXTS.deleting : TAG_TEXTS.delete}
            </button>
          </span>
        ) : (
          <span className="qz-tags-editor__confirm">
            <button
              type="button"
              className="qz-tags-editor__btn qz-tags-editor__btn--quiet-danger"
              disabled={busy}
              onClick={() => setAsking(true)}
            >
              {TAG_TEXTS.deleteAsk}
            </button>
            <button
              type="button"
              className="qz-tags-editor__btn qz-tags-editor__btn--primary"
              aria-label={TAG_TEXTS.saveChangesLabel}
              disabled={!changed || busy}
              onClick={() => void save()}
            >
              {saving ? TAG_TEXTS.saving : TAG_TEXTS.save}
            </button>
          </span>
        )}
      </div>
    </div>
  );
}
