// The schedule of one line (or of all lines): loading, the edited policy and calendar, saving.
import { useCallback, useEffect, useRef, useState } from 'react';
import { asRecord, type AnyRecord } from '../../api/records';
import { chatSettingsApi } from '../../api/settings';
import { scalarText } from '../../lib/values';
import { editedCalendarOf, type EditedCalendar } from './hoursModel';
import { WH_TEXTS as T } from './texts';

export const lineFields = (botCode: string | null): AnyRecord => (botCode ? { bot_code: botCode } : {});
export const failureText = (error: unknown, fallback: string) =>
  error instanceof Error && error.message ? error.message : fallback;

export interface ScheduleState {
  schedule: AnyRecord | null;
  policy: AnyRecord;
  calendar: EditedCalendar | null;
  loading: boolean;
  loadError: string;
  suggested: string;
}

export function useSchedule(botCode: string | null) {
  const [state, setState] = useState<ScheduleState>({
    schedule: null,
    policy: {},
    calendar: null,
    loading: true,
    loadError: '',
    suggested: '',
  });
  const request = useRef(0);

  const adopt = useCallback((answer: unknown) => {
    const schedule = asRecord(answer) ?? {};
    const policy = asRecord(schedule.policy) ?? {};
    const suggested = scalarText(schedule.suggested_timezone);
    setState({
      schedule,
      policy,
      calendar: editedCalendarOf(schedule, policy, suggested),
      loading: false,
      loadError: '',
      suggested,
    });
  }, []);

  const load = useCallback(() => {
    const id = ++request.current;
    setState((current) => ({ ...current, loading: true, loadError: '' }));
    chatSettingsApi.scheduleGet(lineFields(botCode)).then(
      (answer) => id === request.current && adopt(answer),
      (error: unknown) =>
        id === request.current &&
        setState((current) => ({ ...current, loading: false, loadError: failureText(error, T.loadFailed) })),
    );
  }, [botCode, adopt]);
  useEffect(load, [load]);

  const setPolicy = (policy: AnyRecord) => setState((current) => ({ ...current, policy }));
  const setCalendar = (calendar: EditedCalendar | null) => setState((current) => ({ ...current, calendar }));
  return { ...state, load, adopt, setPolicy, setCalendar };
}

export type ScheduleHandle = ReturnType<typeof useSchedule>;
