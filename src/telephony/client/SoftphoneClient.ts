// The page's SIP endpoint: one registered extension over a WebSocket, at most one call at a time, audio through
// WebRTC with a gain stage on the microphone. Holds no UI and no persistence; reports through its four handlers.
import { buildMicrophoneConstraints, clampMicrophoneLevel } from '../phone';
import { CLIENT_TEXTS } from '../texts';
import { checkTone, DTMF_OPTIONS, sipTarget } from './dtmf';
import { clearIceGate, createIceGate, onIceCandidate, type IceGate } from './iceGate';
import { disposeStage, setStageGain, syncStage, type MicStage, type StageHost } from './micStage';
import { addRemoteTrack, createRemoteMedia, receiverTracks, streamOf, type RemoteMedia } from './remoteMedia';
import type {
  CallDirection,
  CallEvent,
  CallStatus,
  RegistrationStatus,
  SipLibrary,
  SipRequest,
  SipSession,
  SipUA,
  SoftphoneConfig,
  SoftphoneHandlers,
  StartOptions,
} from './types';

export const RING_GUARD_MS = 32_000;
export const IDLE_AFTER_END_MS = 1_200;
export const RETRY_STEP_MS = 1_500;
export const RETRY_CAP_MS = 12_000;
const LOCAL_AUDIO_GUARD_MS = [0, 350, 1_200];
const HANDOVER_HEADER = 'X-Qz-Handover';
const FATAL_STATUSES = new Set([401, 403, 404, 407]);

type Timer = ReturnType<typeof setTimeout>;

export function retryDelayMs(attempt: number): number {
  return Math.min(RETRY_CAP_MS, RETRY_STEP_MS * Math.max(1, attempt));
}

function remoteIdentityOf(session: SipSession): string {
  const identity = session.remote_identity;
  const name = identity?.display_name?.trim();
  if (name) return name;
  const uri = identity?.uri ? String(identity.uri.toString()) : '';
  return uri || 'unknown';
}

function errorText(error: unknown): string {
  return error instanceof Error ? error.message : String(error);
}

export class SoftphoneClient {
  ua: SipUA | null = null;
  activeConfig: SoftphoneConfig | null = null;
  handlers: SoftphoneHandlers;
  activeSession: SipSession | null = null;
  incomingSession: SipSession | null = null;
  activeDirection: CallDirection | null = null;
  activeCallStatus: CallStatus = 'idle';
  microphoneLevel = 1;
  microphoneMuted = false;
  microphoneAudioContext: AudioContext | null = null;
  transportRecovering = false;
  stopRequested = false;
  registrationRetryTimer: Timer | null = null;
  registrationRetryAttempt = 0;
  incomingRingTimer: Timer | null = null;

  private readonly library: SipLibrary;
  private sessionDirections = new WeakMap<SipSession, CallDirection>();
  private handoverSessions = new WeakMap<SipSession, boolean>();
  private remoteMediaStates = new WeakMap<SipSession, RemoteMedia>();
  private iceReadyState = new WeakMap<SipSession, IceGate>();
  private localAudioGuardTimers = new WeakMap<SipSession, Timer[]>();
  private microphoneProcessingStates = new WeakMap<SipSession, MicStage>();
  private microphoneProcessingOperations = new WeakMap<SipSession, Promise<boolean>>();
  private peerConnections = new WeakSet<RTCPeerConnection>();
  private autoGainConfiguredTracks = new WeakSet<MediaStreamTrack>();
  private idleTimer: Timer | null = null;

  constructor(handlers: SoftphoneHandlers, library: SipLibrary) {
    this.handlers = handlers;
    this.library = library;
  }

  private log(level: 'info' | 'warn' | 'error', message: string): void {
    this.handlers.onLog(level, message);
  }

  private report(status: RegistrationStatus, message: string): void {
    this.handlers.onRegistration({ status, message });
  }

  private emit(event: CallEvent): void {
    this.activeCallStatus = event.status;
    this.handlers.onCall(event);
  }

  // ---- registration -------------------------------------------------------------------------------------------

