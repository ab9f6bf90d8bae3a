// Phone numbers and SIP identities for display and dialling, call durations, the microphone level.
import { CONTROLLER_TEXTS } from './texts';

export function normalizeDialString(value: unknown): string {
  const text = typeof value === 'string' ? value.trim() : '';
  const plus = text.startsWith('+') ? '+' : '';
  return plus + text.replace(/[^0-9*#]/g, '');
}

export function isDialable(value: unknown): boolean {
  return typeof value === 'string' && /^\+?[0-9*#]{2,32}$/.test(value);
}

export function formatPhoneDisplay(value: unknown): string {
  const normalized = normalizeDialString(value);
  const digits = normalized.replace(/\D/g, '');
  if (digits.length === 11 && (digits[0] === '7' || digits[0] === '8')) {
    return `+7 ${digits.slice(1, 4)} ${digits.slice(4, 7)}-${digits.slice(7, 9)}-${digits.slice(9, 11)}`;
  }
  if (normalized) return normalized;
  return typeof value === 'string' ? value.trim() : '';
}

export function formatRemoteIdentity(value: unknown): string {
  const text = typeof value === 'string' ? value.trim() : '';
  if (!text) return CONTROLLER_TEXTS.unknownNumber;
  let shown: string;
  const at = text.toLowerCase().indexOf('sip:');
  if (at >= 0) {
    shown = (/^[^@>;\s]*/.exec(text.slice(at + 4)) ?? [''])[0];
  } else {
    shown = text.replace(/^"/, '').replace(/"$/, '').trim();
  }
  return formatPhoneDisplay(shown) || shown;
}

export function formatCallDuration(seconds: number): string {
  const whole = Number.isFinite(seconds) ? Math.max(0, Math.floor(seconds)) : 0;
  const hours = Math.floor(whole / 3600);
  const minutes = Math.floor((whole % 3600) / 60);
  const rest = whole % 60;
  const two = (n: number) => String(n).padStart(2, '0');
  return hours > 0 ? `${hours}:${two(minutes)}:${two(rest)}` : `${two(minutes)}:${two(rest)}`;
}

export function clampMicrophoneLevel(value: unknown): number {
  if (typeof value !== 'number' || !Number.isFinite(value)) return 1;
  return Math.min(4, Math.max(0, value));
}

export function buildMicrophoneConstraints(deviceId?: string): MediaTrackConstraints {
  const constraints: MediaTrackConstraints = {
    autoGainControl: true,
    echoCancellation: true,
    noiseSuppression: true,
    channelCount: { ideal: 1 },
    sampleRate: { ideal: 48_000 },
  };
  if (deviceId) constraints.deviceId = { exact: deviceId };
  return constraints;
}
