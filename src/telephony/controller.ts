// The telephony controller: connects the softphone (an assigned number or typed credentials), turns the client's
// reports into the telephony state, keeps the call journal, plays tones and the remote party.
import { getVoiceIdentity, lookupCallerByPhone } from '../api/telephonyApi';
import { DISABLED_TELEPHONY, normalizeTelephonyConfig, type TelephonyConfig } from '../api/decoders/telephony';
import { requestCallConversation } from './channels';
import type { SoftphoneClient } from './client/SoftphoneClient';
import type { CallEvent, LogLevel, SipLibrary, SoftphoneConfig } from './client/types';
import { fetchPbxSoftphoneConfig, isSecureEndpoint } from './pbxConfig';
import { clampMicrophoneLevel, formatRemoteIdentity, isDialable, normalizeDialString } from './phone';
import { RemoteAudioPlayer } from './remoteAudio';
import { getTelephonyState, patchTelephonyState, type LogEntry, type TelephonyState } from './state';
import {
  clearCredentials,
  JOURNAL_LIMIT,
  MIC_LEVEL_KEY,
  readCredentials,
  readJournal,
  readMicLevel,
  saveCredentials,
  writeJournal,
  type CallOutcome,
  type JournalEntry,
  type StorageAdapter,
} from './storage';
import { CONTROLLER_TEXTS } from './texts';
import { createTelephonyTones } from './tones';

export const HANDOVER_WINDOW_MS = 45_000;
export const CALL_CLEAR_MS = 2_500;
const LOG_LIMIT = 100;

interface Bookkeeping {
  startedAt: number | null;
  remote: string | null;
  direction: 'incoming' | 'outgoing' | null;
  answered: boolean;
  localEnd: boolean;
  activeSince: number | null;
}

const freshBook = (): Bookkeeping => ({
  startedAt: null,
  remote: null,
  direction: null,
  answered: false,
  localEnd: false,
  activeSince: null,
});

let storage: StorageAdapter | null = null;
let initialized = false;
let client: SoftphoneClient | null = null;
let clientLoading: Promise<SoftphoneClient> | null = null;
let book = freshBook();
let handoverDeadline = 0;
let lookupSequence = 0;
let clearTimer: ReturnType<typeof setTimeout> | null = null;

const set = (patch: Partial<TelephonyState>) => patchTelephonyState(patch);
const tones = createTelephonyTones((blocked) => set({ ringtoneBlocked: blocked }));
const player = new RemoteAudioPlayer({
  onBlocked: (blocked) => set({ autoplayBlocked: blocked }),
  log: (level, message) => addLog(level, message),
});

// The SIP library is large: its code loads only when a connection is asked for.
let loadLibrary = async (): Promise<SipLibrary> => {
  const code = (await import('jssip')) as unknown as { default?: SipLibrary } & SipLibrary;
  return code.default ?? code;
};

/** Tests: a stand-in for the SIP library. */
export function setSoftphoneLibraryLoader(loader: () => Promise<SipLibrary>): void {
  loadLibrary = loader;
}

export function addLog(level: LogLevel, message: string): void {
  const entry: LogEntry = { id: Math.random().toString(36).slice(2), ts: new Date().toISOString(), level, message };
  set({ log: [...getTelephonyState().log, entry].slice(-LOG_LIMIT) });
  if (level === 'error') console.error(`[telephony] ${message}`);
  else if (level === 'warn') console.warn(`[telephony] ${message}`);
}

async function loadClient(): Promise<SoftphoneClient> {
  if (client) return client;
  clientLoading ??= (async () => {
    const [library, code] = await Promise.all([loadLibrary(), import('./client/SoftphoneClient')]);
    client = new code.SoftphoneClient(
      {
        onRegistration: ({ status, message }) => {
          set({ registration: status, registrationMessage: message || null, busy: false });
          if (status === 'failed' || status === 'stopped') tones.stop();
        },
        onCall: onCallReport,
        onRemoteStream: (stream) => player.attach(stream),
        onLog: addLog,
      },
      library,
    );
    return client;
  })().catch((error: unknown) => {
    clientLoading = null;
    throw error;
  });
  return clientLoading;
}

