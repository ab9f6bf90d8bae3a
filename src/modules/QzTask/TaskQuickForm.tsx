// The quick task form in its 340-pixel popover: location, name, text, tags, deadline, files, priority, submit.
import { Calendar, Paperclip, Tags } from 'lucide-react';
import { lazy, Suspense, useCallback, useEffect, useRef, useState } from 'react';
import type { TaskSetup, TaskTag } from '../../api/decoders/taskBoard';
import { Button, IconButton, Input, PlainButton, Textarea } from '../../tolvane/ui';
import { TASK_BOARD_TEXTS as T } from './taskBoardTexts';
import { formatDeadline } from './taskDates';
import { FileSheetBody, FileThumb } from './TaskFiles';
import { offeredPriorities, offeredTags, toggleTag } from './taskFormModel';
import type { SetupState, TaskModalState } from './taskModalStore';
import { LocationList, locationTriggerText, PriorityFlame, PriorityList, TagsList } from './TaskPickers';
import { TaskSheet, useTaskSheet } from './TaskSheet';
import { useTaskFileUploads } from './useTaskFileUploads';
import { useTaskQuickForm } from './useTaskQuickForm';

// The calendar's library loads with the deadline sheet, not with the module.
const DeadlinePicker = lazy(() => import('./DeadlinePicker').then((code) => ({ default: code.DeadlinePicker })));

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

  const openDeadline = () =>
    sheet.open({
      id: 'deadline',
      title: T.deadline,
      full: true,
      body: (
        <DeadlineSheet
          initial={values.end_date}
          canClear={!editLocks.deadline}
          onChange={(end_date) => setValues((current) => ({ ...current, end_date }))}
        />
      ),
    });

  return (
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
        <LocationRow
          setup={setupState}
          columnId={values.column_id}
          onOpen={() =>
            setup &&
            sheet.open({
              id: 'location',
              title: T.location,
              full: true,
              body: (
                <LocationList
                  setup={setup}
                  columnId={values.column_id}
                  onChoose={(project_id, column_id) => {
                    setValues((current) => ({ ...current, project_id, column_id }));
                    sheet.close();
                  }}
                />
              ),
            })
          }
        />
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
          onClick={openDeadline}
        >
          {values.end_date ? formatDeadline(values.end_date) : <Calendar size={16} aria-hidden="true" />}
        </PlainButton>
        <IconButton
          aria-label={T.tags}
          title={T.tags}
          onClick={() =>
            sheet.open({
              id: 'tags',
              title: T.tagsSheet,
              body: (
                <TagsSheet
                  initial={values.tags}
                  offered={tags}
                  canEmpty={!editLocks.tags}
                  onChange={(next) => setValues((current) => ({ ...current, tags: next }))}
                />
              ),
            })
          }
        >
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
            onClick={() =>
              sheet.open({
                id: 'priority',
                title: T.priority,
                body: (
                  <PriorityList
                    priorities={priorities}
                    chosen={values.priority_id}
                    canClear={!editLocks.priority}
                    onChoose={(priority_id) => {
                      setValues((current) => ({ ...current, priority_id }));
                      sheet.close();
                    }}
                  />
                ),
              })
            }
          >
            <PriorityFlame priority={chosenPriority} />
          </IconButton>
        ) : null}
        <Button type="submit" size="sm" className="qz-task-form__submit" disabled={form.saving}>
          {form.saving ? T.saving : form.editing ? T.save : T.create}
        </Button>
      </div>
      {uploads.files.length || uploads.inFlight ? (
        <div className="qz-task-strip">
          {uploads.files.map((file, index) => (
            <button
              key={`${file.url}-${index}`}
              type="button"
              className="qz-task-thumb"
              aria-label={file.name || T.file}
              onClick={() =>
                sheet.open({
                  id: 'file',
                  title: file.name || T.fileSheet,
                  subtitle: file.date,
                  body: <FileSheetBody file={file} />,
                })
              }
            >
              <FileThumb file={file} index={index} size={40} />
            </button>
          ))}
          {Array.from({ length: uploads.inFlight }, (_, index) => (
            <span key={`pending-${index}`} className="qz-task-thumb qz-task-thumb--pending" aria-hidden="true" />
          ))}
        </div>
      ) : null}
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
      <TaskSheet sheet={sheet} />
    </form>
  );
}

// Sheets keep their own copy of the value so that they re-render as it changes; every change is written at once.

function DeadlineSheet({
  initial,
  canClear,
  onChange,
}: {
  initial: string;
  canClear: boolean;
  onChange: (value: string) => void;
}) {
  const [value, setValue] = useState(initial);
  return (
    <Suspense fallback={<div className="qz-task-skeleton" />}>
      <DeadlinePicker
        value={value}
        canClear={canClear}
        onChange={(next) => {
          setValue(next);
          onChange(next);
        }}
      />
    </Suspense>
  );
}

function TagsSheet({
  initial,
  offered,
  canEmpty,
  onChange,
}: {
  initial: TaskTag[];
  offered: TaskTag[];
  canEmpty: boolean;
  onChange: (tags: TaskTag[]) => void;
}) {
  const [tags, setTags] = useState(initial);
  return (
    <TagsList
      tags={tags}
      offered={offered}
      canEmpty={canEmpty}
      onToggle={(text) => {
        const next = toggleTag(tags, text, offered);
        setTags(next);
        onChange(next);
      }}
    />
  );
}
