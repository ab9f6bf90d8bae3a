// The Telegram bot step: the bot token from @BotFather and an optional name.
import { useState, type MouseEvent } from 'react';
import { openSafeLink } from '../../../../lib/safeLink';
import { Field, StepFrame } from '../stepParts';
import { STEP_TEXTS } from '../texts';
import type { ProviderStepProps } from '../types';
import { titleOr, useStepAction } from './useStepAction';

const T = STEP_TEXTS.tgBot;
const BOT_FATHER = 'https://t.me/BotFather';
export const TELEGRAM_TOKEN = /^\d{4,}:[A-Za-z0-9_-]{20,}$/;

export default function TelegramBotStep({ api, definition, onReady, onBack, onHeader }: ProviderStepProps) {
  const [token, setToken] = useState('');
  const [name, setName] = useState('');
  const action = useStepAction();
  const trimmed = token.trim();
  const valid = TELEGRAM_TOKEN.test(trimmed);
  const openBotFather = (event: MouseEvent) => {
    event.preventDefault();
    openSafeLink(BOT_FATHER);
  };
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
      description={
        <>
          {T.description}{' '}
          <a href={BOT_FATHER} onClick={openBotFather}>
            {T.botFather}
          </a>
          .
        </>
      }
      error={action.error}
      submitLabel={T.submit}
      busy={action.busy}
      canSubmit={valid}
      onSubmit={() => void submit()}
      onBack={onBack}
      onHeader={onHeader}
    >
      <Field
        label={T.tokenLabel}
        secret
        value={token}
        onChange={setToken}
        placeholder={T.tokenPlaceholder}
        hint={trimmed && !valid ? T.tokenBadHint : T.tokenHint}
      />
      <Field label={T.nameLabel} value={name} onChange={setName} placeholder={T.namePlaceholder} hint={T.nameHint} />
    </StepFrame>
  );
}
