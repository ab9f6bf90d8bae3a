// The wizard's state: stages, the chosen provider, the existing connections and the finalisation of a prepared
// connection (health check, the service attached, the message webhook). Results after unmounting are dropped.
import { useCallback, useEffect, useMemo, useRef, useState } from 'react';
import { mergeConnector, type Connector } from '../../../api/decoders/channelConnector';
import { getChannelProvider, resolveChannelProviderKey, type ChannelProviderKey } from '../../../api/settings';
import { defaultConnectorClient } from './connectorClient';
import { errorText } from './stepErrors';
import { CONNECT_TEXTS as T } from './texts';
import type { ChannelConnectOptions, ConnectionResult, PreparedConnection, StepHeader, WizardPhase } from './types';
import { keepConnected, nextStageOf, providerLists, serviceLabel, type WizardStage } from './wizardModel';

const PHASES: Record<WizardStage, WizardPhase> = {
  loading: 'loading',
  providers: 'selecting',
  accounts: 'selecting',
  setup: 'authorizing',
  finalizing: 'finalizing',
  success: 'connected',
  error: 'error',
};

interface Attempt {
  prepared: PreparedConnection;
  reused: boolean;
}

function useLive() {
  const live = useRef(true);
  useEffect(() => {
    live.current = true;
    return () => {
      live.current = false;
    };
  }, []);
  return live;
}

export function useChannelConnectWizard(options: ChannelConnectOptions) {
  const api = useMemo(() => options.api ?? defaultConnectorClient(), [options.api]);
  const allowExisting = options.allowExisting ?? true;
  const preselected = options.provider !== undefined ? resolveChannelProviderKey(options.provider) : null;
  const unsupported = options.provider !== undefined && preselected === null;
  const [stage, setStage] = useState<WizardStage>(unsupported ? 'error' : 'loading');
  const [key, setKey] = useState<ChannelProviderKey | null>(preselected);
  const [connectors, setConnectors] = useState<Connector[]>([]);
  const [error, setError] = useState(unsupported ? T.unsupported(options.provider ?? '') : '');
  const [progress, setProgress] = useState('');
  const [result, setResult] = useState<ConnectionResult | null>(null);
  const [attempt, setAttempt] = useState<Attempt | null>(null);
  const [showMore, setShowMore] = useState(false);
  const [stepHeader, setStepHeader] = useState<StepHeader | null>(null);
  const live = useLive();
  const lists = useMemo(
    () => providerLists(options.featuredProviders, options.secondaryProviders),
    [options.featuredProviders, options.secondaryProviders],
  );
  const { service, onConnected, onPhaseChange, onClose } = options;

  useEffect(() => {
    onPhaseChange?.(PHASES[stage]);
  }, [stage, onPhaseChange]);

  const startAt = useCallback(
    (target: ChannelProviderKey | null) => {
      setStage(target ? nextStageOf(target, allowExisting) : 'providers');
    },
    [allowExisting],
  );

  useEffect(() => {
    if (unsupported) return;
    api.listConnectors().then(
      (list) => {
        if (!live.current) return;
        setConnectors(list);
        startAt(preselected);
      },
      (failure: unknown) => {
        if (!live.current) return;
        setError(errorText(failure, T.loadFailed));
        setStage('error');
      },
    );
    // Loaded once per opening: the dialog mounts the wizard anew.
    // eslint-disable-next-line react-hooks/exhaustive-deps
  }, []);

  const finalize = useCallback(
    async (prepared: PreparedConnection, reused: boolean, providerKey: ChannelProviderKey) => {
      setAttempt({ prepared, reused });
      setError('');
      setStage('finalizing');
      setProgress(T.progressCheck);
      try {
        const health = await api.checkHealth(prepared.connector.id);
        if (!health.ok) throw new Error(health.error || T.healthFailed);
        let merged = mergeConnector(prepared.connector, health.connector);
        if (!merged.channel_account_uuid.trim()) merged = mergeConnector(merged, await api.getConnector(merged.id));
        const uuid = merged.channel_account_uuid.trim();
        if (!uuid) throw new Error(T.noUuid);
        if (!live.current) return;
        setProgress(T.progressAttach(serviceLabel(service)));
        await api.attachService(uuid, service);
        if (getChannelProvider(providerKey).usesWebhook !== false) {
          if (!live.current) return;
          setProgress(T.progressWebhook);
          const secret = prepared.webhookSecret;
          await api.ensureWebhook(prepared.connector.id, secret ? { secret } : {});
        }
        if (!live.current) return;
        const done: ConnectionResult = {
          connectorId: merged.id,
          connectorUuid: uuid,
          connector: merged,
          provider: providerKey,
          service,
          reused,
        };
        setResult(done);
        setStage('success');
        setAttempt(null);
        onConnected?.(done);
      } catch (failure) {
        if (!live.current) return;
        setError(errorText(failure, T.finalizeFailed));
        setStage('error');
      }
    },
    [api, service, onConnected, live],
  );

  const chooseProvider = (target: ChannelProviderKey) => {
    setKey(target);
    startAt(target);
  };

  const backFromAccounts = () => {
    if (preselected) onClose?.();
    else setStage('providers');
  };

  const backFromStep = () => {
    if (allowExisting) setStage('accounts');
    else if (preselected) onClose?.();
    else setStage('providers');
  };

  const backFromError = () => {
    setError('');
    startAt(key);
  };

  const retry = () => {
    if (attempt && key) void finalize(attempt.prepared, attempt.reused, key);
  };

  const connectMore = () => {
    if (result) setConnectors((list) => keepConnected(list, result.connector, service));
    setResult(null);
    setError('');
    setAttempt(null);
    setKey(preselected);
    startAt(preselected);
  };

  const onStepReady = (prepared: PreparedConnection) => {
    if (key) void finalize(prepared, false, key);
  };
  const chooseExisting = (connector: Connector) => {
    if (key) void finalize({ connector }, true, key);
  };

  return {
    api,
    stage,
    setStage,
    key,
    connectors,
    error,
    progress,
    result,
    canRetry: attempt !== null,
    showMore,
    setShowMore,
    stepHeader,
    setStepHeader,
    lists,
    preselected,
    chooseProvider,
    backFromAccounts,
    backFromStep,
    backFromError,
    retry,
    connectMore,
    onStepReady,
    chooseExisting,
  };
}

export type ChannelConnectWizard = ReturnType<typeof useChannelConnectWizard>;
