// The open request's editable fields: subject, assignee, priority, the task-board hand-over and the team note.
import { Pencil } from 'lucide-react';
import { useState } from 'react';
import type { DeskInit, DeskRequest } from '../../api/decoders/desk';
import { Button, IconButton, Input, Textarea } from '../../tolvane/ui';
import type { DeskUpdateFields } from './deskApi';
import { workItemText } from './deskModel';
import { DESK_TEXTS as T, PRIORITIES } from './deskTexts';

type Update = (fields: DeskUpdateFields, success: string) => Promise<boolean>;

export function DeskSubject({ request, busy, onUpdate }: { request: DeskRequest; busy: boolean; onUpdate: Update }) {
  const [editing, setEditing] = useState<string | null>(null);
  if (editing === null) {
    return (
      <div className="qz-desk-subject">
        <h3 className="qz-desk-subject__text">{request.subject}</h3>
        <IconButton
          aria-label={T.editSubject}
          title={T.editSubject}
          disabled={busy}
          onClick={() => setEditing(request.subject)}
        >
          <Pencil size={14} aria-hidden="true" />
        </IconButton>
      </div>
    );
  }
  const save = async () => {
    const subject = editing.trim();
    if (!subject || subject === request.subject) {
      setEditing(null);
      return;
    }
    if (await onUpdate({ subject }, T.saved)) setEditing(null);
  };
  return (
    <div className="qz-desk-row">
      <Input
        aria-label={T.editSubject}
        value={editing}
        disabled={busy}
        onChange={(event) => setEditing(event.target.value)}
        onKeyDown={(event) => {
          if (event.key === 'Enter') void save();
          if (event.key === 'Escape') setEditing(null);
        }}
      />
      <Button size="sm" disabled={busy} onClick={() => void save()}>
        {T.save}
      </Button>
    </div>
  );
}

interface FieldProps {
  request: DeskRequest;
  init: DeskInit;
  busy: boolean;
  onUpdate: Update;
}

export function DeskAssignee({ request, init, busy, onUpdate }: FieldProps) {
  const me = init.userId;
  return (
    <div className="qz-desk-field">
      <label className="qz-desk-field__label" htmlFor="qz-desk-assignee">
        {T.assignee}
      </label>
      <div className="qz-desk-row">
        <select
          id="qz-desk-assignee"
          className="qz-desk-select"
          value={request.assigneeUserId > 0 ? String(request.assigneeUserId) : ''}
          disabled={busy}
          onChange={(event) => void onUpdate({ assignee_user_id: Number(event.target.value) || 0 }, T.assigneeSaved)}
        >
          <option value="">{T.nobody}</option>
          {init.assignees.map((person) => (
            <option key={person.id} value={String(person.id)}>
              {person.label}
            </option>
          ))}
        </select>
        {me > 0 && me !== request.assigneeUserId ? (
          <Button
            size="sm"
            variant="ghost"
            disabled={busy}
            onClick={() => void onUpdate({ assignee_user_id: me }, T.assignedToMe)}
          >
            {T.assignMe}
          </Button>
        ) : null}
      </div>
    </div>
  );
}

export function DeskPriority({ request, busy, onUpdate }: Omit<FieldProps, 'init'>) {
  return (
    <div className="qz-desk-field">
      <label className="qz-desk-field__label" htmlFor="qz-desk-priority">
        {T.priority}
      </label>
      <select
        id="qz-desk-priority"
        className="qz-desk-select"
        value={request.priority}
        disabled={busy}
        onChange={(event) => void onUpdate({ priority: event.target.value }, T.saved)}
      >
        {PRIORITIES.some((item) => item.code === request.priority) ? null : <option value={request.priority} />}
        {PRIORITIES.map((item) => (
          <option key={item.code} value={item.code}>
            {item.label}
          </option>
        ))}
      </select>
    </div>
  );
}

export function DeskWork({ request, busy, onRoute }: { request: DeskRequest; busy: boolean; onRoute: () => void }) {
  const canRoute = request.workItems.length === 0 && request.state !== 'closed' && request.state !== 'rejected';
  return (
    <div className="qz-desk-field">
      <span className="qz-desk-field__label">{T.task}</span>
      {request.workItems.length === 0 ? <span className="qz-desk-muted">{T.noTask}</span> : null}
      {request.workItems.map((item) => (
        <span key={item.taskId} className="qz-desk-work">
          #{item.taskId} {workItemText(item)}
        </span>
      ))}
      {canRoute ? (
        <Button size="sm" variant="outline" disabled={busy} onClick={onRoute}>
          {T.route}
        </Button>
      ) : null}
    </div>
  );
}

export function DeskTeamNote({
  request,
  busy,
  value,
  onInput,
  onUpdate,
}: {
  request: DeskRequest;
  busy: boolean;
  value: string;
  onInput: (value: string) => void;
  onUpdate: Update;
}) {
  return (
    <div className="qz-desk-field">
      <label className="qz-desk-field__label" htmlFor="qz-desk-team-note">
        {T.teamNote}
      </label>
      <Textarea
        id="qz-desk-team-note"
        value={value}
        placeholder={T.teamNoteHint}
        disabled={busy}
        onChange={(event) => onInput(event.target.value)}
        onBlur={() => {
          if (value.trim() !== request.internalNote.trim()) void onUpdate({ internal_note: value }, T.teamNoteSaved);
        }}
      />
    </div>
  );
}
