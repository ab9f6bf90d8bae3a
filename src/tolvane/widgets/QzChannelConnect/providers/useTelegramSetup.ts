// The Telegram account step's start: the engine health and the saved apps, loaded together; a missing component
// that can be installed is installed (the panel stays at least 1.8 s) and the load runs again.
import { useCallback, useEffect, useRef, useState } from 'react';
import type { EngineHealth, TelegramApp } from '../../../../api/decoders/channelConnector';
import { QzCapabilityRequiredError, type ConnectorClient } from '../connectorClient';
import { errorText } from '../stepErrors';
import { STEP_TEXTS } from '../texts';

const T = STEP_TEXTS.tgUser;
export const INSTALL_PANEL_MIN_MS = 1800;

export interface InstallPanelState {
  title: string;
  progress: number;
}

export function useTelegramSetup(api: ConnectorClient) {
  const [loading, setLoading] = useState(true);
  const [engine, setEngine] = useState<EngineHealth | null>(null);
  const [apps, setApps] = useState<TelegramApp[]>([]);
  const [loadError, setLoadError] = useState('');
  const [install, setInstall] = useState<InstallPanelState | null>(null);
  const live = useRef(true);

  const installThenReload = useCallback(
    async (failure: QzCapabilityRequiredError, reload: () => Promise<void>) => {
      const started = Date.now();
      setInstall({ title: failure.module, progress: 4 });
      try {
        await api.installCapability(failure.owner, failure.capability, (report) => {
          if (live.current) setInstall({ title: report.title || failure.module, progress: report.progress });
        });
      } catch (installFailure) {
        if (!live.current) return;
        setInstall(null);
        setLoading(false);
        setLoadError(errorText(installFailure, T.installFailed));
        return;
      }
      const rest = INSTALL_PANEL_MIN_MS - (Date.now() - started);
      if (rest > 0) await new Promise((resolve) => setTimeout(resolve, rest));
      if (!live.current) return;
      setInstall(null);
      await reload();
    },
    [api],
  );

  const load = useCallback(async (): Promise<void> => {
    setLoading(true);
    setLoadError('');
    try {
      const [health, list] = await Promise.all([api.checkTelegramEngine(), api.listTelegramApps()]);
      if (!live.current) return;
      setEngine(health);
      setApps(list);
      setLoading(false);
    } catch (failure) {
      if (!live.current) return;
      if (failure instanceof QzCapabilityRequiredError && failure.installable) {
        await installThenReload(failure, load);
        return;
      }
      setLoading(false);
      setLoadError(errorText(failure, T.loadFailed));
    }
  }, [api, installThenReload]);

  useEffect(() => {
    live.current = true;
    void load();
    return () => {
      live.current = false;
    };
  }, [load]);

  return { loading, engine, apps, setApps, loadError, install };
}