  start({ config, password, registerExpiresSec, microphoneLevel }: StartOptions): void {
    this.stop();
    this.stopRequested = false;
    this.transportRecovering = false;
    this.cancelRetry();
    this.registrationRetryAttempt = 0;
    this.activeConfig = config;
    this.microphoneLevel = clampMicrophoneLevel(microphoneLevel);
    this.report('connecting', CLIENT_TEXTS.connecting);
    this.library.debug?.disable?.();
    const socket = new this.library.WebSocketInterface(config.wss_url);
    if (/^wss:/i.test(config.wss_url)) socket.via_transport = 'wss';
    const ua = new this.library.UA({
      sockets: [socket],
      uri: `sip:${config.extension}@${config.sip_domain}`,
      authorization_user: config.auth_user,
      password,
      display_name: config.display_name,
      register: true,
      register_expires: registerExpiresSec,
      session_timers: false,
      // The SIP trace stays with the library's debug output, which is off.
      trace_sip: true,
      connection_recovery_min_interval: 1,
      connection_recovery_max_interval: 6,
    });
    this.ua = ua;
    this.bindAgent(ua);
    ua.start();
    this.report('registering', CLIENT_TEXTS.registering);
  }

  private bindAgent(ua: SipUA): void {
    const live = () => ua === this.ua && !this.stopRequested;
    ua.on('connecting', () => {
      if (!live()) return;
      if (this.transportRecovering) this.report('recovering', CLIENT_TEXTS.reconnecting);
      else this.report('connecting', CLIENT_TEXTS.connecting);
    });
    ua.on('connected', () => {
      if (!live()) return;
      if (this.transportRecovering) this.report('registering', CLIENT_TEXTS.wsBackRegistering);
      else this.report('connected', CLIENT_TEXTS.wsConnected);
    });
    ua.on('disconnected', (event: { reason?: string } = {}) => {
      if (!live()) return;
      this.transportRecovering = true;
      this.cancelRetry();
      const reason = typeof event?.reason === 'string' && event.reason ? `: ${event.reason}` : '';
      this.report('recovering', CLIENT_TEXTS.wsDropped + reason);
    });
    ua.on('registered', () => {
      if (!live()) return;
      this.transportRecovering = false;
      this.registrationRetryAttempt = 0;
      this.cancelRetry();
      this.report('registered', CLIENT_TEXTS.registered);
    });
    ua.on('unregistered', (event: { response?: unknown; cause?: string } = {}) => {
      if (!live()) return;
      if (this.transportRecovering && !event?.response && !event?.cause) {
        this.report('recovering', CLIENT_TEXTS.unregisteredRecovering);
        return;
      }
      const cause = event?.cause ? `: ${event.cause}` : '';
      this.report('unregistered', CLIENT_TEXTS.unregistered + cause);
    });
    ua.on(
      'registrationFailed',
      (event: { cause?: string; response?: { status_code?: number; reason_phrase?: string } } = {}) => {
        if (!live()) return;
        this.onRegistrationFailed(event);
      },
    );
    ua.on('newRTCSession', (event: { session: SipSession; originator?: string; request?: SipRequest }) => {
      if (!live()) return;
      this.bindSession(event.session, event.originator === 'remote' ? 'incoming' : 'outgoing', event.request);
    });
  }

  private onRegistrationFailed(event: {
    cause?: string;
    response?: { status_code?: number; reason_phrase?: string };
  }): void {
    const status = event?.response?.status_code;
    const cause = event?.cause || event?.response?.reason_phrase || 'registration failed';
    const fatal = /authentication/i.test(cause) || (typeof status === 'number' && FATAL_STATUSES.has(status));
    if (fatal) {
      this.transportRecovering = false;
      this.cancelRetry();
      this.report('failed', cause);
      return;
    }
    this.transportRecovering = true;
    this.report('recovering', CLIENT_TEXTS.transientFailure + cause);
    this.scheduleRetry();
  }

  private cancelRetry(): void {
    if (this.registrationRetryTimer) clearTimeout(this.registrationRetryTimer);
    this.registrationRetryTimer = null;
  }

