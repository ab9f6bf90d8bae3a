// One task as a card: name, cut text, deadline, tag count, the first files and tags.
import { Calendar, Tag } from 'lucide-react';
import type { TaskRecord } from '../../api/decoders/taskBoard';
import { TASK_BOARD_TEXTS as T } from './taskBoardTexts';
import { formatDeadline, normalizeTaskDate, splitLocalDateTime } from './taskDates';
import { FileThumb, openTaskFile } from './TaskFiles';

const TEXT_LIMIT = 140;

export function TaskCard({ task, onOpen }: { task: TaskRecord; onOpen: (anchor: DOMRect) => void }) {
  const name = task.name.trim() || T.task;
  const body = task.text.trim();
  const text = body.length > TEXT_LIMIT ? `${body.slice(0, TEXT_LIMIT)}…` : body;
  const deadline = normalizeTaskDate(task.end_date);
  const files = task.files.slice(0, 4);
  const tags = task.tags.slice(0, 8);
  const open = (element: HTMLElement) => onOpen(element.getBoundingClientRect());
  return (
    <div
      className="qz-task-card"
      role="button"
      tabIndex={0}
      onClick={(event) => open(event.currentTarget)}
      onKeyDown={(event) => {
        if (event.target !== event.currentTarget) return;
        if (event.key === 'Enter' || event.key === ' ') {
          event.preventDefault();
          open(event.currentTarget);
        }
      }}
    >
      <span className="qz-task-card__name">{name}</span>
      {text ? <span className="qz-task-card__text">{text}</span> : null}
      {splitLocalDateTime(deadline).date || task.tags.length ? (
        <span className="qz-task-card__meta">
          {splitLocalDateTime(deadline).date ? (
            <span>
              <Calendar size={12} aria-hidden="true" /> {formatDeadline(deadline)}
            </span>
          ) : null}
          {task.tags.length ? (
            <span>
              <Tag size={12} aria-hidden="true" /> {task.tags.length}
            </span>
          ) : null}
        </span>
      ) : null}
      {files.length ? (
        <span className="qz-task-strip">
          {files.map((file, index) => (
            <button
              key={`${file.url}-${index}`}
              type="button"
              className="qz-task-thumb qz-task-thumb--card"
              aria-label={file.alt_text || file.name || T.fileN(index + 1)}
              onClick={(event) => {
                event.stopPropagation();
                openTaskFile(file);
              }}
            >
              <FileThumb file={file} index={index} size={48} />
            </button>
          ))}
          {task.files.length > 4 ? (
            <span className="qz-task-thumb qz-task-thumb--more">+{task.files.length - 4}</span>
          ) : null}
        </span>
      ) : null}
      {tags.length ? (
        <span className="qz-task-chips">
          {tags.map((tag) => (
            <span key={tag.tag} className="qz-task-chip">
              {tag.tag}
            </span>
          ))}
          {task.tags.length > 8 ? <span className="qz-task-chip">+{task.tags.length - 8}</span> : null}
        </span>
      ) : null}
    </div>
  );
}
