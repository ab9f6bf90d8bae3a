// The chips of one message's tags, under its bubble: pressing one filters the chat by it, pressing the active one
// clears the filter.
import { useOptionalMessageTags } from './MessageTagsContext';
import { MessageTagChip } from './MessageTagChip';

export interface MessageTagRowProps {
  messageId: number;
}

export function MessageTagRow({ messageId }: MessageTagRowProps) {
  const tags = useOptionalMessageTags();
  const list = tags?.getTagsForMessage(messageId) ?? [];
  if (!tags || list.length === 0) return null;
  const { activeTagId, setActiveTagId } = tags;
  return (
    <div className="qz-tag-row" data-message-tags={messageId}>
      {list.map((tag) => (
        <MessageTagChip
          key={tag.id}
          tag={tag}
          compact
          selected={tag.id === activeTagId}
          onClick={() => setActiveTagId(tag.id === activeTagId ? null : tag.id)}
        />
      ))}
    </div>
  );
}
