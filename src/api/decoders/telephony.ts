// Telephony records: the telephony configuration (page global and backend answer), the PBX's softphone
// configuration, and the answers of the calls and voice services (live and recent calls, transcripts, take-over,
// call threads, caller look-up, the assigned number, the staff directory and a colleague's presence).
import { asRecord, type AnyRecord } from '../../lib/object';
import { firstPresent } from '../../lib/values';
import { callsAnswerOf } from './callRecording';

export interface TelephonyConfig {
  enabled: boolean;
  host: string;
  apiPrefix: string;
  sipDomain: string | null;
  extension: string | null;
  registerExpiresSec: number;
}

export const DISABLED_TELEPHONY: TelephonyConfig = Object.freeze({
  enabled: false,
  host: '',
  apiPrefix: '/api/v1',
  sipDomain: null,
  extension: null,
  registerExpiresSec: 120,
});

function trimmedOrNull(value: unknown): string | null {
  return typeof value === 'string' && value.trim() ? value.trim() : null;
}

function hostOf(value: unknown): string | null {
  if (typeof value !== 'string') return null;
  const host = value.trim().replace(/\/+$/, '');
  return /^https?:\/\/[^\s/]+$/i.test(host) ? host : null;
}

function prefixOf(value: unknown): string {
  if (typeof value !== 'string') return '/api/v1';
  let prefix = value.trim();
  if (!prefix) return '/api/v1';
  if (!prefix.startsWith('/')) prefix = `/${prefix}`;
  prefix = prefix.replace(/\/+$/, '');
  return prefix || '/api/v1';
}

function expiresOf(value: unknown): number {
  if (typeof value !== 'number' || !Number.isFinite(value) || value <= 0) return 120;
  return Math.min(3600, Math.max(60, Math.round(value)));
}

export function normalizeTelephonyConfig(raw: unknown): TelephonyConfig {
  const record = asRecord(raw);
  if (!record || record.enabled !== true) return DISABLED_TELEPHONY;
  const host = hostOf(record.host);
  if (!host) return DISABLED_TELEPHONY;
  return {
    enabled: true,
    host,
    apiPrefix: prefixOf(record.api_prefix),
    sipDomain: trimmedOrNull(record.sip_domain),
    extension: trimmedOrNull(record.extension),
    registerExpiresSec: expiresOf(record.register_expires_sec),
  };
}

export function mergeTelephonyConfig(local: TelephonyConfig, server: TelephonyConfig | null): TelephonyConfig {
  if (!server || !server.enabled) return local;
  return {
    enabled: true,
    host: server.host,
    apiPrefix: server.apiPrefix,
    sipDomain: server.sipDomain ?? local.sipDomain,
    extension: server.extension ?? local.extension,
    registerExpiresSec: local.enabled ? local.registerExpiresSec : server.registerExpiresSec,
  };
}

// ---- softphone configuration --------------------------------------------------------------------------------

export interface IceServerRecord {
  urls: string | string[];
  username?: string;
  credential?: string;
}

export interface SoftphoneConfigRecord {
  wss_url: string;
  sip_domain: string;
  extension: string;
  auth_user: string;
  display_name: string;
  ice_servers: IceServerRecord[];
}

export function iceServersOf(value: unknown): IceServerRecord[] {
  if (!Array.isArray(value)) return [];
  const servers: IceServerRecord[] = [];
  for (const item of value) {
    const entry = asRecord(item);
    if (!entry) continue;
    const urls = entry.urls;
    const valid = typeof urls === 'string' || (Array.isArray(urls) && urls.every((url) => typeof url === 'string'));
    if (!valid) continue;
    const server: IceServerRecord = { urls: urls };
    if (typeof entry.username === 'string') server.username = entry.username;
    if (typeof entry.credential === 'string') server.credential = entry.credential;
    servers.push(server);
  }
  return servers;
}

const PBX_FIELDS = ['wss_url', 'sip_domain', 'extension', 'auth_user', 'display_name'] as const;