// ---- set-up -------------------------------------------------------------------------------------------------

export function localTelephonyConfig(): TelephonyConfig {
  return normalizeTelephonyConfig(typeof window === 'undefined' ? undefined : window.QZ_TELEPHONY_CONFIG);
}

export function initSoftphone(adapter: StorageAdapter, config: TelephonyConfig = localTelephonyConfig()): void {
  storage = adapter;
  initialized = true;
  const enabled = config.enabled;
  const stored = enabled ? readCredentials(adapter) : null;
  set({
    enabled,
    config,
    hasCredentials: stored !== null,
    remember: stored?.remember ?? false,
    domain: stored?.domain ?? config.sipDomain,
    extension: stored?.extension ?? config.extension,
    recent: enabled ? readJournal(adapter) : [],
    microphoneLevel: readMicLevel(adapter),
  });
}

export const isSoftphoneInitialized = (): boolean => initialized;

function askNotificationPermission(): void {
  try {
    if (typeof Notification !== 'undefined' && Notification.permission === 'default') {
      void Notification.requestPermission().catch(() => undefined);
    }
  } catch {
    /* not offered */
  }
}

async function startClient(config: SoftphoneConfig, password: string): Promise<boolean> {
  const state = getTelephonyState();
  try {
    const softphone = await loadClient();
    softphone.start({
      config,
      password,
      registerExpiresSec: (state.config ?? DISABLED_TELEPHONY).registerExpiresSec,
      microphoneLevel: state.microphoneLevel,
    });
    return true;
  } catch (error) {
    addLog('error', `Softphone start failed: ${String(error)}`);
    set({ busy: false, registration: 'failed', registrationMessage: CONTROLLER_TEXTS.startFailed });
    return false;
  }
}

export async function connectSoftphone(
  domain: string,
  extension: string,
  password: string,
  remember: boolean,
): Promise<boolean> {
  const state = getTelephonyState();
  if (!initialized || !state.enabled || !state.config || !storage) return false;
  const cleanDomain = domain.trim();
  const cleanExtension = extension.trim();
  if (!cleanDomain || !cleanExtension || !password) {
    set({ registration: 'failed', registrationMessage: CONTROLLER_TEXTS.fillForm });
    return false;
  }
  set({ busy: true, registration: 'connecting', registrationMessage: CONTROLLER_TEXTS.fetchingPbx });
  void tones.unlock();
  askNotificationPermission();
  let config: SoftphoneConfig;
  try {
    config = await fetchPbxSoftphoneConfig(state.config, cleanDomain, cleanExtension, password);
  } catch (error) {
    set({ busy: false, registration: 'failed', registrationMessage: (error as Error).message });
    return false;
  }
  // The password is not stored: "remember" would need the shell's credential protection.
  void remember;
  saveCredentials(storage, cleanDomain, cleanExtension);
  set({
    hasCredentials: true,
    remember: false,
    domain: cleanDomain,
    extension: cleanExtension,
    displayName: config.display_name,
  });
  return startClient(config, password);
}

export async function connectAssignedNumber(): Promise<boolean> {
  if (!initialized || !getTelephonyState().enabled) return false;
  const identity = await getVoiceIdentity();
  if (!identity) return false;
  if (!isSecureEndpoint(identity.config.wss_url, 'wss:')) {
    set({ serverManaged: true, registration: 'failed', registrationMessage: CONTROLLER_TEXTS.pbxInsecure });
    return false;
  }
  set({ busy: true, registration: 'connecting', registrationMessage: CONTROLLER_TEXTS.connectingAssigned });
  void tones.unlock();
  askNotificationPermission();
  set({
    hasCredentials: true,
    serverManaged: true,
    remember: false,
    domain: identity.config.sip_domain,
    extension: identity.config.extension,
    displayName: identity.config.display_name,
  });
  return startClient(identity.config, identity.password);
}

