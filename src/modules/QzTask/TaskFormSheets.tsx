// The quick form's sheets: location, deadline, tags and priority, each opened with the form's current values.
import { lazy, Suspense, useState, type Dispatch, type SetStateAction } from 'react';
import type { TaskPriority, TaskSetup, TaskTag } from '../../api/decoders/taskBoard';
import type { TaskFormValues } from './taskBody';
import { TASK_BOARD_TEXTS as T } from './taskBoardTexts';
import { toggleTag } from './taskFormModel';
import { LocationList, PriorityList, TagsList } from './TaskPickers';
import type { useTaskSheet } from './TaskSheet';
import type { LoadedValues } from './useTaskQuickForm';

// The calendar's library loads with the deadline sheet, not with the module.
const DeadlinePicker = lazy(() => import('./DeadlinePicker').then((code) => ({ default: code.DeadlinePicker })));

interface SheetInput {
  sheet: ReturnType<typeof useTaskSheet>;
  setup: TaskSetup | null;
  values: TaskFormValues;
  setValues: Dispatch<SetStateAction<TaskFormValues>>;
  /** What the edited task held: those cannot be cleared here. */
  locks: LoadedValues;
  tags: TaskTag[];
  priorities: TaskPriority[];
}

/** The sheet openers of the form (plain functions over its current values). */
export function formSheets({ sheet, setup, values, setValues, locks, tags, priorities }: SheetInput) {
  const location = () =>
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
    });

  const deadline = () =>
    sheet.open({
      id: 'deadline',
      title: T.deadline,
      full: true,
      body: (
        <DeadlineSheet
          initial={values.end_date}
          canClear={!locks.deadline}
          onChange={(end_date) => setValues((current) => ({ ...current, end_date }))}
        />
      ),
    });

  const tagsSheet = () =>
    sheet.open({
      id: 'tags',
      title: T.tagsSheet,
      body: (
        <TagsSheet
          initial={values.tags}
          offered={tags}
          canEmpty={!locks.tags}
          onChange={(next) => setValues((current) => ({ ...current, tags: next }))}
        />
      ),
    });
  const priority = () =>
    sheet.open({
      id: 'priority',
      title: T.priority,
      body: (
        <PriorityList
          priorities={priorities}
          chosen={values.priority_id}
          canClear={!locks.priority}
          onChoose={(priority_id) => {
            setValues((current) => ({ ...current, priority_id }));
            sheet.close();
          }}
        />
      ),
    });
  return { location, deadline, tags: tagsSheet, priority };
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