  private scheduleRetry(): void {
    this.cancelRetry();
    this.registrationRetryAttempt += 1;
    this.registrationRetryTimer = setTimeout(() => {
      this.registrationRetryTimer = null;
      const ua = this.ua;
      if (!ua || this.stopRequested || ua.isRegistered()) return;
      if (!ua.isConnected()) {
        this.report('recovering', CLIENT_TEXTS.waitingTransport);
        return;
      }
      this.report('registering', CLIENT_TEXTS.retrying);
      try {
        ua.register();
      } catch (error) {
        this.log('warn', `REGISTER failed: ${errorText(error)}`);
        this.scheduleRetry();
      }
    }, retryDelayMs(this.registrationRetryAttempt));
  }

  requestRegistrationRefresh(): boolean {
    const ua = this.ua;
    if (!ua || this.stopRequested) return false;
    if (ua.isRegistered()) return true;
    if (!ua.isConnected()) {
      this.transportRecovering = true;
      this.report('recovering', CLIENT_TEXTS.recoveringRefresh);
      return false;
    }
    this.cancelRetry();
    this.report('registering', CLIENT_TEXTS.retrying);
    try {
      ua.register();
      return true;
    } catch (error) {
      this.log('warn', `REGISTER failed: ${errorText(error)}`);
      this.scheduleRetry();
      return false;
    }
  }

  isConnected(): boolean {
    return this.ua ? this.ua.isConnected() : false;
  }

  isRegistered(): boolean {
    return this.ua ? this.ua.isRegistered() : false;
  }

  isReadyForOutgoingCall(): boolean {
    return this.isConnected() && this.isRegistered();
  }

  // ---- calls --------------------------------------------------------------------------------------------------

  private callOptions(): Record<string, unknown> {
    const servers = this.activeConfig?.ice_servers ?? [];
    return {
      mediaConstraints: { audio: buildMicrophoneConstraints(), video: false },
      pcConfig: { iceServers: servers, iceTransportPolicy: 'all' },
      rtcOfferConstraints: { offerToReceiveAudio: true, offerToReceiveVideo: false },
      rtcAnswerConstraints: { offerToReceiveAudio: true, offerToReceiveVideo: false },
      sessionTimersExpires: 120,
    };
  }

  call(target: string): void {
    const ua = this.ua;
    const config = this.activeConfig;
    if (!ua || !config) throw new Error(CLIENT_TEXTS.notStarted);
    if (this.activeSession && !this.activeSession.isEnded()) throw new Error(CLIENT_TEXTS.busy);
    if (!this.isReadyForOutgoingCall()) {
      this.requestRegistrationRefresh();
      throw new Error(CLIENT_TEXTS.notRegistered);
    }
    const uri = sipTarget(String(target ?? ''), config.sip_domain);
    this.primeMicrophoneAudio();
    const session = ua.call(uri, this.callOptions());
    this.bindSession(session, 'outgoing');
    if (this.activeSession === session) {
      this.handlers.onRemoteStream(streamOf(this.mediaOf(session)));
      this.scheduleLocalAudioGuard(session);
    }
  }

  answer(): void {
    const session = this.incomingSession ?? this.activeSession;
    if (!session) return;
    this.primeMicrophoneAudio();
    this.clearRingGuard();
    this.handlers.onRemoteStream(streamOf(this.mediaOf(session)));
    session.answer(this.callOptions());
    this.scheduleLocalAudioGuard(session);
    this.incomingSession = null;
  }

  hangup(): void {
    try {
      this.activeSession?.terminate();
    } catch (error) {
      this.log('warn', `Hang-up failed: ${errorText(error)}`);
    }
  }

  reject(): void {
    const session = this.incomingSession ?? this.activeSession;
    this.clearRingGuard();
    this.incomingSession = null;
    try {
      session?.terminate({ status_code: 486, reason_phrase: 'Busy Here' });
    } catch (error) {
      this.log('warn', `Reject failed: ${errorText(error)}`);
    }
  }

