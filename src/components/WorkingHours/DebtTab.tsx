// The reply-debt rules: where a debt counts, the deadline, when the mark expires, and per-channel decisions.
import { useId, useRef } from 'react';
import { asRecord, type AnyRecord } from '../../api/records';
import { chatSettingsApi } from '../../api/settings';
import { scalarText } from '../../lib/values';
import { SettingsField, SettingsSection } from '../SettingsTabs';
import { boundedNumber } from './hoursModel';
import { CHANNEL_MODES, DEBT_MODES, WH_TEXTS as T } from './texts';
import { failureText } from './useSchedule';

export interface DebtState {
  data: AnyRecord;
  policy: AnyRecord;
}

/** The policy shown: the line's own, else the common one. */
export function debtStateOf(answer: unknown): DebtState {
  const data = asRecord(answer) ?? {};
  const policy = asRecord(asRecord(data.bot)?.policy) ?? asRecord(data.project) ?? {};
  return { data, policy };
}

const records = (value: unknown): AnyRecord[] =>
  Array.isArray(value) ? value.map(asRecord).filter((entry): entry is AnyRecord => entry !== null) : [];

export function DebtTab(props: {
  state: DebtState;
  onChange: (state: DebtState) => void;
  onError: (text: string) => void;
}) {
  const { data, policy } = props.state;
  const modeId = useId();
  const minutesId = useId();
  const daysId = useId();
  const channelSaving = useRef(false);
  const setPolicy = (fields: AnyRecord) => props.onChange({ data, policy: { ...policy, ...fields } });
  const mode = scalarText(policy.mode) || 'off';
  const channels = records(data.channels);
  const setChannel = (uuid: string, next: string) => {
    if (channelSaving.current) return;
    const previous = channels;
    const patched = channels.map((entry) =>
      scalarText(entry.channel_account_uuid) === uuid ? { ...entry, mode: next } : entry,
    );
    props.onChange({ data: { ...data, channels: patched }, policy });
    channelSaving.current = true;
    chatSettingsApi
      .replyDebtChannelSet({ channel_account_uuid: uuid, mode: next })
      .catch((error: unknown) => {
        props.onChange({ data: { ...data, channels: previous }, policy });
        props.onError(failureText(error, T.channelFailed));
      })
      .finally(() => {
        channelSaving.current = false;
      });
  };
  return (
    <>
      <SettingsField label={T.debtWhere} description={T.debtWhereHint} htmlFor={modeId}>
        <select
          id={modeId}
          className="qz-settings-select"
          value={mode}
          onChange={(event) => setPolicy({ mode: event.currentTarget.value })}
        >
          {DEBT_MODES.map(([value, label]) => (
            <option key={value} value={value}>
              {label}
            </option>
          ))}
        </select>
      </SettingsField>
      {mode !== 'off' ? (
        <>
          <SettingsField label={T.debtMinutes} description={T.debtMinutesHint} htmlFor={minutesId}>
            <span className="qz-hours-number">
              <input
                id={minutesId}
                className="qz-settings-text"
                inputMode="numeric"
                value={String(policy.overdue_minutes ?? 0)}
                onChange={(event) => setPolicy({ overdue_minutes: boundedNumber(event.currentTarget.value, 20160) })}
              />
              {T.minutes}
            </span>
          </SettingsField>
          <SettingsField label={T.debtDays} description={T.debtDaysHint} htmlFor={daysId}>
            <span className="qz-hours-number">
              <input
                id={daysId}
                className="qz-settings-text"
                inputMode="numeric"
                value={String(policy.expire_days ?? 0)}
                onChange={(event) => setPolicy({ expire_days: boundedNumber(event.currentTarget.value, 365) })}
              />
              {T.days}
            </span>
          </SettingsField>
        </>
      ) : null}
      {channels.length && data.channel_column_ready === true ? (
        <SettingsSection title={T.channels}>
          {channels.map((entry) => {
            const uuid = scalarText(entry.channel_account_uuid);
            const title = scalarText(entry.title) || scalarText(entry.channel);
            return (
              <label key={uuid} className="qz-hours-channel">
                <span>{title}</span>
                <select
                  className="qz-settings-select"
                  aria-label={T.channelDebt(title)}
                  value={scalarText(entry.mode) || 'inherit'}
                  onChange={(event) => setChannel(uuid, event.currentTarget.value)}
                >
                  {CHANNEL_MODES.map(([value, label]) => (
                    <option key={value} value={value}>
                      {label}
                    </option>
                  ))}
                </select>
              </label>
            );
          })}
        </SettingsSection>
      ) : null}
    </>
  );
}
