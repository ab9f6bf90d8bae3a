// The MAX bot step: the bot token and an optional name.
import { useState } from 'react';
import { Field, StepFrame } from '../stepParts';
import { STEP_TEXTS } from '../texts';
import type { ProviderStepProps } from '../types';
import { titleOr, useStepAction } from './useStepAction';

const T = STEP_TEXTS.maxBot;

export default function MaxBotStep({ api, definition, onReady, onBack, onHeader }: ProviderStepProps) {
  const [token, setToken] = useState('');
  const [name, setName] = useState('');
  const action = useStepAction();
  const trimmed = token.trim();
  const submit = async () => {
    const connector = await action.run(
      () =>
        api.saveConnector({
          channel: definition.channel,
          provider: definition.provider,
          title: titleOr(name, definition.title),
          is_active: 1,
          credentials_enc: JSON.stringify({ token: trimmed }),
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
      canSubmit={trimmed.length >= 12}
      onSubmit={() => void submit()}
      onBack={onBack}
      onHeader={onHeader}
    >
      <Field label={T.tokenLabel} secret value={token} onChange={setToken} placeholder={T.tokenPlaceholder} />
      <Field label={T.nameLabel} value={name} onChange={setName} placeholder={T.namePlaceholder} />
    </StepFrame>
  );
}
