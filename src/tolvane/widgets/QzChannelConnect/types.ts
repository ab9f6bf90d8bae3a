// The wizard's shared shapes: what a step hands over, what a connection gives, the step contract.
import type { ReactNode } from 'react';
import type { Connector } from '../../../api/decoders/channelConnector';
import type { ChannelProviderDefinition, ChannelProviderKey } from '../../../api/settings';
import type { ConnectorClient } from './connectorClient';

export interface PreparedConnection {
  connector: Connector;
  webhookSecret?: string;
}

export interface ConnectionResult {
  connectorId: number;
  connectorUuid: string;
  connector: Connector;
  provider: ChannelProviderKey;
  service: string;
  reused: boolean;
}

export interface StepHeader {
  title: string;
  onBack: () => void;
  backDisabled: boolean;
}

export interface ProviderStepProps {
  api: ConnectorClient;
  definition: ChannelProviderDefinition;
  onReady: (prepared: PreparedConnection) => void;
  onBack: () => void;
  onHeader: (header: StepHeader | null) => void;
}

export type WizardPhase = 'loading' | 'selecting' | 'authorizing' | 'finalizing' | 'connected' | 'error';

export interface ChannelConnectOptions {
  service: string;
  provider?: string;
  featuredProviders?: readonly string[];
  secondaryProviders?: readonly string[] | 'rest';
  providerIconBaseUrl?: string;
  api?: ConnectorClient;
  allowExisting?: boolean;
  className?: string;
  heading?: string;
  renderConnected?: (result: ConnectionResult) => ReactNode;
  onClose?: () => void;
  onConnected?: (result: ConnectionResult) => void;
  onPhaseChange?: (phase: WizardPhase) => void;
}
