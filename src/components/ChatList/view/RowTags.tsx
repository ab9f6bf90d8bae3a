// The tags of a row that the applied tag filter names.
import type { AnyRecord } from '../../../api/records';
import { tagTitleOf, text } from './rowFields';

export function RowTags({ tags }: { tags: AnyRecord[] }) {
  if (!tags.length) return null;
  return (
    <span className="qz-chat-row__tags">
      {tags.map((tag) => (
        <span key={String(tag.id)} className="qz-chat-row__tag" title={tagTitleOf(tag)}>
          <span className="qz-chat-row__tag-dot" style={{ background: text(tag.color) || undefined }} />
          {text(tag.name)}
        </span>
      ))}
    </span>
  );
}
