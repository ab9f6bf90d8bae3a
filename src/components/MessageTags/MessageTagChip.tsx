// One tag as "#name" in its colours: a pill with a border (a ring when selected), or, compact, underlined
// coloured text. With a click handler it is a button; with a remove handler it carries a "×".
import type { MouseEvent } from 'react';
import type { TagRecord } from '../../api/messageTags';
import { cn } from '../../tolvane/ui/cn';
import { scopeLabel, tagDisplayName, tagStyle } from './tagLook';
import { TAG_TEXTS } from './texts';
import './MessageTags.css';

export interface MessageTagChipProps {
  tag: TagRecord;
  selected?: boolean;
  compact?: boolean;
  onClick?: (tag: TagRecord, event: MouseEvent<HTMLButtonElement>) => void;
  onRemove?: (tag: TagRecord) => void;
  disabled?: boolean;
  className?: string;
}

export function MessageTagChip({
  tag,
  selected,
  compact,
  onClick,
  onRemove,
  disabled,
  className,
}: MessageTagChipProps) {
  const name = tagDisplayName(tag);
  const label = TAG_TEXTS.chipLabel(name);
  const title = scopeLabel(tag.scope);
  const body = (
    <>
      <span className="qz-tag-chip__hash" aria-hidden="true">
        #
      </span>
      <span className="qz-tag-chip__name">{name}</span>
    </>
  );
  return (
    <span
      className={cn('qz-tag-chip', compact ? 'qz-tag-chip--compact' : 'qz-tag-chip--pill', className)}
      data-selected={selected ? 'true' : undefined}
      data-tag-id={tag.id}
      style={tagStyle(tag.color)}
    >
      {onClick ? (
        <button
          type="button"
          className="qz-tag-chip__main"
          aria-label={label}
          aria-pressed={selected ? true : false}
          title={title}
          disabled={disabled}
          onClick={(event) => onClick(tag, event)}
        >
          {body}
        </button>
      ) : (
        <span className="qz-tag-chip__main" aria-label={label} title={title} role="img">
          {body}
        </span>
      )}
      {onRemove ? (
        <button
          type="button"
          className="qz-tag-chip__remove"
          aria-label={TAG_TEXTS.removeLabel}
          title={TAG_TEXTS.removeTitle}
          disabled={disabled}
          onClick={() => onRemove(tag)}
        >
          ×
        </button>
      ) : null}
    </span>
  );
}
