// The WhatsApp step: a connector without credentials, then its QR login.
import { useCallback } from 'react';
import { STEP_TEXTS } from '../texts';
import type { ProviderStepProps } from '../types';
import { QrLoginStep } from './QrLoginStep';
import { titleOr } from './useStepAction';

export default function WhatsAppStep(props: ProviderStepProps) {
  const { api, definition } = props;
  const create = useCallback(
    async (name: string) => ({
      connector: await api.saveConnector({
        channel: definition.channel,
        provider: definition.provider,
        title: titleOr(name, definition.title),
        is_active: 1,
      }),
    }),
    [api, definition],
  );
  return (
    <QrLoginStep
      {...props}
      texts={STEP_TEXTS.whatsapp}
      create={create}
      getStatus={api.getWhatsAppStatus}
      getQr={api.getWhatsAppQr}
    />
  );
}
