// The MAX account step: the backend provisions the connection, then its QR login.
import { useCallback } from 'react';
import { STEP_TEXTS } from '../texts';
import type { ProviderStepProps } from '../types';
import { QrLoginStep } from './QrLoginStep';
import { titleOr } from './useStepAction';

export default function MaxUserStep(props: ProviderStepProps) {
  const { api, definition } = props;
  const create = useCallback(
    (name: string) => api.provisionMaxUser(titleOr(name, definition.title)),
    [api, definition],
  );
  return (
    <QrLoginStep
      {...props}
      texts={STEP_TEXTS.maxUser}
      create={create}
      getStatus={api.getMaxUserStatus}
      getQr={api.getMaxUserQr}
    />
  );
}