  private liveSession(): SipSession | null {
    const session = this.activeSession;
    return session && !session.isEnded() ? session : null;
  }

  private outgoingAudio(session: SipSession): MediaStreamTrack[] {
    try {
      return (session.connection?.getSenders() ?? []).flatMap((s) =>
        s.track && s.track.kind === 'audio' ? [s.track] : [],
      );
    } catch {
      return [];
    }
  }

  mute(): void {
    this.microphoneMuted = true;
    const session = this.activeSession;
    if (!session) return;
    this.cancelLocalAudioGuard(session);
    for (const track of this.outgoingAudio(session)) track.enabled = false;
    const stage = this.microphoneProcessingStates.get(session);
    if (stage) {
      stage.inputTrack.enabled = false;
      stage.outputTrack.enabled = false;
    }
    try {
      session.mute({ audio: true });
    } catch (error) {
      this.log('warn', `Mute failed: ${errorText(error)}`);
    }
  }

  unmute(): void {
    this.microphoneMuted = false;
    const session = this.activeSession;
    if (!session) return;
    try {
      session.unmute({ audio: true });
    } catch (error) {
      this.log('warn', `Unmute failed: ${errorText(error)}`);
    }
    this.checkLocalAudio(session, 'manual-unmute');
  }

  private holdFlags(session: SipSession): { localHold: boolean; remoteHold: boolean } {
    const flags = session.isOnHold?.() ?? { local: false, remote: false };
    return { localHold: Boolean(flags.local), remoteHold: Boolean(flags.remote) };
  }

  private emitActive(session: SipSession): void {
    this.emit({
      status: 'active',
      direction: this.sessionDirections.get(session),
      remoteIdentity: remoteIdentityOf(session),
      handover: this.handoverSessions.get(session) ?? false,
      ...this.holdFlags(session),
    });
  }

  hold(): boolean {
    return this.changeHold(true);
  }

  unhold(): boolean {
    return this.changeHold(false);
  }

  private changeHold(on: boolean): boolean {
    const session = this.liveSession();
    if (!session) return false;
    const supported = on ? typeof session.hold === 'function' : typeof session.unhold === 'function';
    if (!supported) throw new Error(on ? CLIENT_TEXTS.holdUnsupported : CLIENT_TEXTS.unholdUnsupported);
    const answer = on ? session.hold?.({}) : session.unhold?.({});
    this.emitActive(session);
    return answer !== false;
  }

  sendDTMF(tone: string): boolean {
    const session = this.liveSession();
    if (!session) return false;
    if (typeof session.sendDTMF !== 'function') throw new Error(CLIENT_TEXTS.dtmfUnsupported);
    session.sendDTMF(checkTone(tone), { ...DTMF_OPTIONS });
    return true;
  }

  setMicrophoneLevel(level: unknown): void {
    this.microphoneLevel = clampMicrophoneLevel(level);
    const session = this.activeSession;
    const stage = session ? this.microphoneProcessingStates.get(session) : undefined;
    if (stage) setStageGain(stage, this.microphoneLevel);
  }

  primeMicrophoneAudio(): void {
    const Context = typeof AudioContext === 'function' ? AudioContext : null;
    if (!Context) return;
    if (!this.microphoneAudioContext || this.microphoneAudioContext.state === 'closed') {
      try {
        this.microphoneAudioContext = new Context();
      } catch (error) {
        this.log('warn', `Audio context failed: ${errorText(error)}`);
        return;
      }
    }
    if (this.microphoneAudioContext.state === 'suspended') {
      this.microphoneAudioContext.resume().catch((error: unknown) => {
        this.log('warn', `Audio context resume failed: ${errorText(error)}`);
      });
    }
  }

  // ---- sessions -----------------------------------------------------------------------------------------------

  private mediaOf(session: SipSession): RemoteMedia {
    let media = this.remoteMediaStates.get(session);
    if (!media) {
      media = createRemoteMedia();
      this.remoteMediaStates.set(session, media);
    }
    return media;
  }

