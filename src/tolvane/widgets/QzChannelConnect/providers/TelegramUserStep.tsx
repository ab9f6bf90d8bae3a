// The Telegram account step: an API app (saved or new), QR or phone login, then the login flow polled every
// 1.5 s until it is authorised.
import { useCallback, useEffect, useRef, useState, type ReactNode } from 'react';
import type { Connector, TelegramFlow } from '../../../../api/decoders/channelConnector';
import { errorText } from '../stepErrors';
import { Busy, StepFrame, useStepHeader } from '../stepParts';
import { STEP_TEXTS } from '../texts';
import type { ProviderStepProps } from '../types';
import { isTelegramPhone, normalizeTelegramPhone } from './stepModels';
import { TelegramFlowView } from './TelegramFlowView';
import { TelegramLoginForm, type TelegramFormValues } from './TelegramLoginForm';
import { useTelegramSetup } from './useTelegramSetup';
import { titleOr, useStepAction } from './useStepAction';

const T = STEP_TEXTS.tgUser;
export const TELEGRAM_POLL_MS = 1500;

const EMPTY_FORM: TelegramFormValues = {
  appId: 0,
  newApp: false,
  appTitle: T.appTitleDefault,
  apiId: '',
  apiHash: '',
  mode: 'qr',
  phone: '',
  name: '',
};

function InstallPanel({ title, progress }: { title: string; progress: number }) {
  return (
    <div className="qz-channel-connect__install" role="status">
      <strong>{T.installing(title)}</strong>
      <div className="qz-channel-connect__progress" aria-hidden="true">
        <span style={{ width: `${progress}%` }} />
      </div>
    </div>
  );
}

export default function TelegramUserStep({ api, definition, onReady, onBack, onHeader }: ProviderStepProps) {
  const setup = useTelegramSetup(api);
  const [form, setForm] = useState<TelegramFormValues>(EMPTY_FORM);
  const [login, setLogin] = useState<{ connector: Connector; flow: TelegramFlow } | null>(null);
  const [pollError, setPollError] = useState('');
  const action = useStepAction();
  const done = useRef(false);
  const { apps } = setup;

  useEffect(() => {
    setForm((current) =>
      current.appId || current.newApp ? current : { ...current, appId: apps[0]?.id ?? 0, newApp: apps.length === 0 },
    );
  }, [apps]);

  const accept = useCallback(
    (connector: Connector, flow: TelegramFlow) => {
      if (done.current) return;
      if (flow.authorized) {
        done.current = true;
        onReady({ connector });
        return;
      }
      setLogin({ connector, flow });
    },
    [onReady],
  );

  const connectorId = login?.connector.id ?? null;
  useEffect(() => {
    if (connectorId === null || !login) return;
    const connector = login.connector;
    let live = true;
    const timer = window.setInterval(() => {
      api.getTelegramLoginStatus(connectorId).then(
        (flow) => {
          if (!live || done.current) return;
          setPollError('');
          accept(connector, flow);
        },
        (failure: unknown) => {
          if (live) setPollError(errorText(failure, T.pollFailed));
        },
      );
    }, TELEGRAM_POLL_MS);
    return () => {
      live = false;
      window.clearInterval(timer);
    };
    // The poll follows the connector, not every new flow it answers.
    // eslint-disable-next-line react-hooks/exhaustive-deps
  }, [api, connectorId, accept]);

  const phone = normalizeTelegramPhone(form.phone);
  const canContinue =
    setup.engine?.ok === true &&
    (form.newApp ? /^\d+$/.test(form.apiId.trim()) && form.apiHash.trim() !== '' : form.appId > 0) &&
    (form.mode === 'qr' || isTelegramPhone(phone));

  const start = async () => {
    const result = await action.run(async () => {
      let appId = form.appId;
      if (form.newApp) {
        const app = await api.saveTelegramApp({
          title: form.appTitle.trim() || T.appTitleDefault,
          api_id: form.apiId.trim(),
          api_hash: form.apiHash.trim(),
        });
        setup.setApps((list) => [...list, app]);
        setForm((current) => ({ ...current, newApp: false, appId: app.id }));
        appId = app.id;
      }
      if (!appId) throw new Error(T.pickApp);
      const withPhone = form.mode === 'phone' ? { phone } : {};
      const connector = await api.saveConnector({
        channel: definition.channel,
        provider: definition.provider,
        title: titleOr(form.name, definition.title),
        telegram_app_id: appId,
        is_active: 1,
        credentials_enc: JSON.stringify({ telegram_app_id: appId, ...withPhone }),
        ...withPhone,
      });
      const flow = await api.startTelegramLogin(connector.id, form.mode);
      return { connector, flow };
    }, T.startFailed);
    if (result) accept(result.connector, result.flow);
  };

  const answer = (send: () => Promise<TelegramFlow>, failText: string) => {
    if (!login) return;
    const connector = login.connector;
    void action.run(send, failText).then((flow) => {
      if (flow) accept(connector, flow);
    });
  };

  const panel = setup.install ? <InstallPanel {...setup.install} /> : null;
  if (login) {
    return (
      <FlowStep onBack={onBack} onHeader={onHeader} busy={action.busy}>
        <TelegramFlowView
          flow={login.flow}
          mode={form.mode}
          error={action.error || pollError}
          busy={action.busy}
          onCode={(code) => answer(() => api.submitTelegramCode(login.connector.id, code), T.codeFailed)}
          onPassword={(password) =>
            answer(() => api.submitTelegramPassword(login.connector.id, password), T.passwordFailed)
          }
        />
      </FlowStep>
    );
  }
  return (
    <>
      {panel}
      <StepFrame
        title={T.title}
        description={T.description}
        error={setup.loadError || action.error}
        submitLabel={T.submit}
        busyLabel={T.busy}
        busy={action.busy}
        canSubmit={canContinue}
        onSubmit={() => void start()}
        onBack={onBack}
        onHeader={onHeader}
      >
        {setup.loading ? (
          <Busy text={T.checking} />
        ) : (
          <TelegramLoginForm engine={setup.engine} apps={apps} values={form} onChange={setForm} />
        )}
      </StepFrame>
    </>
  );
}

function FlowStep(props: {
  onBack: () => void;
  onHeader: ProviderStepProps['onHeader'];
  busy: boolean;
  children: ReactNode;
}) {
  useStepHeader(props.onHeader, T.title, props.onBack, props.busy);
  return <>{props.children}</>;
}
