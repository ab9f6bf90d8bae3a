// The quick form's state: values (loaded in edit mode, else the defaults), location defaults from the setup, the
// error note that clears itself after 5 s, and the submit.
import { useCallback, useEffect, useRef, useState } from 'react';
import type { TaskSetup } from '../../api/decoders/taskBoard';
import { createTask, readTask, saveTask } from './taskApi';
import { buildTaskBody, emptyTaskForm, type TaskFormValues } from './taskBody';
import { TASK_BOARD_TEXTS as T } from './taskBoardTexts';
import { normalizeTaskDate } from './taskDates';
import { withLocationDefaults } from './taskFormModel';
import { announceTaskChanged, type TaskModalState } from './taskModalStore';
import type { useTaskFileUploads } from './useTaskFileUploads';

const ERROR_MS = 5000;

/** What the task held when it was loaded: a cleared value of these would not reach the server. */
export interface LoadedValues {
  deadline: boolean;
  priority: boolean;
  tags: boolean;
}

export function useTaskQuickForm(
  modal: TaskModalState,
  setup: TaskSetup | null,
  uploads: ReturnType<typeof useTaskFileUploads>,
  onDone: () => void,
) {
  const editing = modal.mode === 'edit' && modal.taskId !== undefined;
  const [values, setValues] = useState<TaskFormValues>(() => ({ ...emptyTaskForm(), ...modal.defaults }));
  const [loaded, setLoaded] = useState<LoadedValues | null>(
    editing ? null : { deadline: false, priority: false, tags: false },
  );
  const [error, setErrorText] = useState('');
  const [saving, setSaving] = useState(false);
  const timer = useRef<number | undefined>(undefined);
  const { reset: resetFiles } = uploads;

  const setError = useCallback((text: string) => {
    window.clearTimeout(timer.current);
    setErrorText(text);
    if (text) timer.current = window.setTimeout(() => setErrorText(''), ERROR_MS);
  }, []);
  useEffect(() => () => window.clearTimeout(timer.current), []);

  useEffect(() => {
    if (!editing || modal.taskId === undefined) return undefined;
    let alive = true;
    readTask(modal.taskId).then(
      (task) => {
        if (!alive) return;
        const endDate = normalizeTaskDate(task.end_date);
        setValues({
          ...emptyTaskForm(),
          name: task.name,
          text: task.text,
          end_date: endDate,
          parent_id: task.parent_id,
          priority_id: task.priority_id,
          column_id: task.column_id,
          tags: task.tags,
        });
        resetFiles(task.files, task.files_gid);
        setLoaded({ deadline: endDate !== '', priority: task.priority_id !== undefined, tags: task.tags.length > 0 });
      },
      (failure: unknown) => alive && setError(failure instanceof Error ? failure.message : T.readFailed),
    );
    return () => {
      alive = false;
    };
  }, [editing, modal.taskId, resetFiles, setError]);

  // Location defaults whenever the meta, the setup or the mode change (and once the task is loaded).
  useEffect(() => {
    if (!loaded) return;
    setValues((current) => withLocationDefaults(current, modal.meta, setup, modal.mode));
  }, [loaded, modal.meta, modal.mode, setup]);

  const submit = useCallback(async () => {
    if (values.name.trim() === '') {
      setError(T.nameRequired);
      return;
    }
    setSaving(true);
    const body = buildTaskBody({
      mode: editing ? 'edit' : 'create',
      values,
      filesGroupId: uploads.groupId,
      meta: modal.meta,
      objects: modal.objects,
      taskId: modal.taskId,
    });
    try {
      if (editing) {
        await saveTask(body);
        announceTaskChanged({ kind: 'update', id: modal.taskId });
      } else {
        const task = await createTask(body);
        announceTaskChanged({ kind: 'create', task });
      }
      onDone();
    } catch (failure) {
      setError(failure instanceof Error && failure.message ? failure.message : editing ? T.saveFailed : T.createFailed);
    } finally {
      setSaving(false);
    }
  }, [editing, modal.meta, modal.objects, modal.taskId, onDone, setError, uploads.groupId, values]);

  return { values, setValues, loaded, editing, error, setError, saving, submit };
}