  private bindSession(
    session: SipSession | null | undefined,
    direction: CallDirection,
    request?: SipRequest | null,
  ): void {
    if (!session || session === this.activeSession) return;
    if (this.activeSession && !this.activeSession.isEnded()) {
      this.log('warn', 'A second call arrived during a call: answered 486');
      try {
        session.terminate({ status_code: 486, reason_phrase: 'Busy Here' });
      } catch (error) {
        this.log('warn', `Terminating the second call failed: ${errorText(error)}`);
      }
      return;
    }
    if (this.idleTimer) clearTimeout(this.idleTimer);
    this.idleTimer = null;
    this.activeSession = session;
    this.activeDirection = direction;
    this.sessionDirections.set(session, direction);
    this.microphoneMuted = false;
    if (direction === 'incoming') this.incomingSession = session;
    this.wirePeerConnection(session);
    this.bindSessionEvents(session);
    if (direction === 'incoming') {
      const header = (request ?? session.request)?.getHeader?.(HANDOVER_HEADER);
      const handover = typeof header === 'string' && header.trim() !== '';
      this.handoverSessions.set(session, handover);
      this.emit({ status: 'incoming', direction, remoteIdentity: remoteIdentityOf(session), handover });
      this.startRingGuard(session);
    } else {
      this.emit({ status: 'calling', direction, remoteIdentity: remoteIdentityOf(session) });
    }
  }

  private ringingEvent(session: SipSession, progress: boolean): CallEvent {
    const direction = this.sessionDirections.get(session) ?? 'outgoing';
    const status: CallStatus = direction === 'incoming' ? 'incoming' : progress ? 'ringing' : 'calling';
    return {
      status,
      direction,
      remoteIdentity: remoteIdentityOf(session),
      handover: this.handoverSessions.get(session) ?? false,
    };
  }

  private bindSessionEvents(session: SipSession): void {
    const current = () => session === this.activeSession || session === this.incomingSession;
    session.on('peerconnection', () => this.wirePeerConnection(session));
    session.on('connecting', () => {
      if (!current()) return;
      this.wirePeerConnection(session);
      this.checkLocalAudio(session, 'connecting');
      this.emit(this.ringingEvent(session, false));
    });
    session.on('progress', () => {
      if (current()) this.emit(this.ringingEvent(session, true));
    });
    const onAccepted = (reason: string) => () => {
      if (!current()) return;
      this.clearRingGuard();
      this.collectTracks(session);
      this.checkLocalAudio(session, reason);
      this.scheduleLocalAudioGuard(session);
      this.emitActive(session);
    };
    session.on('accepted', onAccepted('accepted'));
    session.on('confirmed', onAccepted('confirmed'));
    session.on('hold', () => current() && this.emitActive(session));
    session.on('unhold', () => current() && this.emitActive(session));
    session.on('ended', (event: { cause?: string } = {}) =>
      this.clearSession(session, 'ended', event?.cause || 'ended'),
    );
    session.on('failed', (event: { cause?: string } = {}) =>
      this.clearSession(session, 'failed', event?.cause || 'failed'),
    );
    session.on('getusermediafailed', (error: { name?: string; message?: string } = {}) => {
      if (!current()) return;
      const cause = `${error?.name || 'Error'} ${error?.message ?? ''}`.trim();
      this.emit({
        status: 'failed',
        direction: this.sessionDirections.get(session),
        remoteIdentity: remoteIdentityOf(session),
        cause,
      });
    });
    session.on('icecandidate', (event: { candidate?: { candidate?: string } | null; ready: () => void }) => {
      let gate = this.iceReadyState.get(session);
      if (!gate) {
        gate = createIceGate();
        this.iceReadyState.set(session, gate);
      }
      onIceCandidate(gate, event?.candidate?.candidate ?? '', event.ready, (error) =>
        this.log('warn', `ICE release failed: ${errorText(error)}`),
      );
    });
  }

