// The connector wizard in a window above the page; it cannot be closed while the wizard finalises.
import { useCallback, useId, useState } from 'react';
import { DialogShell } from '../../ui';
import { QzChannelConnect } from './QzChannelConnect';
import type { ChannelConnectOptions, ConnectionResult, WizardPhase } from './types';

export const CONNECT_DIALOG_Z = 2147483000;

export interface QzChannelConnectDialogProps extends ChannelConnectOptions {
  open: boolean;
  onOpenChange: (open: boolean) => void;
  closeOnConnected?: boolean;
  closeOnOverlayClick?: boolean;
}

export function QzChannelConnectDialog(props: QzChannelConnectDialogProps) {
  const {
    open,
    onOpenChange,
    closeOnConnected = false,
    closeOnOverlayClick = true,
    onPhaseChange,
    onConnected,
  } = props;
  const [phase, setPhase] = useState<WizardPhase>('loading');
  const titleId = useId();
  const locked = phase === 'finalizing';
  const close = useCallback(() => {
    if (!locked) onOpenChange(false);
  }, [locked, onOpenChange]);
  const phaseChanged = useCallback(
    (next: WizardPhase) => {
      setPhase(next);
      onPhaseChange?.(next);
    },
    [onPhaseChange],
  );
  const connected = useCallback(
    (result: ConnectionResult) => {
      onConnected?.(result);
      if (closeOnConnected) onOpenChange(false);
    },
    [onConnected, closeOnConnected, onOpenChange],
  );
  return (
    <DialogShell
      open={open}
      onOpenChange={(next) => (next ? undefined : close())}
      closeOnOverlayClick={closeOnOverlayClick && !locked}
      closeOnEscape={!locked}
      closeDisabled={locked}
      ariaLabelledBy={titleId}
      zIndex={CONNECT_DIALOG_Z}
      containerClassName="qz-channel-connect-dialog"
      panelClassName="qz-channel-connect-dialog__panel"
    >
      {open ? (
        <QzChannelConnect
          {...props}
          titleId={titleId}
          onPhaseChange={phaseChanged}
          onConnected={connected}
          onClose={() => {
            props.onClose?.();
            close();
          }}
          onDismiss={close}
          dismissDisabled={locked}
        />
      ) : null}
    </DialogShell>
  );
}

export default QzChannelConnectDialog;
