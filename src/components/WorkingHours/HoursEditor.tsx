// The editor of one line's (or all lines') hours: own hours, around the clock, the week, the night reply.
import { useEffect, useId, useState } from 'react';
import type { AnyRecord } from '../../api/records';
import { asRecord } from '../../api/records';
import { chatSettingsApi } from '../../api/settings';
import { scalarText } from '../../lib/values';
import { SwitchRow } from '../../tolvane/ui';
import { SettingsField, SettingsNotice, SettingsSection } from '../SettingsTabs';
import { hoursOn, linesOf, sameWeekdays, setDay, setDayEnd, type EditedCalendar } from './hoursModel';
import { NightOptions } from './NightOptions';
import { DAYS, WH_TEXTS as T } from './texts';
import { lineFields, type ScheduleHandle } from './useSchedule';

function WeekRows({ calendar, onChange }: { calendar: EditedCalendar; onChange: (calendar: EditedCalendar) => void }) {
  const set = (week: EditedCalendar['week']) => onChange({ ...calendar, week });
  return (
    <div className="qz-hours-week">
      {DAYS.map(([day, name]) => {
        const interval = calendar.week[day][0];
        return (
          <div className="qz-hours-day" key={day}>
            <label className="qz-settings-check">
              <input
                type="checkbox"
                checked={Boolean(interval)}
                onChange={(event) => set(setDay(calendar.week, day, event.currentTarget.checked))}
              />
              {name}
            </label>
            {interval ? (
              <span className="qz-hours-times">
                <input
                  type="time"
                  className="qz-settings-text"
                  aria-label={T.dayStart(name)}
                  value={interval[0]}
                  onChange={(event) => set(setDayEnd(calendar.week, day, 0, event.currentTarget.value))}
                />
                <span aria-hidden="true">–</span>
                <input
                  type="time"
                  className="qz-settings-text"
                  aria-label={T.dayEnd(name)}
                  value={interval[1]}
                  onChange={(event) => set(setDayEnd(calendar.week, day, 1, event.currentTarget.value))}
                />
              </span>
            ) : (
              <span className="qz-hours-off">{T.dayOff}</span>
            )}
          </div>
        );
      })}
      <button type="button" className="qz-settings-link-button" onClick={() => set(sameWeekdays(calendar.week))}>
        {T.sameWeekdays}
      </button>
    </div>
  );
}

function Preview({ botCode, policy }: { botCode: string | null; policy: AnyRecord }) {
  const [answer, setAnswer] = useState<AnyRecord | null>(null);
  useEffect(() => {
    setAnswer(null);
    let alive = true;
    const timer = setTimeout(() => {
      chatSettingsApi.schedulePreview({ ...lineFields(botCode), policy, at_mode: 'next_closed' }).then(
        (data) => alive && setAnswer(asRecord(data) ?? {}),
        () => undefined,
      );
    }, 500);
    return () => {
      alive = false;
      clearTimeout(timer);
    };
  }, [botCode, policy]);
  const text = scalarText(answer?.autoreply);
  return (
    <div className="qz-hours-preview" aria-live="polite">
      <p className="qz-hours-preview__head">{answer ? T.previewReady : T.previewPending}</p>
      <p className={`qz-hours-preview__bubble${text ? '' : ' qz-hours-preview__bubble--muted'}`}>
        {text || T.autoreplyOff}
      </p>
    </div>
  );
}

export interface HoursEditorProps {
  botCode: string | null;
  handle: ScheduleHandle;
  pauseLocal: string;
  onPauseLocal: (value: string) => void;
  saving: boolean;
  onOwnHours: (on: boolean) => void;
}

export function HoursEditor({ botCode, handle, pauseLocal, onPauseLocal, saving, onOwnHours }: HoursEditorProps) {
  const { schedule, policy, calendar, suggested } = handle;
  const tzId = useId();
  const textId = useId();
  const tzListId = useId();
  const available = Boolean(schedule?.calendars_available);
  const own = lines(schedule).filter((line) => line.ownPolicy);
  const enabled = Boolean(policy.enabled);
  const set = (fields: AnyRecord) => handle.setPolicy({ ...policy, ...fields });
  const aroundClock = (on: boolean) => {
    if (on) return set({ enabled: false });
    const next = hoursOn(schedule, policy, calendar, suggested);
    handle.setPolicy(next.policy);
    handle.setCalendar(next.calendar);
  };
  const timezones = Array.isArray(schedule?.timezones) ? schedule.timezones.map(asRecord) : [];
  return (
    <>
      {botCode ? (
        <SwitchRow
          label={T.ownHours}
          description={schedule?.inherits_project ? T.ownHoursOff : T.ownHoursOn}
          checked={!schedule?.inherits_project}
          disabled={saving}
          onCheckedChange={onOwnHours}
        />
      ) : own.length ? (
        <SettingsNotice text={own.length === 1 ? T.oneLineNote(own[0].name) : T.manyLinesNote(own.length)} />
      ) : null}
      <SwitchRow
        label={T.aroundClockSwitch}
        description={available ? T.aroundClockHint : T.noCalendars}
        checked={!enabled}
        disabled={!enabled ? !available : false}
        onCheckedChange={aroundClock}
        data-qzchat-hours-around-clock="true"
      />
      {enabled ? (
        <SettingsSection>
          {calendar ? <WeekRows calendar={calendar} onChange={handle.setCalendar} /> : null}
          {calendar ? (
            <SettingsField label={T.timezone} htmlFor={tzId}>
              <input
                id={tzId}
                className="qz-settings-text"
                list={tzListId}
                value={calendar.timezone}
                onChange={(event) => handle.setCalendar({ ...calendar, timezone: event.currentTarget.value })}
              />
              <datalist id={tzListId}>
                {timezones.map((zone, index) => (
                  <option key={index} value={scalarText(zone?.value)}>
                    {scalarText(zone?.label)}
                  </option>
                ))}
              </datalist>
            </SettingsField>
          ) : null}
          <div className="qz-hours-night">
            <SettingsField label={T.nightText} htmlFor={textId}>
              <textarea
                id={textId}
                className="qz-settings-text"
                rows={3}
                value={scalarText(policy.autoreply_text)}
                onChange={(event) => set({ autoreply_text: event.currentTarget.value })}
              />
            </SettingsField>
            <Preview botCode={botCode} policy={policy} />
          </div>
        </SettingsSection>
      ) : null}
      {enabled ? (
        <NightOptions
          schedule={schedule}
          policy={policy}
          pauseLocal={pauseLocal}
          onPolicy={handle.setPolicy}
          onPauseLocal={onPauseLocal}
        />
      ) : null}
    </>
  );
}

const lines = (schedule: AnyRecord | null) => linesOf(schedule, T.andMore);