  private startRingGuard(session: SipSession): void {
    this.clearRingGuard();
    this.incomingRingTimer = setTimeout(() => {
      this.incomingRingTimer = null;
      if (session !== this.activeSession || session !== this.incomingSession || session.isEnded()) return;
      try {
        session.terminate({ status_code: 487, reason_phrase: 'Request Terminated' });
      } catch (error) {
        this.log('warn', `Ring timeout cleanup failed: ${errorText(error)}`);
      }
      this.clearSession(session, 'failed', 'Incoming ring timeout');
    }, RING_GUARD_MS);
  }

  private clearRingGuard(): void {
    if (this.incomingRingTimer) clearTimeout(this.incomingRingTimer);
    this.incomingRingTimer = null;
  }

  private clearSession(session: SipSession, status: 'ended' | 'failed', cause: string): void {
    const wasActive = session === this.activeSession;
    if (!wasActive && session !== this.incomingSession) return;
    const direction = this.sessionDirections.get(session);
    if (wasActive) {
      this.activeSession = null;
      this.activeDirection = null;
      this.microphoneMuted = false;
    }
    if (session === this.incomingSession) this.incomingSession = null;
    this.clearRingGuard();
    this.disposeSessionState(session);
    this.handlers.onRemoteStream(null);
    this.emit({ status, direction, remoteIdentity: remoteIdentityOf(session), cause });
    if (this.idleTimer) clearTimeout(this.idleTimer);
    this.idleTimer = setTimeout(() => {
      this.idleTimer = null;
      if (!this.activeSession) this.emit({ status: 'idle' });
    }, IDLE_AFTER_END_MS);
  }

  private disposeSessionState(session: SipSession): void {
    const stage = this.microphoneProcessingStates.get(session);
    if (stage) disposeStage(stage, true);
    this.microphoneProcessingStates.delete(session);
    this.microphoneProcessingOperations.delete(session);
    this.remoteMediaStates.delete(session);
    const gate = this.iceReadyState.get(session);
    if (gate) clearIceGate(gate);
    this.iceReadyState.delete(session);
    this.cancelLocalAudioGuard(session);
  }

  // ---- media --------------------------------------------------------------------------------------------------

  private collectTracks(session: SipSession): void {
    const connection = session.connection;
    if (!connection) return;
    for (const track of receiverTracks(connection)) this.addTrack(session, track);
  }

  private addTrack(session: SipSession, track: MediaStreamTrack): void {
    if (session !== this.activeSession && session !== this.incomingSession) return;
    const media = this.mediaOf(session);
    addRemoteTrack(media, track, () => {
      if (this.remoteMediaStates.get(session) === media) this.handlers.onRemoteStream(streamOf(media));
    });
  }

  private wirePeerConnection(session: SipSession): void {
    const connection = session.connection;
    if (!connection || this.peerConnections.has(connection)) return;
    if (session !== this.activeSession && session !== this.incomingSession) return;
    this.peerConnections.add(connection);
    connection.addEventListener('track', (event: RTCTrackEvent) => {
      if (event.track.kind !== 'audio') return;
      this.addTrack(session, event.track);
      for (const stream of event.streams) for (const track of stream.getAudioTracks()) this.addTrack(session, track);
    });
    const collect = () => this.collectTracks(session);
    connection.addEventListener('signalingstatechange', collect);
    connection.addEventListener('iceconnectionstatechange', () => {
      if (connection.iceConnectionState === 'connected' || connection.iceConnectionState === 'completed') collect();
    });
    connection.addEventListener('connectionstatechange', () => {
      if (connection.connectionState === 'connected') collect();
    });
    collect();
  }

  private scheduleLocalAudioGuard(session: SipSession): void {
    this.cancelLocalAudioGuard(session);
    const timers = LOCAL_AUDIO_GUARD_MS.map((delay) =>
      setTimeout(() => {
        if (session === this.activeSession && !session.isEnded()) this.checkLocalAudio(session, `guard-${delay}`);
      }, delay),
    );
    this.localAudioGuardTimers.set(session, timers);
  }

  private cancelLocalAudioGuard(session: SipSession): void {
    for (const timer of this.localAudioGuardTimers.get(session) ?? []) clearTimeout(timer);
    this.localAudioGuardTimers.delete(session);
  }