/** The PBX's softphone configuration, or the name of its first failing field ('' when the body is no object). */
export function pbxSoftphoneConfigOf(body: unknown): { config: SoftphoneConfigRecord } | { invalid: string } {
  const record = asRecord(body);
  if (!record) return { invalid: '' };
  for (const name of PBX_FIELDS) {
    if (typeof record[name] !== 'string' || !record[name]) return { invalid: name };
  }
  if (!Array.isArray(record.ice_servers)) return { invalid: 'ice_servers' };
  const text = (name: (typeof PBX_FIELDS)[number]) => record[name] as string;
  return {
    config: {
      wss_url: text('wss_url'),
      sip_domain: text('sip_domain'),
      extension: text('extension'),
      auth_user: text('auth_user'),
      display_name: text('display_name'),
      ice_servers: iceServersOf(record.ice_servers),
    },
  };
}

export interface VoiceIdentity {
  password: string;
  config: SoftphoneConfigRecord;
}

export function voiceIdentityOf(body: unknown): VoiceIdentity | null {
  const record = callsAnswerOf(body);
  if (record.has_extension !== true) return null;
  const extension = trimmedOrNull(record.extension);
  const domain = trimmedOrNull(record.sip_domain);
  const wss = trimmedOrNull(record.wss_url);
  const password = record.password;
  if (!extension || !domain || !wss || typeof password !== 'string' || !password) return null;
  return {
    password,
    config: {
      wss_url: wss,
      sip_domain: domain,
      extension,
      auth_user: extension,
      display_name: trimmedOrNull(record.display_name) ?? extension,
      ice_servers: iceServersOf(record.ice_servers),
    },
  };
}

// ---- calls service ------------------------------------------------------------------------------------------

function whole(value: unknown): number {
  const n = typeof value === 'string' && value.trim() ? Number(value) : value;
  return typeof n === 'number' && Number.isFinite(n) ? Math.max(0, Math.floor(n)) : 0;
}

function positiveId(value: unknown): number | null {
  const n = typeof value === 'string' && value.trim() ? Number(value) : value;
  return typeof n === 'number' && Number.isSafeInteger(n) && n > 0 ? n : null;
}

function textOrNull(value: unknown): string | null {
  return typeof value === 'string' && value.trim() ? value : null;
}

const pick = (entry: AnyRecord, camel: string, snake: string) => firstPresent(entry[camel], entry[snake]);

export interface LiveCall {
  id: number;
  callUuid: string | null;
  phone: string | null;
  direction: string | null;
  answeredBy: string | null;
  startedAt: string | null;
  durationSec: number;
  transcriptSegmentCount: number;
  transcriptLastText: string | null;
}

export function liveCallsOf(body: unknown): LiveCall[] {
  const list = callsAnswerOf(body).calls;
  if (!Array.isArray(list)) return [];
  const calls: LiveCall[] = [];
  for (const item of list) {
    const entry = asRecord(item);
    const id = entry ? positiveId(entry.id) : null;
    if (!entry || id === null) continue;
    calls.push({
      id,
      callUuid: textOrNull(pick(entry, 'callUuid', 'call_uuid')),
      phone: textOrNull(entry.phone),
      direction: textOrNull(entry.direction),
      answeredBy: textOrNull(pick(entry, 'answeredBy', 'answered_by')),
      startedAt: textOrNull(pick(entry, 'startedAt', 'started_at')),
      durationSec: whole(pick(entry, 'durationSec', 'duration_sec')),
      transcriptSegmentCount: whole(pick(entry, 'transcriptSegmentCount', 'transcript_segment_count')),
      transcriptLastText: textOrNull(pick(entry, 'transcriptLastText', 'transcript_last_text')),
    });
  }
  return calls;
}

export interface RecentCall {
  id: number;
  phone: string | null;
  direction: string | null;
  answeredBy: string | null;
  disposition: string | null;
  startedAt: string | null;
  durationSec: number;
  live: boolean;
  hasRecording: boolean;
  transcriptSegmentCount: number;
}

