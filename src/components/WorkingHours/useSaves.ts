// The working-hours window's saves: the hours (calendar first, then the policy), the reply-debt policy, and a
// line's own hours switched on or off; the saving tab and the status line.
import { useCallback, useState } from 'react';
import { asRecord } from '../../api/records';
import { chatSettingsApi } from '../../api/settings';
import { debtStateOf, type DebtState } from './DebtTab';
import { WH_TEXTS as T } from './texts';
import { failureText, lineFields, type ScheduleHandle } from './useSchedule';

interface SavesInput {
  botCode: string | null;
  handle: ScheduleHandle;
  debt: DebtState | null;
  setDebt: (debt: DebtState | null) => void;
  pauseLocal: string;
  setPauseLocal: (value: string) => void;
}

export function useSaves({ botCode, handle, debt, setDebt, pauseLocal, setPauseLocal }: SavesInput) {
  const [saving, setSaving] = useState<'hours' | 'debt' | ''>('');
  const [status, setStatus] = useState<{ tab: string; text: string; error: boolean } | null>(null);

  const fail = useCallback((which: string, error: unknown, fallback: string) => {
    setStatus({ tab: which, text: failureText(error, fallback), error: true });
  }, []);

  const saveHours = async () => {
    setSaving('hours');
    setStatus(null);
    try {
      if (handle.policy.enabled && handle.calendar) await chatSettingsApi.scheduleCalendarSave({ ...handle.calendar });
      const policy = pauseLocal ? { ...handle.policy, pause_until_local: pauseLocal } : handle.policy;
      handle.adopt(await chatSettingsApi.scheduleSave({ ...lineFields(botCode), policy }));
      setPauseLocal('');
      setStatus({ tab: 'hours', text: T.saved, error: false });
    } catch (error) {
      fail('hours', error, T.saveFailed);
    } finally {
      setSaving('');
    }
  };
  const saveDebt = async () => {
    if (!debt) return;
    setSaving('debt');
    setStatus(null);
    try {
      setDebt(debtStateOf(await chatSettingsApi.replyDebtSave({ ...lineFields(botCode), policy: debt.policy })));
      setStatus({ tab: 'debt', text: T.saved, error: false });
    } catch (error) {
      fail('debt', error, T.debtFailed);
    } finally {
      setSaving('');
    }
  };
  const ownHours = async (on: boolean) => {
    setSaving('hours');
    setStatus(null);
    try {
      if (on) {
        const policy = asRecord(handle.schedule?.project_policy) ?? {};
        const answer = asRecord(await chatSettingsApi.scheduleSave({ ...lineFields(botCode), policy })) ?? {};
        const taken = asRecord(answer.policy) ?? policy;
        handle.adopt({ ...answer, policy: taken });
      } else {
        await chatSettingsApi.scheduleSave({ ...lineFields(botCode), inherit: true });
        handle.load();
      }
    } catch (error) {
      fail('hours', error, on ? T.ownFailed : T.inheritFailed);
    } finally {
      setSaving('');
    }
  };
  return { saving, status, setStatus, saveHours, saveDebt, ownHours };
}
