// The working-hours window ("Поддержка"): the hours of each line or of all lines, and the reply-debt rules.
import { useEffect, useState } from 'react';
import { chatSettingsApi } from '../../api/settings';
import { ToneButton } from '../../tolvane/ui';
import { SettingsTabsModal, type SettingsTabSection } from '../SettingsTabs';
import { DebtTab, debtStateOf, type DebtState } from './DebtTab';
import { linesOf } from './hoursModel';
import { HoursEditor } from './HoursEditor';
import { LineList } from './LineList';
import { WH_TEXTS as T } from './texts';
import { lineFields, useSchedule } from './useSchedule';
import { useSaves } from './useSaves';
import './workingHours.css';

export const WORKING_HOURS_Z = 2147483000;

export interface WorkingHoursDialogProps {
  initialBotCode?: string | null;
  onClose: () => void;
}

function useDebt(botCode: string | null) {
  const [debt, setDebt] = useState<DebtState | null>(null);
  useEffect(() => {
    let alive = true;
    setDebt(null);
    chatSettingsApi.replyDebtGet(lineFields(botCode)).then(
      (answer) => alive && setDebt(debtStateOf(answer)),
      () => alive && setDebt(null),
    );
    return () => {
      alive = false;
    };
  }, [botCode]);
  return [debt, setDebt] as const;
}

export function WorkingHoursDialog({ initialBotCode, onClose }: WorkingHoursDialogProps) {
  const [botCode, setBotCode] = useState<string | null>(initialBotCode || null);
  const [editing, setEditing] = useState(Boolean(initialBotCode));
  const [tab, setTab] = useState('hours');
  const handle = useSchedule(botCode);
  const [debt, setDebt] = useDebt(botCode);
  const [pauseLocal, setPauseLocal] = useState('');
  const { saving, status, setStatus, saveHours, saveDebt, ownHours } = useSaves({
    botCode,
    handle,
    debt,
    setDebt,
    pauseLocal,
    setPauseLocal,
  });
  const choose = (code: string | null) => {
    setBotCode(code);
    setEditing(true);
    setStatus(null);
  };

  const lineName = botCode
    ? (linesOf(handle.schedule, T.andMore).find((line) => line.code === botCode)?.name ?? botCode)
    : T.allLines;
  const errorOf = (which: string) =>
    status?.error && status.tab === which ? (
      <p className="qz-settings-status qz-settings-status--error">{status.text}</p>
    ) : null;
  const hoursContent = handle.loading ? (
    <div className="qz-hours-spinner" role="status" aria-label={T.previewPending} />
  ) : handle.loadError ? (
    <p className="qz-settings-status qz-settings-status--error">{handle.loadError}</p>
  ) : (
    <>
      {errorOf('hours')}
      {editing ? (
        <>
          <div className="qz-hours-editor-head">
            <button type="button" className="qz-settings-link-button" onClick={() => setEditing(false)}>
              {T.back}
            </button>
            <span className="qz-hours-editor-head__name">{lineName}</span>
          </div>
          <HoursEditor
            botCode={botCode}
            handle={handle}
            pauseLocal={pauseLocal}
            onPauseLocal={setPauseLocal}
            saving={saving !== ''}
            onOwnHours={(on) => void ownHours(on)}
          />
        </>
      ) : (
        <LineList schedule={handle.schedule} onChoose={choose} />
      )}
    </>
  );
  const sections: SettingsTabSection[] = [
    { id: 'hours', title: T.hoursTab, description: T.hoursDesc, content: hoursContent },
    {
      id: 'debt',
      title: T.debtTab,
      description: T.debtDesc,
      hidden: debt === null,
      content: debt ? (
        <>
          {errorOf('debt')}
          <DebtTab state={debt} onChange={setDebt} onError={(text) => setStatus({ tab: 'debt', text, error: true })} />
        </>
      ) : null,
    },
  ];
  const activeTab = debt === null ? 'hours' : tab;
  const busy = saving !== '' && saving === activeTab;
  const footer = handle.schedule ? (
    <div className="qz-hours-footer">
      <span className="qz-settings-status" aria-live="polite">
        {status && !status.error && status.tab === activeTab ? status.text : ''}
      </span>
      <ToneButton
        tone="primary"
        disabled={saving !== ''}
        onClick={() => void (activeTab === 'debt' ? saveDebt() : saveHours())}
      >
        {busy ? T.saving : T.save}
      </ToneButton>
    </div>
  ) : null;
  return (
    <SettingsTabsModal
      open
      onOpenChange={(open) => !open && onClose()}
      title={T.title}
      sections={sections}
      value={activeTab}
      onValueChange={(next) => {
        setTab(next);
        setStatus(null);
      }}
      busy={busy}
      zIndex={WORKING_HOURS_Z}
      footer={footer}
    />
  );
}
