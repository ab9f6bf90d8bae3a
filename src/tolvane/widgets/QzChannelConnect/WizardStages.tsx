// The wizard's stage views: provider tiles, existing connections, the step, progress, success and failure.
import { ChevronDown, ChevronUp } from 'lucide-react';
import { Fragment, Suspense } from 'react';
import {
  channelProviderIconBaseUrl,
  connectorDisplayTitle,
  connectorHasService,
  connectorMatchesProvider,
  getChannelProvider,
} from '../../../api/settings';
import { resolveApiUrl } from '../../../api/runtimeAccess';
import { ChannelProviderIcon } from '../../ui/providerIcon';
import { Busy } from './stepParts';
import { PROVIDER_STEPS } from './providers';
import { CONNECT_TEXTS as T } from './texts';
import type { ChannelConnectOptions } from './types';
import type { ChannelConnectWizard } from './useChannelConnectWizard';
import { statusLabel } from './wizardModel';

/** The icons' folder: the caller's, resolved against the backend, else the backend's own. */
const iconBase = (given: string | undefined) => (given ? resolveApiUrl(given) : channelProviderIconBaseUrl());

type StageProps = { wizard: ChannelConnectWizard; options: ChannelConnectOptions };

export function ProvidersStage({ wizard, options }: StageProps) {
  const { primary, secondary } = wizard.lists;
  const shown = wizard.showMore ? [...primary, ...secondary] : primary;
  return (
    <div className="qz-channel-connect__provider-grid" data-qzchat-provider-grid="">
      {shown.map((definition) => (
        <button
          key={definition.key}
          type="button"
          className="qz-channel-connect__provider"
          data-provider={definition.key}
          onClick={() => wizard.chooseProvider(definition.key)}
        >
          <ChannelProviderIcon definition={definition} baseUrl={iconBase(options.providerIconBaseUrl)} />
          <span className="qz-channel-connect__provider-title">{definition.title}</span>
          <span className="qz-channel-connect__provider-text">{definition.description}</span>
        </button>
      ))}
      {secondary.length ? (
        <button
          type="button"
          className="qz-channel-connect__provider qz-channel-connect__provider--more"
          aria-expanded={wizard.showMore}
          onClick={() => wizard.setShowMore(!wizard.showMore)}
        >
          <span className="qz-ui-provider-icon qz-ui-provider-icon--fallback" aria-hidden="true">
            {wizard.showMore ? <ChevronUp size={20} /> : <ChevronDown size={20} />}
          </span>
          <span className="qz-channel-connect__provider-title">{wizard.showMore ? T.less : T.more}</span>
          <span className="qz-channel-connect__provider-text">{wizard.showMore ? T.lessHint : T.moreHint}</span>
        </button>
      ) : null}
    </div>
  );
}

export function AccountsStage({ wizard, options }: StageProps) {
  const key = wizard.key;
  if (!key) return null;
  const definition = getChannelProvider(key);
  const list = wizard.connectors.filter((connector) => connectorMatchesProvider(connector, key));
  return (
    <div className="qz-channel-connect__accounts">
      <p className="qz-channel-connect__description">{T.accountsNote}</p>
      {list.length ? (
        <ul className="qz-channel-connect__account-list">
          {list.map((connector) => {
            const attached = connectorHasService(connector, options.service);
            return (
              <li key={connector.id} className="qz-channel-connect__account">
                <ChannelProviderIcon definition={definition} baseUrl={iconBase(options.providerIconBaseUrl)} />
                <span className="qz-channel-connect__account-text">
                  <span className="qz-channel-connect__account-title">{connectorDisplayTitle(connector)}</span>
                  <span className="qz-channel-connect__account-status">
                    {statusLabel(connector.status)}
                    {connector.username ? ` · ${connector.username}` : ''}
                  </span>
                </span>
                <button
                  type="button"
                  className="qz-channel-connect__button"
                  disabled={attached}
                  onClick={() => wizard.chooseExisting(connector)}
                >
                  {attached ? T.attached : T.choose}
                </button>
              </li>
            );
          })}
        </ul>
      ) : (
        <div className="qz-channel-connect__empty">
          <strong>{T.noAccounts}</strong>
          <span>{T.noAccountsHint}</span>
        </div>
      )}
      {definition.canCreateNew !== false ? (
        <button
          type="button"
          className="qz-channel-connect__button qz-channel-connect__button--primary"
          onClick={() => wizard.setStage('setup')}
        >
          {T.connectNew(definition.shortTitle)}
        </button>
      ) : null}
    </div>
  );
}

export function SetupStage({ wizard }: StageProps) {
  const key = wizard.key;
  const Step = key ? PROVIDER_STEPS[key] : undefined;
  if (!key || !Step) return null;
  return (
    <Suspense fallback={<Busy text={T.stepLoading} />}>
      <Step
        api={wizard.api}
        definition={getChannelProvider(key)}
        onReady={wizard.onStepReady}
        onBack={wizard.backFromStep}
        onHeader={wizard.setStepHeader}
      />
    </Suspense>
  );
}

export function SuccessStage({ wizard, options }: StageProps) {
  const result = wizard.result;
  if (!result) return null;
  return (
    <div className="qz-channel-connect__result qz-channel-connect__result--success">
      <h3 className="qz-channel-connect__result-title">{T.successTitle}</h3>
      <p>{T.successText(connectorDisplayTitle(result.connector))}</p>
      <p className="qz-channel-connect__hint">{T.successHint}</p>
      {options.renderConnected ? (
        <Fragment key={result.connectorUuid}>{options.renderConnected(result)}</Fragment>
      ) : null}
      <div className="qz-channel-connect__actions">
        {wizard.preselected ? null : (
          <button type="button" className="qz-channel-connect__button" onClick={wizard.connectMore}>
            {T.connectMore}
          </button>
        )}
        <button
          type="button"
          className="qz-channel-connect__button qz-channel-connect__button--primary"
          onClick={() => options.onClose?.()}
        >
          {T.done}
        </button>
      </div>
    </div>
  );
}

export function ErrorStage({ wizard }: StageProps) {
  return (
    <div className="qz-channel-connect__result qz-channel-connect__result--error" role="alert">
      <h3 className="qz-channel-connect__result-title">{T.errorTitle}</h3>
      <p>{wizard.error || T.unknownError}</p>
      <div className="qz-channel-connect__actions">
        <button type="button" className="qz-channel-connect__button" onClick={wizard.backFromError}>
          {T.back}
        </button>
        {wizard.canRetry ? (
          <button
            type="button"
            className="qz-channel-connect__button qz-channel-connect__button--primary"
            onClick={wizard.retry}
          >
            {T.retry}
          </button>
        ) : null}
      </div>
    </div>
  );
}
