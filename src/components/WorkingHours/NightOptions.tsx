// What customers get outside the hours: the notice, the closed field, the bot, the morning message, a closure.
import { useId } from 'react';
import { asRecord, type AnyRecord } from '../../api/records';
import { scalarText } from '../../lib/values';
import { SwitchRow } from '../../tolvane/ui';
import { SettingsField, SettingsSection } from '../SettingsTabs';
import { WH_TEXTS as T } from './texts';

const records = (value: unknown): AnyRecord[] =>
  Array.isArray(value) ? value.map(asRecord).filter((entry): entry is AnyRecord => entry !== null) : [];

function TextBox(props: { label: string; value: unknown; onChange: (value: string) => void }) {
  const id = useId();
  return (
    <SettingsField label={props.label} htmlFor={id}>
      <textarea
        id={id}
        className="qz-settings-text"
        rows={2}
        value={scalarText(props.value)}
        onChange={(event) => props.onChange(event.currentTarget.value)}
      />
    </SettingsField>
  );
}

export interface NightOptionsProps {
  schedule: AnyRecord | null;
  policy: AnyRecord;
  pauseLocal: string;
  onPolicy: (policy: AnyRecord) => void;
  onPauseLocal: (value: string) => void;
}

export function NightOptions({ schedule, policy, pauseLocal, onPolicy, onPauseLocal }: NightOptionsProps) {
  const set = (fields: AnyRecord) => onPolicy({ ...policy, ...fields });
  const modeId = useId();
  const pauseId = useId();
  const presets = records(schedule?.pause_presets);
  const paused = Boolean(scalarText(policy.pause_until)) || Boolean(pauseLocal);
  return (
    <>
      <SettingsSection title={T.night}>
        <SwitchRow
          label={T.notice}
          description={T.noticeHint}
          checked={Boolean(policy.notice_enabled)}
          onCheckedChange={(checked) => set({ notice_enabled: checked })}
        />
        {policy.notice_enabled ? (
          <TextBox label={T.noticeText} value={policy.notice_text} onChange={(value) => set({ notice_text: value })} />
        ) : null}
        <SwitchRow
          label={T.accept}
          description={T.acceptHint}
          checked={policy.accept_messages !== false && policy.accept_messages !== 0}
          onCheckedChange={(checked) => set({ accept_messages: checked })}
        />
        {policy.accept_messages === false || policy.accept_messages === 0 ? (
          <>
            <TextBox
              label={T.closedText}
              value={policy.closed_text}
              onChange={(value) => set({ closed_text: value })}
            />
            <p className="qz-settings-section__desc">{T.closedNote}</p>
          </>
        ) : null}
        <SettingsField label={T.botMode} description={T.botModeHint} htmlFor={modeId}>
          <select
            id={modeId}
            className="qz-settings-select"
            value={scalarText(policy.bot_mode_closed)}
            onChange={(event) => set({ bot_mode_closed: event.currentTarget.value })}
          >
            {records(schedule?.bot_modes).map((mode) => (
              <option key={scalarText(mode.value)} value={scalarText(mode.value)}>
                {scalarText(mode.label) || scalarText(mode.value)}
              </option>
            ))}
          </select>
        </SettingsField>
      </SettingsSection>
      <SettingsSection title={T.morning}>
        <SwitchRow
          label={T.morningSwitch}
          description={T.morningHint}
          checked={Boolean(policy.morning_enabled)}
          onCheckedChange={(checked) => set({ morning_enabled: checked })}
        />
        {policy.morning_enabled ? (
          <>
            <TextBox
              label={T.morningText}
              value={policy.morning_text}
              onChange={(value) => set({ morning_text: value })}
            />
            <p className="qz-settings-section__desc">{T.morningNote}</p>
          </>
        ) : null}
      </SettingsSection>
      <SettingsSection title={T.pause}>
        <div className="qz-settings-chips">
          {presets.map((preset) => {
            const until = scalarText(preset.until);
            return (
              <button
                type="button"
                key={scalarText(preset.code)}
                className="qz-hours-chip"
                aria-pressed={!pauseLocal && until !== '' && scalarText(policy.pause_until) === until}
                onClick={() => {
                  onPauseLocal('');
                  set({ pause_until: until });
                }}
              >
                {scalarText(preset.label)}
              </button>
            );
          })}
          {paused ? (
            <button
              type="button"
              className="qz-hours-chip"
              onClick={() => {
                onPauseLocal('');
                set({ pause_until: '' });
              }}
            >
              {T.pauseClear}
            </button>
          ) : null}
        </div>
        <SettingsField label={T.pauseUntil} htmlFor={pauseId}>
          <input
            id={pauseId}
            type="datetime-local"
            className="qz-settings-text"
            value={pauseLocal}
            onChange={(event) => onPauseLocal(event.currentTarget.value)}
          />
        </SettingsField>
      </SettingsSection>
    </>
  );
}
