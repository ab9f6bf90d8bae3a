// Polls the offers meant for this device in a chat and receives them over the LAN.
import { useEffect } from 'react';
import { lanOfferKeyOf } from '../../api/decoders/lanOffer';
import { toast } from '../../tolvane/ui/toast';
import { getFileCapabilities } from '../files/capabilities';
import { listOffersForThisDevice, receiveLanOffer } from './directLan';
import { requireDeviceIdentity } from './nativeLan';
import { lanReceiveSettings } from './settings';
import { LAN_TEXTS } from './texts';

const FIRST_POLL_MS = 2_500;

export interface LanAutoDownloadOptions {
  globalForSelfChat?: boolean;
}

/** Runs the receiver for the session; answers the stop function. Exported for tests and non-React callers. */
export function startLanAutoDownload(sessionId: string): () => void {
  const settings = lanReceiveSettings();
  if (!sessionId || !settings.enabled || !settings.autoDownload) return () => undefined;
  const inFlight = new Set<string>();
  const done = new Set<string>();
  let stopped = false;
  let polling = false;
  let timer: ReturnType<typeof setTimeout> | undefined;

  const startOffer = (offer: Record<string, unknown>, machineId: string) => {
    const id = lanOfferKeyOf(offer);
    if (!id || inFlight.has(id) || done.has(id)) return;
    inFlight.add(id);
    const name = typeof offer.file_name === 'string' && offer.file_name ? offer.file_name : 'файл';
    toast.info(LAN_TEXTS.receiving + name);
    receiveLanOffer(offer, { machineId })
      .then(() => {
        done.add(id);
        toast.success(LAN_TEXTS.received + name);
      })
      .catch((error: unknown) => {
        const text = error instanceof Error && error.message ? error.message : LAN_TEXTS.failedFallback;
        toast.error(LAN_TEXTS.failedPrefix + text);
      })
      .finally(() => inFlight.delete(id));
  };

  const poll = async () => {
    const capabilities = await getFileCapabilities();
    const p2p = capabilities?.p2p as Record<string, unknown> | undefined;
    if (capabilities && p2p && p2p.allowed === false) return;
    const identity = await requireDeviceIdentity();
    const offers = await listOffersForThisDevice({
      sessionId,
      machineId: identity.machine_id,
      deviceInstanceId: identity.device_instance_id,
      limit: 20,
    });
    if (stopped) return;
    for (const offer of offers) startOffer(offer, identity.machine_id);
  };

  const schedule = (ms: number) => {
    timer = setTimeout(() => {
      if (stopped) return;
      schedule(settings.intervalMs);
      if (polling) return;
      polling = true;
      poll()
        .catch(() => undefined)
        .finally(() => {
          polling = false;
        });
    }, ms);
  };
  schedule(FIRST_POLL_MS);
  return () => {
    stopped = true;
    clearTimeout(timer);
    inFlight.clear();
  };
}

export function useLanAutoDownload(sessionId: string, options: LanAutoDownloadOptions = {}): void {
  const selfChat = Boolean(options.globalForSelfChat);
  useEffect(() => startLanAutoDownload(sessionId), [sessionId, selfChat]);
}
