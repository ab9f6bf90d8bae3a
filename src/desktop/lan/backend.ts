// The backend's Direct LAN bookkeeping methods of the Chat API.
import { chatApiUrl } from '../../api/chatApi';
import { answerEntriesOf } from '../../api/decoders/envelope';
import type { AxiosRequestConfig } from 'axios';
import { apiClient } from '../../api/client';
import { ApiEnvelopeError } from '../../api/errors';
import { asRecord } from '../../lib/object';
import { isMethodMissingError } from '../files/native';
import { LAN_TEXTS } from './texts';

type Rec = Record<string, unknown>;

// Reports sent as the page goes away: a keepalive fetch outlives the page, an XHR is cancelled with it.
const OUTLIVES_PAGE: AxiosRequestConfig = { adapter: 'fetch', fetchOptions: { keepalive: true } };

/** Posts one method; a `success: false` answer fails with its `err`, else with the fallback text. */
async function call(method: string, body: Rec, fallback: string, config: AxiosRequestConfig = {}): Promise<Rec> {
  try {
    const response = await apiClient.post<unknown>(chatApiUrl(method), body, { ...config, suppressErrorAlert: true });
    const answer = asRecord(response.data) ?? {};
    if (answer.success === false) throw new Error(typeof answer.err === 'string' && answer.err ? answer.err : fallback);
    return answer;
  } catch (error) {
    if (error instanceof ApiEnvelopeError) {
      const err = asRecord(error.payload)?.err;
      const failure = new ApiEnvelopeError(
        typeof err === 'string' && err ? err : fallback,
        error.err_code,
        error.payload,
      );
      throw failure;
    }
    throw error;
  }
}

function list(value: unknown): Rec[] {
  return Array.isArray(value) ? (value.filter((item) => asRecord(item)) as Rec[]) : [];
}

export async function postDevicePresence(body: Rec): Promise<unknown> {
  try {
    return (await call('devicePresenceReport', body, LAN_TEXTS.presenceFailed)).data ?? null;
  } catch (error) {
    if (isMethodMissingError(error)) return null;
    throw error;
  }
}

export async function listOnlineDevices(body: Rec): Promise<Rec[]> {
  const answer = await call('devicePresenceList', body, LAN_TEXTS.devicesFailed);
  return list(answerEntriesOf(answer));
}

export async function reportPresenceOfflineCall(deviceInstanceId: string, machineId: string): Promise<void> {
  if (!deviceInstanceId) return;
  try {
    await call(
      'devicePresenceOffline',
      { device_instance_id: deviceInstanceId, machine_id: machineId },
      '',
      OUTLIVES_PAGE,
    );
  } catch {
    // Going offline is best effort: the backend expires devices on its own.
  }
}

export async function postTransferEndpoint(body: Rec, options: { goingAway?: boolean } = {}): Promise<unknown> {
  const config = options.goingAway ? OUTLIVES_PAGE : {};
  return (await call('fileTransferEndpointReport', body, LAN_TEXTS.endpointFailed, config)).data;
}

export async function runTransferMaintenance(body: Rec): Promise<unknown> {
  try {
    return (await call('fileTransferMaintenance', body, '')).data ?? null;
  } catch {
    return null;
  }
}

export async function fileTransferOfferCreate(body: Rec): Promise<unknown> {
  return (await call('fileTransferOfferCreate', body, LAN_TEXTS.offerCreateFailed)).data;
}

export async function fileTransferOfferList(body: Rec): Promise<Rec[]> {
  return list((await call('fileTransferOfferList', body, LAN_TEXTS.offerListFailed)).data);
}

export async function fileTransferOfferAccept(body: Rec): Promise<unknown> {
  return (await call('fileTransferOfferAccept', body, LAN_TEXTS.offerAcceptFailed)).data;
}

export async function fileTransferOfferProgress(body: Rec): Promise<unknown> {
  return (await call('fileTransferOfferProgress', body, LAN_TEXTS.offerProgressFailed)).data;
}

export async function fileTransferOfferDone(body: Rec): Promise<unknown> {
  return (await call('fileTransferOfferDone', body, LAN_TEXTS.offerDoneFailed)).data;
}

export async function fileTransferOfferFail(body: Rec): Promise<unknown> {
  return (await call('fileTransferOfferFail', body, LAN_TEXTS.offerFailFailed)).data;
}