export async function autoConnectSoftphone(): Promise<void> {
  if (!initialized || !getTelephonyState().enabled || !storage) return;
  if (await connectAssignedNumber()) return;
  const stored = readCredentials(storage);
  if (stored?.password) await connectSoftphone(stored.domain, stored.extension, stored.password, true);
}

export function disconnectSoftphone(): void {
  client?.stop();
  tones.stop();
  if (storage) clearCredentials(storage);
  book = freshBook();
  handoverDeadline = 0;
  set({
    registration: 'off',
    registrationMessage: null,
    busy: false,
    call: null,
    callStartedAt: null,
    muted: false,
    held: false,
    hasCredentials: false,
    remember: false,
    displayName: null,
  });
}

// ---- call reports -------------------------------------------------------------------------------------------

function lookupCustomer(remote: string): void {
  lookupSequence += 1;
  const sequence = lookupSequence;
  set({ remoteClient: null });
  void lookupCallerByPhone(normalizeDialString(remote)).then((found) => {
    if (sequence === lookupSequence && found) set({ remoteClient: found });
  });
}

function notifyIncoming(remote: string): void {
  try {
    if (document.visibilityState === 'visible') return;
    if (typeof Notification === 'undefined' || Notification.permission !== 'granted') return;
    const notice = new Notification(CONTROLLER_TEXTS.incomingTitle, {
      body: remote,
      tag: 'dezavu-telephony-incoming',
    });
    notice.onclick = () => {
      window.focus();
      notice.close();
    };
  } catch {
    /* notifications are optional */
  }
}

export function microphoneErrorOf(cause: string | undefined): string | null {
  const text = (cause ?? '').toLowerCase();
  if (/notfounderror|devicesnotfound/.test(text)) return CONTROLLER_TEXTS.micNotFound;
  if (/notallowederror|permissiondenied|denied media access/.test(text)) return CONTROLLER_TEXTS.micDenied;
  if (/notreadableerror|trackstarterror/.test(text)) return CONTROLLER_TEXTS.micBusy;
  return null;
}

function startBook(event: CallEvent, direction: 'incoming' | 'outgoing'): void {
  book = freshBook();
  book.startedAt = Date.now();
  book.remote = formatRemoteIdentity(event.remoteIdentity);
  book.direction = direction;
  lookupCustomer(book.remote);
}

function onIncoming(event: CallEvent): boolean {
  startBook(event, 'incoming');
  if (event.handover && handoverDeadline > Date.now()) {
    handoverDeadline = 0;
    set({ call: event, callScreenMinimized: false, callStartedAt: null, held: false });
    setTimeout(() => answerSoftphoneCall(), 0);
    return true;
  }
  tones.startRingtone();
  notifyIncoming(book.remote ?? '');
  set({ callScreenMinimized: false });
  return false;
}

function onFinished(event: CallEvent): void {
  tones.stop();
  if (event.status === 'failed') {
    const error = microphoneErrorOf(event.cause);
    if (error) set({ microphoneError: error });
  }
  const direction = book.direction ?? event.direction ?? 'outgoing';
  let outcome: CallOutcome;
  if (book.answered) outcome = 'answered';
  else if (direction === 'incoming') outcome = book.localEnd ? 'declined' : 'missed';
  else outcome = book.localEnd ? 'cancelled' : 'failed';
  const now = Date.now();
  const entry: JournalEntry = {
    id: `${now}-${Math.random().toString(36).slice(2, 8).padEnd(6, '0')}`,
    direction,
    remote: book.remote ?? formatRemoteIdentity(event.remoteIdentity),
    startedAt: new Date(book.startedAt ?? now).toISOString(),
    durationSec: book.activeSince !== null ? Math.max(0, Math.floor((now - book.activeSince) / 1000)) : null,
    outcome,
  };
  const recent = [entry, ...getTelephonyState().recent].slice(0, JOURNAL_LIMIT);
  if (storage) writeJournal(storage, recent);
  const state = getTelephonyState();
  set({
    call: event,
    callStartedAt: null,
    recent,
    missed: state.missed + (outcome === 'missed' ? 1 : 0),
    muted: false,
    held: false,
  });
  book = freshBook();
  clearTimer = setTimeout(() => {
    clearTimer = null;
    set({ call: null, remoteClient: null });
  }, CALL_CLEAR_MS);
}

