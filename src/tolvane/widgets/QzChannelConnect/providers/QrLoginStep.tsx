// A QR login step (WhatsApp, MAX account): a name, then the QR view that polls the status until authorised.
import { useCallback, useRef, useState } from 'react';
import type { AuthState, Connector } from '../../../../api/decoders/channelConnector';
import { Field, QrPanel, StepFrame, useStepHeader } from '../stepParts';
import { STEP_TEXTS } from '../texts';
import type { ProviderStepProps } from '../types';
import { useQrPolling } from '../useQrPolling';
import { useStepAction } from './useStepAction';

export interface QrLoginTexts {
  title: string;
  description: string;
  nameLabel: string;
  namePlaceholder: string;
  nameHint: string;
  card: string;
  submit: string;
  busy: string;
  failed: string;
  qrTitle: string;
  qrText: string;
  pollFailed: string;
}

export interface QrLoginStepProps extends ProviderStepProps {
  texts: QrLoginTexts;
  create: (name: string) => Promise<{ connector: Connector; auth?: AuthState }>;
  getStatus: (id: number) => Promise<AuthState>;
  getQr: (id: number) => Promise<AuthState>;
}

function QrView(props: QrLoginStepProps & { connector: Connector; seed?: AuthState }) {
  const { connector, onReady, texts, onBack, onHeader } = props;
  const done = useRef(false);
  const ready = useCallback(() => {
    if (done.current) return;
    done.current = true;
    onReady({ connector });
  }, [connector, onReady]);
  const poll = useQrPolling({
    connectorId: connector.id,
    getStatus: props.getStatus,
    getQr: props.getQr,
    onAuthorized: ready,
    failText: texts.pollFailed,
    initial: props.seed,
  });
  useStepHeader(onHeader, texts.title, onBack, false);
  return (
    <div className="qz-channel-connect__step">
      <QrPanel image={poll.image} title={texts.qrTitle} description={texts.qrText} status={poll.status} />
      {poll.error ? (
        <p className="qz-channel-connect__notice qz-channel-connect__notice--error" role="alert">
          {poll.error}
        </p>
      ) : null}
      <div className="qz-channel-connect__actions">
        <button type="button" className="qz-channel-connect__button" onClick={onBack}>
          {STEP_TEXTS.qr.cancel}
        </button>
        <button type="button" className="qz-channel-connect__button" onClick={poll.refresh}>
          {STEP_TEXTS.qr.refresh}
        </button>
      </div>
    </div>
  );
}

export function QrLoginStep(props: QrLoginStepProps) {
  const { texts, onReady } = props;
  const [name, setName] = useState('');
  const [created, setCreated] = useState<{ connector: Connector; auth?: AuthState } | null>(null);
  const action = useStepAction();
  const submit = async () => {
    const answer = await action.run(() => props.create(name), texts.failed);
    if (!answer) return;
    if (answer.auth?.authorized) onReady({ connector: answer.connector });
    else setCreated(answer);
  };
  if (created) return <QrView {...props} connector={created.connector} seed={created.auth} />;
  return (
    <StepFrame
      title={texts.title}
      description={texts.description}
      error={action.error}
      submitLabel={texts.submit}
      busyLabel={texts.busy}
      busy={action.busy}
      canSubmit
      onSubmit={() => void submit()}
      onBack={props.onBack}
      onHeader={props.onHeader}
    >
      <Field
        label={texts.nameLabel}
        value={name}
        onChange={setName}
        placeholder={texts.namePlaceholder}
        hint={texts.nameHint}
      />
      <p className="qz-channel-connect__card">{texts.card}</p>
    </StepFrame>
  );
}
