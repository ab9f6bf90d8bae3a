// The tags of a row that the applied tag filter names.
import { rowTagTitleOf } from '../../../api/decoders/chat';
import type { AnyRecord } from '../../../api/records';
import { stringOrNumberText } from '../../../lib/values';

export function RowTags({ tags }: { tags: AnyRecord[] }) {
  if (!tags.length) return null;
  return (
    <span className="qz-chat-row__tags">
      {tags.map((tag) => (
        <span key={String(tag.id)} className="qz-chat-row__tag" title={rowTagTitleOf(tag)}>
          <span className="qz-chat-row__tag-dot" style={{ background: stringOrNumberText(tag.color) || undefined }} />
          {stringOrNumberText(tag.name)}
        </span>
      ))}
    </span>
  );
}
