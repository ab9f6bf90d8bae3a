// The compact task card: title and dates, the person (else the deadline), priority, counters, tags, subtasks and
// the progress bar.
import { Check, Clock, Flame, MessageSquare, Paperclip } from 'lucide-react';
import { useMemo } from 'react';
import type { RichObject } from '../../../api/decoders/richMessage';
import type { AnyRecord } from '../../../api/records';
import { cn } from '../../../tolvane/ui';
import { linkTools } from './richLinks';
import { taskCardOf, type TaskCardView } from './taskCardModel';
import { RICH_TEXTS as T } from './texts';

function Person({ view }: { view: TaskCardView }) {
  const person = view.person;
  if (person) {
    return (
      <span className="qz-rich-task__person">
        {person.avatar ? (
          <img className="qz-rich-task__avatar" src={person.avatar} alt="" width={24} height={24} loading="lazy" />
        ) : (
          <span className="qz-rich-task__avatar qz-rich-task__avatar--initials" aria-hidden="true">
            {person.initials}
          </span>
        )}
        <span className="qz-rich-task__person-name">{person.name}</span>
      </span>
    );
  }
  if (view.due) return <span className="qz-rich-task__due">{T.taskDue(view.due)}</span>;
  return <Clock className="qz-rich-task__clock" size={16} aria-label={T.taskNoDue} role="img" />;
}

function Counters({ view }: { view: TaskCardView }) {
  return (
    <span className="qz-rich-task__counters">
      {view.priority ? (
        <span className="qz-rich-task__priority" title={T.taskPriority(view.priority.name)}>
          {view.priority.hot ? <Flame size={14} aria-hidden="true" /> : null}
          {view.priority.name}
        </span>
      ) : null}
      {view.files.count > 0 ? (
        <span className="qz-rich-task__counter" title={view.files.title} aria-label={view.files.title}>
          <Paperclip size={14} aria-hidden="true" />
          {view.files.count}
        </span>
      ) : null}
      {view.comments.count > 0 ? (
        <span className="qz-rich-task__counter" title={view.comments.title} aria-label={view.comments.title}>
          <MessageSquare size={14} aria-hidden="true" />
          {view.comments.count}
        </span>
      ) : null}
    </span>
  );
}

export function TaskCard({ rich, objectMessage }: { rich: RichObject; objectMessage?: AnyRecord | null }) {
  const view = useMemo(() => taskCardOf({ rich, objectMessage }, linkTools()), [rich, objectMessage]);
  return (
    <div className={cn('qz-rich-block qz-rich-task', view.done && 'qz-rich-task--done')} data-rich-block="task_card">
      <div className="qz-rich-task__head">
        <span className="qz-rich-task__check">
          {view.done ? <Check size={14} role="img" aria-label={T.taskDone} /> : null}
        </span>
        <span className="qz-rich-task__main">
          <span className="qz-rich-block__title">{view.title}</span>
          {view.created ? <span className="qz-rich-task__created">{T.taskCreated(view.created)}</span> : null}
        </span>
        <Person view={view} />
      </div>
      {view.description ? <div className="qz-rich-task__description">{view.description}</div> : null}
      {view.subtasks.length > 0 ? (
        <ul className="qz-rich-task__subtasks" aria-label={T.taskSubtasks}>
          {view.subtasks.map((subtask, index) => (
            <li key={index} className={cn('qz-rich-task__subtask', subtask.done && 'qz-rich-task__subtask--done')}>
              <span className="qz-rich-task__box" aria-hidden="true">
                {subtask.done ? <Check size={11} /> : null}
              </span>
              <span className="qz-rich-task__subtask-label">{subtask.label}</span>
              {subtask.assignee ? <span className="qz-rich-task__assignee">{subtask.assignee}</span> : null}
            </li>
          ))}
        </ul>
      ) : null}
      {view.progress ? (
        <div className="qz-rich-task__progress">
          <div
            className="qz-rich-progress__track"
            role="progressbar"
            aria-label={T.taskProgress(view.progress.text)}
            aria-valuemin={0}
            aria-valuemax={100}
            aria-valuenow={Math.round(view.progress.ratio * 100)}
          >
            <div
              className={cn('qz-rich-progress__bar', view.done && 'qz-rich-progress__bar--success')}
              style={{ width: `${Math.round(view.progress.ratio * 100)}%` }}
            />
          </div>
          <span className="qz-rich-task__progress-text">{view.progress.text}</span>
        </div>
      ) : null}
      <div className="qz-rich-task__foot">
        {view.tags.length > 0 ? (
          <ul className="qz-rich-task__tags" aria-label={T.taskTags}>
            {view.tags.map((tag, index) => (
              <li key={index}>{tag}</li>
            ))}
            {view.moreTags > 0 ? <li className="qz-rich-task__more">+{view.moreTags}</li> : null}
          </ul>
        ) : (
          <span />
        )}
        <Counters view={view} />
      </div>
    </div>
  );
}
