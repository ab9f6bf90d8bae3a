// The operator-mode switch of one channel: saved at once, put back on failure; a refusal shows who decides.
import { useEffect, useRef, useState } from 'react';
import { isSettingsAccessDenied, setChannelOperatorMode } from '../../api/settings';
import { SwitchRow, toast } from '../../tolvane/ui';
import { SETTINGS_TEXTS as T } from './texts';

export interface ChannelOperatorToggleProps {
  uuid: string;
  initial: boolean;
  enableNow?: boolean;
  assumeAllowed?: boolean;
  inheritPalette?: boolean;
  onSaved?: (flag: boolean) => void;
}

export function ChannelOperatorToggle({
  uuid,
  initial,
  enableNow = false,
  assumeAllowed = true,
  inheritPalette = false,
  onSaved,
}: ChannelOperatorToggleProps) {
  const [on, setOn] = useState(enableNow || initial);
  const [denied, setDenied] = useState(false);
  const [hidden, setHidden] = useState(enableNow && !initial && !assumeAllowed);
  const saving = useRef(false);
  const onSavedRef = useRef(onSaved);
  onSavedRef.current = onSaved;

  const save = async (next: boolean) => {
    if (saving.current) return;
    saving.current = true;
    setOn(next);
    try {
      const flag = await setChannelOperatorMode(uuid, next);
      setOn(flag);
      onSavedRef.current?.(flag);
    } catch (error) {
      setOn(!next);
      if (isSettingsAccessDenied(error)) setDenied(true);
      else toast.error(error instanceof Error && error.message ? error.message : T.saveFailed);
    } finally {
      saving.current = false;
      setHidden(false);
    }
  };
  const saveRef = useRef(save);
  saveRef.current = save;

  const autoSaved = useRef(false);
  useEffect(() => {
    if (!enableNow || initial || autoSaved.current) return;
    autoSaved.current = true;
    void saveRef.current(true);
  }, [enableNow, initial]);

  if (hidden) return null;
  const palette = inheritPalette ? '' : ' qz-settings-operator--own';
  if (denied) {
    return (
      <div className={`qz-settings-operator${palette}`} data-qzchat-channel-operator={uuid}>
        <p className="qz-settings-note">{T.forbidden}</p>
      </div>
    );
  }
  return (
    <div className={`qz-settings-operator${palette}`} data-qzchat-channel-operator={uuid}>
      <SwitchRow
        label={T.operatorLabel}
        description={on ? T.operatorOn : T.operatorOff}
        checked={on}
        onCheckedChange={(checked) => void save(checked)}
      />
    </div>
  );
}
