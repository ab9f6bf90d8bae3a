// The Avito step: the application's client id and secret, or a ready access token.
import { useState } from 'react';
import { Field, StepFrame } from '../stepParts';
import { STEP_TEXTS } from '../texts';
import type { ProviderStepProps } from '../types';
import { titleOr, useStepAction } from './useStepAction';

const T = STEP_TEXTS.avito;

export default function AvitoStep({ api, definition, onReady, onBack, onHeader }: ProviderStepProps) {
  const [clientId, setClientId] = useState('');
  const [clientSecret, setClientSecret] = useState('');
  const [accessToken, setAccessToken] = useState('');
  const [refreshToken, setRefreshToken] = useState('');
  const [name, setName] = useState('');
  const action = useStepAction();
  const values = {
    client_id: clientId.trim(),
    client_secret: clientSecret.trim(),
    access_token: accessToken.trim(),
    refresh_token: refreshToken.trim(),
  };
  const canSubmit = (values.client_id !== '' && values.client_secret !== '') || values.access_token !== '';
  const submit = async () => {
    const credentials = Object.fromEntries(Object.entries(values).filter(([, value]) => value !== ''));
    const connector = await action.run(
      () =>
        api.saveConnector({
          channel: definition.channel,
          provider: definition.provider,
          title: titleOr(name, definition.title),
          is_active: 1,
          credentials_enc: JSON.stringify(credentials),
        }),
      T.failed,
    );
    if (connector) onReady({ connector });
  };
  return (
    <StepFrame
      title={T.title}
      description={T.description}
      error={action.error}
      submitLabel={T.submit}
      busy={action.busy}
      canSubmit={canSubmit}
      onSubmit={() => void submit()}
      onBack={onBack}
      onHeader={onHeader}
    >
      <Field label={T.clientId} value={clientId} onChange={setClientId} />
      <Field label={T.clientSecret} secret value={clientSecret} onChange={setClientSecret} />
      <details className="qz-channel-connect__fold">
        <summary>{T.tokenSection}</summary>
        <div className="qz-channel-connect__fields">
          <Field label={T.accessToken} secret value={accessToken} onChange={setAccessToken} />
          <Field
            label={T.refreshToken}
            secret
            value={refreshToken}
            onChange={setRefreshToken}
            placeholder={T.optional}
          />
        </div>
      </details>
      <Field label={T.nameLabel} value={name} onChange={setName} placeholder={T.namePlaceholder} />
    </StepFrame>
  );
}
