// The tasks linked to one client: loaded on every change of client, on demand and when a task is saved; a newer
// load cancels the running one, and a cancelled load changes nothing.
import { useCallback, useEffect, useRef, useState } from 'react';
import { linkedTasksOf, type TaskRecord } from '../../api/decoders/taskBoard';
import { isTaskCancel, listPersonObjects } from '../QzTask/taskApi';
import { TASK_CHANGED_EVENT } from '../QzTask/taskModalStore';
import { OBJECT_TASKS_TEXTS as T } from './texts';

export function useClientTasks(personId: number | null) {
  const [tasks, setTasks] = useState<TaskRecord[]>([]);
  const [loading, setLoading] = useState(false);
  const [error, setError] = useState('');
  const running = useRef<AbortController | null>(null);

  const load = useCallback(async () => {
    running.current?.abort();
    if (personId === null) return;
    const controller = new AbortController();
    running.current = controller;
    setLoading(true);
    setError('');
    try {
      const objects = await listPersonObjects(personId, controller.signal);
      if (controller.signal.aborted) return;
      setTasks(linkedTasksOf(objects));
    } catch (failure) {
      if (controller.signal.aborted || isTaskCancel(failure)) return;
      setTasks([]);
      setError(failure instanceof Error && failure.message ? failure.message : T.listFailed);
    } finally {
      if (running.current === controller) {
        running.current = null;
        setLoading(false);
      }
    }
  }, [personId]);

  useEffect(() => {
    setTasks([]);
    void load();
    return () => running.current?.abort();
  }, [load]);

  useEffect(() => {
    const again = () => void load();
    window.addEventListener(TASK_CHANGED_EVENT, again);
    return () => window.removeEventListener(TASK_CHANGED_EVENT, again);
  }, [load]);

  return { tasks, loading, error, reload: load };
}