export function recentCallsOf(body: unknown): RecentCall[] {
  const list = callsAnswerOf(body).calls;
  if (!Array.isArray(list)) return [];
  const calls: RecentCall[] = [];
  for (const item of list) {
    const entry = asRecord(item);
    const id = entry ? positiveId(entry.id) : null;
    if (!entry || id === null) continue;
    calls.push({
      id,
      phone: textOrNull(entry.phone),
      direction: textOrNull(entry.direction),
      answeredBy: textOrNull(pick(entry, 'answeredBy', 'answered_by')),
      disposition: textOrNull(entry.disposition),
      startedAt: textOrNull(pick(entry, 'startedAt', 'started_at')),
      durationSec: whole(pick(entry, 'durationSec', 'duration_sec')),
      live: entry.live === true,
      hasRecording: pick(entry, 'hasRecording', 'has_recording') === true,
      transcriptSegmentCount: whole(pick(entry, 'transcriptSegmentCount', 'transcript_segment_count')),
    });
  }
  return calls;
}

export interface TranscriptLine {
  sequence: number;
  role: string | null;
  text: string;
}

export interface Transcript {
  live: boolean;
  status: string;
  lines: TranscriptLine[];
}

export function transcriptOf(body: unknown): Transcript {
  const record = callsAnswerOf(body);
  const segments = Array.isArray(record.segments) ? record.segments : Array.isArray(record.lines) ? record.lines : [];
  const lines: TranscriptLine[] = [];
  for (const item of segments) {
    const entry = asRecord(item);
    if (!entry || typeof entry.text !== 'string' || !entry.text.trim()) continue;
    lines.push({
      sequence: whole(entry.sequence),
      role: textOrNull(pick(entry, 'speakerRole', 'speaker_role')),
      text: entry.text,
    });
  }
  return {
    live: record.live === true,
    status: typeof record.status === 'string' && record.status ? record.status : 'none',
    lines,
  };
}

export interface TakeOverAnswer {
  taken: boolean;
  reason: string | null;
}

export function takeOverOf(body: unknown): TakeOverAnswer {
  const record = callsAnswerOf(body);
  return { taken: record.taken === true, reason: textOrNull(record.reason) };
}

export interface CallThread {
  sessionKey: string;
  sessionId: number;
  callId: number;
}

export function callThreadOf(body: unknown): CallThread | null {
  const record = callsAnswerOf(body);
  const key = pick(record, 'sessionKey', 'session_key');
  if (record.ok !== true || typeof key !== 'string' || !key.trim()) return null;
  return {
    sessionKey: key.trim(),
    sessionId: whole(pick(record, 'sessionId', 'session_id')),
    callId: whole(pick(record, 'callId', 'call_id')),
  };
}

export interface CallerMatch {
  personId: number;
  name: string | null;
  userId: number | null;
}

export function callerOf(body: unknown): CallerMatch | null {
  const persons = asRecord(body)?.persons;
  const first = Array.isArray(persons) ? asRecord(persons[0]) : null;
  const personId = first ? positiveId(first.person_id) : null;
  if (!first || personId === null) return null;
  return { personId, name: trimmedOrNull(first.name), userId: positiveId(first.user_id) };
}

export function voiceDirectoryOf(body: unknown): Map<number, string> {
  const items = callsAnswerOf(body).items;
  const directory = new Map<number, string>();
  if (!Array.isArray(items)) return directory;
  for (const item of items) {
    const entry = asRecord(item);
    const id = entry ? positiveId(entry.person_id) : null;
    const extension = entry ? trimmedOrNull(entry.extension) : null;
    if (id !== null && extension) directory.set(id, extension);
  }
  return directory;
}

export interface VoicePeer {
  personId: number;
  extension: string | null;
  online: boolean;
  mobileAvailable: boolean;
}

export function voicePeerOf(body: unknown, personId: number): VoicePeer {
  const record = callsAnswerOf(body);
  return {
    personId: positiveId(record.person_id) ?? personId,
    extension: trimmedOrNull(record.extension),
    online: record.online === true,
    mobileAvailable: record.mobile_available === true,
  };
}

export function callMobileStartedOf(body: unknown): boolean {
  return callsAnswerOf(body).started === true;
}

/** The colleague of a private chat: the only participant besides the user with a positive `person_id`. */
export function callPeerPersonIdOf(participants: unknown[], myPersonId: number | null): number | null {
  const others = new Set<number>();
  for (const item of participants) {
    const id = positiveId(asRecord(item)?.person_id);
    if (id !== null && id !== myPersonId) others.add(id);
  }
  return others.size === 1 ? [...others][0] : null;
}
