// The backend's telephony services: the softphone configuration, live and recent calls, transcripts, take-over,
// call threads, caller look-up, the assigned number, the staff directory, colleague presence and calling a
// colleague's mobile. Every call but the last answers its empty value on failure, never an error.
import { apiClient } from './client';
import {
  callerOf,
  callMobileStartedOf,
  callThreadOf,
  liveCallsOf,
  normalizeTelephonyConfig,
  recentCallsOf,
  takeOverOf,
  transcriptOf,
  voiceDirectoryOf,
  voiceIdentityOf,
  voicePeerOf,
  type CallerMatch,
  type CallThread,
  type LiveCall,
  type RecentCall,
  type TakeOverAnswer,
  type TelephonyConfig,
  type Transcript,
  type VoiceIdentity,
  type VoicePeer,
} from './decoders/telephony';
import { resolveApiUrl } from './runtimeAccess';

export const TELEPHONY_PATHS = {
  config: '/api/QzCrmTelephony/softphone/config',
  live: '/api/QzCalls/calls/live',
  transcript: '/api/QzCalls/calls/transcript',
  handover: '/api/QzTelephony/v1/voice/handover',
  thread: '/api/QzCalls/calls/thread',
  recent: '/api/QzCalls/calls/recent',
  lookup: '/api/QzCrmPerson/contact/lookup',
  identity: '/api/QzTelephony/v1/voice/identity',
  directory: '/api/QzTelephony/v1/voice/directory',
  peer: '/api/QzTelephony/v1/voice/peer',
  callMobile: '/api/QzTelephony/v1/voice/call-mobile',
} as const;

async function getQuiet<T>(path: string, read: (body: unknown) => T, timeout: number, params?: object): Promise<T> {
  const response = await apiClient.get<unknown>(resolveApiUrl(path), { params, timeout, suppressErrorAlert: true });
  return read(response.data);
}

async function postQuiet<T>(path: string, body: object, read: (body: unknown) => T, timeout: number): Promise<T> {
  const response = await apiClient.post<unknown>(resolveApiUrl(path), body, { timeout, suppressErrorAlert: true });
  return read(response.data);
}

export async function loadServerTelephonyConfig(): Promise<TelephonyConfig | null> {
  try {
    return await getQuiet(TELEPHONY_PATHS.config, normalizeTelephonyConfig, 8_000);
  } catch {
    return null;
  }
}

export async function listLiveCalls(): Promise<LiveCall[]> {
  return getQuiet(TELEPHONY_PATHS.live, liveCallsOf, 6_000).catch(() => []);
}

export async function getCallTranscript(id: number): Promise<Transcript | null> {
  if (!Number.isSafeInteger(id) || id <= 0) return null;
  return getQuiet(TELEPHONY_PATHS.transcript, transcriptOf, 6_000, { id }).catch(() => null);
}

export async function takeOverCall(callUuid: string | null | undefined): Promise<TakeOverAnswer> {
  const uuid = typeof callUuid === 'string' ? callUuid.trim() : '';
  if (!uuid) return { taken: false, reason: 'invalid_call_uuid' };
  return postQuiet(TELEPHONY_PATHS.handover, { call_uuid: uuid }, takeOverOf, 60_000).catch(() => ({
    taken: false,
    reason: 'request_failed',
  }));
}

export interface CallThreadQuery {
  callUuid?: string | null;
  callId?: number | null;
  phone?: string | null;
}

export async function openCallThread({ callUuid, callId, phone }: CallThreadQuery): Promise<CallThread | null> {
  const body: Record<string, string | number> = {};
  if (typeof callUuid === 'string' && callUuid.trim()) body.callUuid = callUuid.trim();
  if (typeof callId === 'number' && Number.isSafeInteger(callId) && callId > 0) body.callId = callId;
  if (typeof phone === 'string' && phone.trim()) body.phone = phone.trim();
  if (Object.keys(body).length === 0) return null;
  return postQuiet(TELEPHONY_PATHS.thread, body, callThreadOf, 6_000).catch(() => null);
}

export async function listRecentCalls(limit = 30): Promise<RecentCall[]> {
  return getQuiet(TELEPHONY_PATHS.recent, recentCallsOf, 6_000, { limit }).catch(() => []);
}

export async function lookupCallerByPhone(value: string): Promise<CallerMatch | null> {
  if (!/^\+?\d{6,20}$/.test(value)) return null;
  return postQuiet(TELEPHONY_PATHS.lookup, { value, kind: 'phone' }, callerOf, 5_000).catch(() => null);
}

export async function getVoiceIdentity(): Promise<VoiceIdentity | null> {
  return getQuiet(TELEPHONY_PATHS.identity, voiceIdentityOf, 8_000).catch(() => null);
}

export async function getVoiceDirectory(): Promise<Map<number, string>> {
  return getQuiet(TELEPHONY_PATHS.directory, voiceDirectoryOf, 8_000).catch(() => new Map<number, string>());
}

export async function getVoicePeer(personId: number): Promise<VoicePeer | null> {
  if (!Number.isSafeInteger(personId) || personId <= 0) return null;
  return getQuiet(TELEPHONY_PATHS.peer, (body) => voicePeerOf(body, personId), 8_000, { person_id: personId }).catch(
    () => null,
  );
}

/** Rejects on failure; the API layer shows its alert. */
export async function callPeerMobile(personId: number): Promise<boolean> {
  const response = await apiClient.post<unknown>(
    resolveApiUrl(TELEPHONY_PATHS.callMobile),
    { person_id: personId },
    { timeout: 8_000 },
  );
  return callMobileStartedOf(response.data);
}
