// The Telegram account login once started: the QR confirmation, the code or the cloud password.
import { useState, type FormEvent, type MouseEvent } from 'react';
import type { TelegramFlow } from '../../../../api/decoders/channelConnector';
import { openSafeLink } from '../../../../lib/safeLink';
import { Field, QrPanel } from '../stepParts';
import { STEP_TEXTS } from '../texts';

const T = STEP_TEXTS.tgUser;

export interface TelegramFlowViewProps {
  flow: TelegramFlow;
  mode: 'qr' | 'phone';
  error: string;
  busy: boolean;
  onCode: (code: string) => void;
  onPassword: (password: string) => void;
}

function SecretForm(props: {
  title: string;
  text: string;
  label: string;
  submit: string;
  busy: boolean;
  secret: boolean;
  onSubmit: (value: string) => void;
}) {
  const [value, setValue] = useState('');
  const submit = (event: FormEvent) => {
    event.preventDefault();
    if (!props.busy && value.trim()) props.onSubmit(value.trim());
  };
  return (
    <form className="qz-channel-connect__step" onSubmit={submit} noValidate>
      <h3 className="qz-channel-connect__qr-title">{props.title}</h3>
      <p className="qz-channel-connect__description">{props.text}</p>
      <Field
        label={props.label}
        value={value}
        onChange={setValue}
        secret={props.secret}
        inputMode={props.secret ? undefined : 'numeric'}
        autoComplete={props.secret ? 'current-password' : 'one-time-code'}
      />
      <button
        type="submit"
        className="qz-channel-connect__button qz-channel-connect__button--primary"
        disabled={props.busy || !value.trim()}
      >
        {props.busy ? T.checkingBusy : props.submit}
      </button>
    </form>
  );
}

export function TelegramFlowView({ flow, mode, error, busy, onCode, onPassword }: TelegramFlowViewProps) {
  const state = flow.state.toLowerCase();
  const asksCode = state.includes('code');
  const asksPassword = state.includes('password');
  const openLink = (event: MouseEvent) => {
    event.preventDefault();
    openSafeLink(flow.qr_url, { schemes: ['https:', 'tg:'] });
  };
  let body = null;
  if (asksPassword) {
    body = (
      <SecretForm
        title={T.passwordTitle}
        text={T.passwordText}
        label={T.passwordLabel}
        submit={T.passwordSubmit}
        busy={busy}
        secret
        onSubmit={onPassword}
      />
    );
  } else if (asksCode) {
    body = (
      <SecretForm
        title={T.codeTitle}
        text={T.codeText}
        label={T.codeLabel}
        submit={T.codeSubmit}
        busy={busy}
        secret={false}
        onSubmit={onCode}
      />
    );
  } else if (mode === 'qr') {
    body = (
      <QrPanel image={flow.qr_image} title={T.qrTitle} description={T.qrText} status={flow.state || T.qrWaiting}>
        {!flow.qr_image && flow.qr_url ? (
          <a
            className="qz-channel-connect__button qz-channel-connect__button--link"
            href={flow.qr_url}
            onClick={openLink}
          >
            {T.qrLink}
          </a>
        ) : null}
      </QrPanel>
    );
  } else {
    body = <p className="qz-channel-connect__qr-status">{flow.state || T.qrWaiting}</p>;
  }
  return (
    <div className="qz-channel-connect__step">
      {body}
      {error ? (
        <p className="qz-channel-connect__notice qz-channel-connect__notice--error" role="alert">
          {error}
        </p>
      ) : null}
    </div>
  );
}
