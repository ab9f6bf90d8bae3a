// The Telegram account form: the engine line, the API app (saved or new), the login mode, phone and name.
import type { Dispatch, SetStateAction } from 'react';
import { useId } from 'react';
import type { EngineHealth, TelegramApp } from '../../../../api/decoders/channelConnector';
import { Field } from '../stepParts';
import { STEP_TEXTS } from '../texts';

const T = STEP_TEXTS.tgUser;

export interface TelegramFormValues {
  appId: number;
  newApp: boolean;
  appTitle: string;
  apiId: string;
  apiHash: string;
  mode: 'qr' | 'phone';
  phone: string;
  name: string;
}

export interface TelegramLoginFormProps {
  engine: EngineHealth | null;
  apps: TelegramApp[];
  values: TelegramFormValues;
  onChange: Dispatch<SetStateAction<TelegramFormValues>>;
}

function EngineLine({ engine }: { engine: EngineHealth | null }) {
  if (engine?.ok) {
    return (
      <p className="qz-channel-connect__hint" data-qzchat-engine="ok">
        {T.engineReady} · {engine.version || T.engineContinue}
      </p>
    );
  }
  return (
    <p className="qz-channel-connect__notice qz-channel-connect__notice--error" data-qzchat-engine="down">
      {T.engineDown} · {engine?.error || T.engineDownHint}
    </p>
  );
}

export function TelegramLoginForm({ engine, apps, values, onChange }: TelegramLoginFormProps) {
  const selectId = useId();
  const set = <K extends keyof TelegramFormValues>(key: K, value: TelegramFormValues[K]) =>
    onChange((current) => ({ ...current, [key]: value }));
  return (
    <>
      <EngineLine engine={engine} />
      {apps.length && !values.newApp ? (
        <div className="qz-channel-connect__field">
          <label className="qz-channel-connect__label" htmlFor={selectId}>
            {T.appLabel}
          </label>
          <select
            id={selectId}
            className="qz-channel-connect__select"
            value={values.appId}
            onChange={(event) => set('appId', Number(event.target.value))}
          >
            {apps.map((app) => (
              <option key={app.id} value={app.id}>
                {T.appOption(app.title, app.api_id)}
              </option>
            ))}
          </select>
          <button
            type="button"
            className="qz-channel-connect__button qz-channel-connect__button--link"
            onClick={() => set('newApp', true)}
          >
            {T.newApp}
          </button>
        </div>
      ) : (
        <div className="qz-channel-connect__card">
          <p className="qz-channel-connect__card-title">{T.appCard}</p>
          {apps.length ? (
            <button
              type="button"
              className="qz-channel-connect__button qz-channel-connect__button--link"
              onClick={() => onChange((current) => ({ ...current, newApp: false, appId: current.appId || apps[0].id }))}
            >
              {T.pickSaved}
            </button>
          ) : null}
          <div className="qz-channel-connect__fields">
            <Field label={T.appTitle} value={values.appTitle} onChange={(value) => set('appTitle', value)} />
            <Field label={T.apiId} value={values.apiId} onChange={(value) => set('apiId', value)} inputMode="numeric" />
            <Field label={T.apiHash} secret value={values.apiHash} onChange={(value) => set('apiHash', value)} />
          </div>
        </div>
      )}
      <div className="qz-channel-connect__mode" role="group">
        <button type="button" aria-pressed={values.mode === 'qr'} onClick={() => set('mode', 'qr')}>
          {T.modeQr}
        </button>
        <button type="button" aria-pressed={values.mode === 'phone'} onClick={() => set('mode', 'phone')}>
          {T.modePhone}
        </button>
      </div>
      {values.mode === 'phone' ? (
        <Field label={T.phone} value={values.phone} onChange={(value) => set('phone', value)} inputMode="tel" />
      ) : null}
      <Field
        label={T.nameLabel}
        value={values.name}
        onChange={(value) => set('name', value)}
        placeholder={T.namePlaceholder}
        hint={T.nameHint}
      />
    </>
  );
}
