// The connector wizard: its head (back, title, close) and the current stage.
import { ArrowLeft, X } from 'lucide-react';
import { cn } from '../../ui';
import { getChannelProvider } from '../../../api/settings';
import { CONNECT_TEXTS as T } from './texts';
import type { ChannelConnectOptions } from './types';
import { useChannelConnectWizard, type ChannelConnectWizard } from './useChannelConnectWizard';
import { Busy } from './stepParts';
import { AccountsStage, ErrorStage, ProvidersStage, SetupStage, SuccessStage } from './WizardStages';
import './qzChannelConnect.css';

export interface QzChannelConnectProps extends ChannelConnectOptions {
  /** The dialog's close; shown in the head when given. */
  onDismiss?: () => void;
  dismissDisabled?: boolean;
  titleId?: string;
}

function titleOf(wizard: ChannelConnectWizard, options: ChannelConnectOptions): string {
  if (wizard.stage === 'setup' && wizard.stepHeader?.title) return wizard.stepHeader.title;
  if (wizard.stage === 'accounts' && wizard.key) return getChannelProvider(wizard.key).title;
  return options.heading || T.defaultHeading;
}

function backOf(wizard: ChannelConnectWizard): { onBack: () => void; disabled: boolean } | null {
  if (wizard.stage === 'setup' && wizard.stepHeader) {
    return { onBack: wizard.stepHeader.onBack, disabled: wizard.stepHeader.backDisabled };
  }
  if (wizard.stage === 'accounts') return { onBack: wizard.backFromAccounts, disabled: false };
  return null;
}

export function QzChannelConnect(props: QzChannelConnectProps) {
  const wizard = useChannelConnectWizard(props);
  const back = backOf(wizard);
  const stage = wizard.stage;
  return (
    <div className={cn('qz-channel-connect', props.className)} data-stage={stage}>
      <div className="qz-channel-connect__head">
        {back ? (
          <button
            type="button"
            className="qz-channel-connect__back"
            aria-label={T.back}
            title={T.back}
            disabled={back.disabled}
            onClick={back.onBack}
          >
            <ArrowLeft size={18} aria-hidden="true" />
          </button>
        ) : null}
        <h2 id={props.titleId} className="qz-channel-connect__title">
          {titleOf(wizard, props)}
        </h2>
        {props.onDismiss ? (
          <button
            type="button"
            className="qz-channel-connect-dialog__close"
            aria-label={T.close}
            title={T.close}
            disabled={props.dismissDisabled}
            onClick={props.onDismiss}
          >
            <X size={18} aria-hidden="true" />
          </button>
        ) : null}
      </div>
      <div className="qz-channel-connect__body">
        {stage === 'loading' ? <Busy text={T.loading} /> : null}
        {stage === 'providers' ? <ProvidersStage wizard={wizard} options={props} /> : null}
        {stage === 'accounts' ? <AccountsStage wizard={wizard} options={props} /> : null}
        {stage === 'setup' ? <SetupStage wizard={wizard} options={props} /> : null}
        {stage === 'finalizing' ? <Busy text={T.finalizing} detail={wizard.progress} /> : null}
        {stage === 'success' ? <SuccessStage wizard={wizard} options={props} /> : null}
        {stage === 'error' ? <ErrorStage wizard={wizard} options={props} /> : null}
      </div>
    </div>
  );
}
