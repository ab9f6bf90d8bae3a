// The create form, filled from a draft: subject from its first line, details from the whole text.
import { useState } from 'react';
import { deskAnswerRequestOf, type DeskInit, type DeskRequest } from '../../api/decoders/desk';
import { Button, Input, Switch, Textarea } from '../../tolvane/ui';
import { useDeskApi } from './DeskApiContext';
import type { DeskDraft } from './deskDraft';
import { draftSubject, formatSlaSpan } from './deskModel';
import { DESK_TEXTS as T } from './deskTexts';
import { errorText } from './useDeskData';

interface Props {
  draft: DeskDraft;
  init: DeskInit;
  personId: number;
  chatKey: string;
  onCancel: () => void;
  onCreated: (request: DeskRequest | null, ref: string) => void;
}

export function DeskRequestForm({ draft, init, personId, chatKey, onCancel, onCreated }: Props) {
  const api = useDeskApi();
  const kinds = init.categories.filter((category) => category.enabled);
  const [subject, setSubject] = useState(() => draftSubject(draft.text));
  const [body, setBody] = useState(draft.text);
  const [kind, setKind] = useState(kinds[0]?.code ?? '');
  const [urgent, setUrgent] = useState(false);
  const [assignee, setAssignee] = useState(init.defaultAssigneeId || init.userId || 0);
  const [target, setTarget] = useState(0);
  const [sending, setSending] = useState(false);
  const [error, setError] = useState('');
  const chosen = kinds.find((category) => category.code === kind);
  const targets = init.manualTargets.flatMap((project) =>
    project.columns.map((column) => ({
      id: column.columnId,
      label: [project.projectName, column.label].filter(Boolean).join(' · '),
    })),
  );

  const submit = async () => {
    if (subject.trim() === '' && body.trim() === '') {
      setError(T.formSubjectRequired);
      return;
    }
    setSending(true);
    setError('');
    try {
      const answer = await api.create({
        personId,
        categoryCode: kind,
        subject: subject.trim(),
        body: body.trim(),
        priority: urgent ? 'high' : undefined,
        assigneeUserId: assignee > 0 ? assignee : undefined,
        chatKey: chatKey || undefined,
        anchorMessageId: draft.messageId > 0 ? draft.messageId : undefined,
        targetColumnId: target > 0 ? target : undefined,
      });
      const request = deskAnswerRequestOf(answer);
      onCreated(request, request?.ref ?? '');
    } catch (failure) {
      setError(errorText(failure, T.createFailed));
      setSending(false);
    }
  };

  return (
    <form
      className="qz-desk-form"
      aria-label={T.formTitle}
      onSubmit={(event) => {
        event.preventDefault();
        void submit();
      }}
    >
      <h3 className="qz-desk-form__title">{T.formTitle}</h3>
      <label className="qz-desk-field">
        <span className="qz-desk-field__label">{T.formSubject}</span>
        <Input value={subject} placeholder={T.formSubjectHint} onChange={(event) => setSubject(event.target.value)} />
      </label>
      <label className="qz-desk-field">
        <span className="qz-desk-field__label">{T.formBody}</span>
        <Textarea
          value={body}
          placeholder={T.formBodyHint}
          rows={4}
          onChange={(event) => setBody(event.target.value)}
        />
      </label>
      <fieldset className="qz-desk-field qz-desk-kinds">
        <legend className="qz-desk-field__label">{T.formKind}</legend>
        <div className="qz-desk-row qz-desk-row--wrap">
          {kinds.map((category) => (
            <button
              key={category.code}
              type="button"
              className="qz-desk-chip"
              aria-pressed={category.code === kind}
              onClick={() => setKind(category.code)}
            >
              {category.title}
            </button>
          ))}
        </div>
        {chosen?.sla ? (
          <p className="qz-desk-muted">
            {T.formSla(formatSlaSpan(chosen.sla.firstResponseMinutes), formatSlaSpan(chosen.sla.resolutionMinutes))}
          </p>
        ) : null}
      </fieldset>
      <label className="qz-desk-row qz-desk-switch">
        <Switch checked={urgent} onCheckedChange={setUrgent} />
        <span>{T.formUrgent}</span>
      </label>
      <label className="qz-desk-field">
        <span className="qz-desk-field__label">{T.assignee}</span>
        <select
          className="qz-desk-select"
          value={assignee > 0 ? String(assignee) : ''}
          onChange={(event) => setAssignee(Number(event.target.value) || 0)}
        >
          <option value="">{T.formAssigneeNone}</option>
          {init.assignees.map((person) => (
            <option key={person.id} value={String(person.id)}>
              {person.label}
            </option>
          ))}
        </select>
      </label>
      {targets.length > 0 ? (
        <label className="qz-desk-field">
          <span className="qz-desk-field__label">{T.formTarget}</span>
          <select
            className="qz-desk-select"
            value={target > 0 ? String(target) : ''}
            onChange={(event) => setTarget(Number(event.target.value) || 0)}
          >
            <option value="">{T.formTargetNone}</option>
            {targets.map((option) => (
              <option key={option.id} value={String(option.id)}>
                {option.label}
              </option>
            ))}
          </select>
        </label>
      ) : null}
      {error ? (
        <p className="qz-desk-notice qz-desk-notice--error" role="alert">
          {error}
        </p>
      ) : null}
      <div className="qz-desk-row">
        <Button type="submit" size="sm" disabled={sending || !kind}>
          {sending ? T.creating : T.create}
        </Button>
        <Button type="button" size="sm" variant="ghost" onClick={onCancel}>
          {T.cancel}
        </Button>
      </div>
    </form>
  );
}
