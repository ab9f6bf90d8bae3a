// The top line of a row: the group mark, the name with its colour marker, the unpin button and the date. The unpin
// button is a pointer shortcut hidden from assistive technology: the row is a button itself and may hold no control;
// the row menu unpins from the keyboard.
import { Pin, Users } from 'lucide-react';
import { LIST_VIEW_TEXTS as T } from './texts';

export interface RowTopProps {
  group: boolean;
  name: string;
  marker: { label: string; color: string } | null;
  /** A pinned row (not the self chat) shows the unpin button. */
  unpinnable: boolean;
  date: string;
  onUnpin: () => void;
}

export function RowTop({ group, name, marker, unpinnable, date, onUnpin }: RowTopProps) {
  return (
    <span className="qz-chat-row__top">
      {group ? <Users className="qz-chat-row__kind" size={14} aria-label={T.groupChat} role="img" /> : null}
      <span className="qz-chat-row__name">{name}</span>
      {marker ? (
        <span
          className="qz-chat-row__name-marker"
          style={{ background: marker.color }}
          title={`${T.markerTitle}${marker.label}`}
        />
      ) : null}
      {unpinnable ? (
        <span
          className="qz-chat-row__pin"
          aria-hidden="true"
          title={T.unpinTitle}
          onClick={(event) => {
            event.stopPropagation();
            onUnpin();
          }}
        >
          <Pin size={12} />
        </span>
      ) : null}
      <span className="qz-chat-row__date">{date}</span>
    </span>
  );
}