export function onCallReport(event: CallEvent): void {
  if (clearTimer) clearTimeout(clearTimer);
  clearTimer = null;
  switch (event.status) {
    case 'incoming':
      if (onIncoming(event)) return;
      break;
    case 'calling':
    case 'ringing': {
      const direction = event.direction ?? 'outgoing';
      if (book.startedAt === null) {
        startBook(event, direction);
        set({ callScreenMinimized: false });
      }
      if (direction === 'outgoing') tones.startRingback();
      break;
    }
    case 'active':
      tones.stop();
      set({ microphoneError: null });
      if (!book.answered) {
        book.answered = true;
        book.activeSince = Date.now();
        if (book.remote) requestCallConversation({ phone: book.remote });
      }
      break;
    case 'ended':
    case 'failed':
      onFinished(event);
      return;
    case 'idle':
      book = freshBook();
      lookupSequence += 1;
      set({ call: null, callStartedAt: null, remoteClient: null, muted: false, held: false });
      return;
  }
  set({ call: event, callStartedAt: book.activeSince, held: Boolean(event.localHold) });
}

// ---- call operations ----------------------------------------------------------------------------------------

export function startSoftphoneCall(target: string): boolean {
  const dial = normalizeDialString(target);
  const state = getTelephonyState();
  if (!isDialable(dial) || !client || !client.isRegistered() || state.call) return false;
  try {
    client.call(dial);
  } catch (error) {
    addLog('error', CONTROLLER_TEXTS.callFailed + (error as Error).message);
    return false;
  }
  set({ dialTarget: '' });
  return true;
}

export function answerSoftphoneCall(): void {
  tones.stop();
  client?.answer();
}

export function hangupSoftphoneCall(): void {
  book.localEnd = true;
  tones.stop();
  client?.hangup();
}

export function rejectSoftphoneCall(): void {
  book.localEnd = true;
  tones.stop();
  client?.reject();
}

export function expectCallHandover(): void {
  handoverDeadline = Date.now() + HANDOVER_WINDOW_MS;
}

export function cancelCallHandover(): void {
  handoverDeadline = 0;
}

export function toggleSoftphoneMute(): void {
  if (!client) return;
  const muted = getTelephonyState().muted;
  if (muted) client.unmute();
  else client.mute();
  set({ muted: !muted });
}

/** Errors of the client reach the caller and change nothing. */
export function toggleSoftphoneHold(): void {
  if (!client) return;
  const held = getTelephonyState().held;
  const done = held ? client.unhold() : client.hold();
  if (done) set({ held: !held });
}

export function sendSoftphoneDtmf(tone: string): boolean {
  return client ? client.sendDTMF(tone) : false;
}

export function setSoftphoneMicLevel(level: number): void {
  const value = clampMicrophoneLevel(level);
  client?.setMicrophoneLevel(value);
  storage?.write(MIC_LEVEL_KEY, String(value));
  set({ microphoneLevel: value });
}

export const setDialTarget = (value: string): void => set({ dialTarget: value });
export const appendDialDigit = (digit: string): void =>
  set({ dialTarget: getTelephonyState().dialTarget + digit.slice(0, 1) });
export const eraseDialDigit = (): void => set({ dialTarget: getTelephonyState().dialTarget.slice(0, -1) });
export const minimizeCallScreen = (): void => set({ callScreenMinimized: true });
export const restoreCallScreen = (): void => set({ callScreenMinimized: false });
export const selectTelephonyTab = (tab: 'dial' | 'journal'): void => set({ paneTab: tab });
export const clearMissedCalls = (): void => set({ missed: 0 });
export const clearMicrophoneError = (): void => set({ microphoneError: null });

export async function unlockSoftphoneAudio(): Promise<void> {
  await tones.unlock();
  // The player clears the blocked mark itself once playback starts.
  await player.unlock();
}

export function setRemoteAudioElement(element: HTMLAudioElement | null): void {
  player.setElement(element);
}
