// The quick task form in its 340-pixel popover: location, name, text, tags, deadline, files, priority, submit.
import { Calendar, Paperclip, Tags } from 'lucide-react';
import { useCallback, useEffect, useRef } from 'react';
import type { TaskSetup } from '../../api/decoders/taskBoard';
import { Button, IconButton, Input, PlainButton, Textarea } from '../../tolvane/ui';
import { TASK_BOARD_TEXTS as T } from './taskBoardTexts';
import { formatDeadline } from './taskDates';
import { TaskFileStrip } from './TaskFiles';
import { offeredPriorities, offeredTags } from './taskFormModel';
import { formSheets } from './TaskFormSheets';
import type { SetupState, TaskModalState } from './taskModalStore';
import { locationTriggerText, PriorityFlame } from './TaskPickers';
import { TaskSheet, useTaskSheet } from './TaskSheet';
import { useTaskFileUploads } from './useTaskFileUploads';
import { useTaskQuickForm } from './useTaskQuickForm';

interface Props {
  modal: TaskModalState;
  setupState: SetupState;
  onClose: () => void;
}

function LocationRow({ setup, columnId, onOpen }: { setup: SetupState; columnId?: number; onOpen: () => void }) {
  let trigger;
  if (setup.status === 'failed') trigger = <span className="qz-task-error-text">{setup.error}</span>;
  else if (!setup.setup) trigger = <span className="qz-task-muted">{T.locationLoading}</span>;
  else {
    const empty = setup.setup.columns.length === 0;
    trigger = (
      <PlainButton className="qz-task-location" disabled={empty} onClick={onOpen}>
        {locationTriggerText(setup.setup, columnId)}
      </PlainButton>
    );
  }
  return (
    <div className="qz-task-form__row">
      <span className="qz-task-label">{T.location}</span>
      {trigger}
    </div>
  );
}

export function TaskQuickForm({ modal, setupState, onClose }: Props) {
  const sheet = useTaskSheet();
  const fileInput = useRef<HTMLInputElement>(null);
  const nameInput = useRef<HTMLInputElement>(null);
  const setErrorRef = useRef<(text: string) => void>(() => undefined);
  const onUploadError = useCallback((text: string) => setErrorRef.current(text), []);
  const uploads = useTaskFileUploads(onUploadError);
  const setup: TaskSetup | null = setupState.setup;
  const form = useTaskQuickForm(modal, setup, uploads, onClose);
  setErrorRef.current = form.setError;
  const { values, setValues, loaded } = form;
  const editLocks = form.editing && loaded ? loaded : { deadline: false, priority: false, tags: false };
  const tags = offeredTags(setup, values.project_id);
  const priorities = offeredPriorities(setup, values.project_id);
  const chosenPriority = priorities.find((item) => String(item.id) === String(values.priority_id));

  const ready = !form.editing || !!loaded;
  useEffect(() => {
    if (ready) nameInput.current?.focus();
  }, [ready]);

  if (!ready) {
    return (
      <div className="qz-task-form" aria-busy="true">
        {form.error ? (
          <p className="qz-task-form__error" role="alert">
            {form.error}
          </p>
        ) : (
          <div className="qz-task-skeleton" />
        )}
      </div>
    );
  }

  const open = formSheets({ sheet, setup, values, setValues, locks: editLocks, tags, priorities });

  // The sheets stand beside the form, not in it: none of their buttons submits it.
  return (
    <div className="qz-task-form-wrap">
      <form
        className="qz-task-form"
        aria-label={form.editing ? T.formEdit : T.formCreate}
        onSubmit={(event) => {
          event.preventDefault();
          void form.submit();
        }}
        {...uploads.dropHandlers}
      >
        {setupState.status !== 'idle' || setup ? (
          <LocationRow setup={setupState} columnId={values.column_id} onOpen={open.location} />
        ) : null}
        <label className="qz-task-field">
          <span className="qz-task-label">{T.name}</span>
          <Input
            ref={nameInput}
            value={values.name}
            placeholder={T.namePlaceholder}
            onChange={(event) => setValues((current) => ({ ...current, name: event.target.value }))}
          />
        </label>
        <label className="qz-task-field">
          <span className="qz-task-label">{T.text}</span>
          <Textarea
            rows={3}
            value={values.text}
            placeholder={T.textPlaceholder}
            onChange={(event) => setValues((current) => ({ ...current, text: event.target.value }))}
          />
        </label>
        {values.tags.length ? (
          <div className="qz-task-chips">
            {values.tags.map((tag) => (
              <span key={tag.tag} className="qz-task-chip">
                {tag.tag}
              </span>
            ))}
          </div>
        ) : null}
        <div className="qz-task-form__tools">
          <PlainButton
            className="qz-task-deadline-trigger"
            aria-label={`${T.deadline}: ${formatDeadline(values.end_date)}`}
            onClick={open.deadline}
          >
            {values.end_date ? formatDeadline(values.end_date) : <Calendar size={16} aria-hidden="true" />}
          </PlainButton>
          <IconButton aria-label={T.tags} title={T.tags} onClick={open.tags}>
            <Tags size={16} aria-hidden="true" />
          </IconButton>
          <IconButton aria-label={T.upload} title={T.uploadHint} onClick={() => fileInput.current?.click()}>
            <Paperclip size={16} aria-hidden="true" />
          </IconButton>
          <input
            ref={fileInput}
            type="file"
            multiple
            hidden
            onChange={(event) => {
              void uploads.upload(event.target.files);
              event.target.value = '';
            }}
          />
          {priorities.length ? (
            <IconButton
              aria-label={`${T.priority}${chosenPriority ? `: ${chosenPriority.name}` : ''}`}
              title={chosenPriority?.name ?? T.priority}
              onClick={open.priority}
            >
              <PriorityFlame priority={chosenPriority} />
            </IconButton>
          ) : null}
          <Button type="submit" size="sm" className="qz-task-form__submit" disabled={form.saving}>
            {form.saving ? T.saving : form.editing ? T.save : T.create}
          </Button>
        </div>
        <TaskFileStrip uploads={uploads} sheet={sheet} />
        {form.error ? (
          <p className="qz-task-form__error" role="alert">
            {form.error}
          </p>
        ) : null}
        {uploads.dragging ? (
          <div className="qz-task-drop" aria-hidden="true">
            <strong>{T.dropTitle}</strong>
            <span>{T.dropText}</span>
            <span>{T.dropPaste}</span>
            <span>{T.dropClip}</span>
          </div>
        ) : null}
      </form>
      <TaskSheet sheet={sheet} />
    </div>
  );
}
