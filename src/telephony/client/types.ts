// What the softphone uses of the SIP library, typed narrowly so that tests can stand in for it.
export type RegistrationStatus =
  'connecting' | 'connected' | 'registering' | 'registered' | 'recovering' | 'unregistered' | 'failed' | 'stopped';

export type CallStatus = 'idle' | 'incoming' | 'calling' | 'ringing' | 'active' | 'ended' | 'failed';
export type CallDirection = 'incoming' | 'outgoing';

export interface CallEvent {
  status: CallStatus;
  direction?: CallDirection;
  remoteIdentity?: string;
  handover?: boolean;
  localHold?: boolean;
  remoteHold?: boolean;
  cause?: string;
}

export interface IceServer {
  urls: string | string[];
  username?: string;
  credential?: string;
}

export interface SoftphoneConfig {
  wss_url: string;
  sip_domain: string;
  extension: string;
  auth_user: string;
  display_name: string;
  ice_servers: IceServer[];
}

export type LogLevel = 'info' | 'warn' | 'error';

export interface SoftphoneHandlers {
  onRegistration: (report: { status: RegistrationStatus; message: string }) => void;
  onCall: (event: CallEvent) => void;
  onRemoteStream: (stream: MediaStream | null) => void;
  onLog: (level: LogLevel, message: string) => void;
}

export interface StartOptions {
  config: SoftphoneConfig;
  password: string;
  registerExpiresSec: number;
  microphoneLevel: number;
}

type Listener = (...args: never[]) => void;

export interface SipEmitter {
  on(event: string, listener: Listener): unknown;
}

export interface SipRequest {
  getHeader?(name: string): string | undefined;
}

export interface SipSession extends SipEmitter {
  direction: 'incoming' | 'outgoing';
  connection?: RTCPeerConnection | null;
  remote_identity?: { display_name?: string; uri?: { toString(): string } } | null;
  request?: SipRequest | null;
  answer(options: unknown): void;
  terminate(options?: { status_code?: number; reason_phrase?: string }): void;
  mute(options?: { audio?: boolean }): void;
  unmute(options?: { audio?: boolean }): void;
  hold?(options?: unknown): boolean;
  unhold?(options?: unknown): boolean;
  isOnHold?(): { local: boolean; remote: boolean };
  sendDTMF?(tone: string, options: unknown): void;
  isEnded(): boolean;
}

export interface SipUA extends SipEmitter {
  start(): void;
  stop(): void;
  register(): void;
  unregister(options?: { all?: boolean }): void;
  call(target: string, options: unknown): SipSession;
  isConnected(): boolean;
  isRegistered(): boolean;
}

export interface SipLibrary {
  UA: new (configuration: Record<string, unknown>) => SipUA;
  WebSocketInterface: new (url: string) => { via_transport: string };
  debug?: { disable?: () => void };
}