  private checkLocalAudio(session: SipSession, reason: string): void {
    if (session.isEnded() || this.microphoneMuted) return;
    try {
      session.unmute({ audio: true });
    } catch (error) {
      this.log('warn', `Unmute (${reason}) failed: ${errorText(error)}`);
    }
    const stage = this.microphoneProcessingStates.get(session);
    const tracks = this.outgoingAudio(session);
    for (const track of tracks) {
      const processed = stage && (track === stage.outputTrack || track === stage.inputTrack);
      track.enabled = Boolean(processed);
    }
    if (stage) {
      stage.inputTrack.enabled = true;
      stage.outputTrack.enabled = true;
    }
    if (tracks.length > 0) void this.processMicrophone(session);
  }

  private stageHost(session: SipSession): StageHost {
    return {
      isCurrent: () => session === this.activeSession && !session.isEnded(),
      muted: () => this.microphoneMuted,
      level: () => this.microphoneLevel,
      context: () => {
        this.primeMicrophoneAudio();
        return this.microphoneAudioContext;
      },
      getStage: () => this.microphoneProcessingStates.get(session) ?? null,
      setStage: (stage) => {
        if (stage) this.microphoneProcessingStates.set(session, stage);
        else this.microphoneProcessingStates.delete(session);
      },
      log: (level, message) => this.log(level, message),
      tuneTrack: (track) => this.tuneTrack(track),
    };
  }

  private async tuneTrack(track: MediaStreamTrack): Promise<void> {
    if (this.autoGainConfiguredTracks.has(track)) return;
    this.autoGainConfiguredTracks.add(track);
    try {
      const settings = track.getSettings();
      await track.applyConstraints({
        autoGainControl: true,
        echoCancellation: settings.echoCancellation,
        noiseSuppression: settings.noiseSuppression,
      });
      const now = track.getSettings();
      this.log(
        'info',
        `Microphone: echo ${String(now.echoCancellation)}, noise ${String(now.noiseSuppression)}, ` +
          `agc ${String(now.autoGainControl)}, ${String(now.sampleRate)} Hz, ${String(now.channelCount)} ch, ` +
          `level ${Math.round(this.microphoneLevel * 100)}%`,
      );
    } catch (error) {
      this.log('warn', `Microphone constraints failed: ${errorText(error)}`);
    }
  }

  private processMicrophone(session: SipSession): Promise<boolean> {
    const previous = this.microphoneProcessingOperations.get(session) ?? Promise.resolve(false);
    const run = previous.catch(() => false).then(() => syncStage(this.stageHost(session), session.connection));
    this.microphoneProcessingOperations.set(session, run);
    return run;
  }

  // ---- stop ---------------------------------------------------------------------------------------------------

  stop(): void {
    this.stopRequested = true;
    this.transportRecovering = false;
    this.cancelRetry();
    const session = this.activeSession;
    if (session) {
      try {
        if (!session.isEnded()) session.terminate();
      } catch (error) {
        this.log('warn', `Terminating the call failed: ${errorText(error)}`);
      }
      this.disposeSessionState(session);
    }
    this.activeSession = null;
    this.incomingSession = null;
    this.activeDirection = null;
    const ua = this.ua;
    if (ua) {
      try {
        if (ua.isRegistered()) ua.unregister({ all: true });
        ua.stop();
      } catch (error) {
        this.log('warn', `Stopping the SIP agent failed: ${errorText(error)}`);
      }
    }
    const hadAgent = ua !== null;
    this.ua = null;
    this.activeConfig = null;
    this.activeCallStatus = 'idle';
    this.microphoneMuted = false;
    this.clearRingGuard();
    if (this.idleTimer) clearTimeout(this.idleTimer);
    this.idleTimer = null;
    void this.microphoneAudioContext?.close().catch(() => undefined);
    this.microphoneAudioContext = null;
    if (!hadAgent) return;
    this.handlers.onRemoteStream(null);
    this.report('stopped', CLIENT_TEXTS.stopped);
    this.emit({ status: 'idle' });
  }
}
