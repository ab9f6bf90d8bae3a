// DTMF tones: one key at a time, sent in band (RFC 2833 through the RTP sender).
import { CLIENT_TEXTS } from '../texts';

export const DTMF_OPTIONS = { duration: 160, interToneGap: 80, transportType: 'RFC2833' } as const;

export function checkTone(tone: unknown): string {
  const text = typeof tone === 'string' ? tone : String(tone);
  if (!/^[0-9A-Da-d#*]$/.test(text)) throw new Error(CLIENT_TEXTS.badTone + text);
  return text;
}

export function sipTarget(target: string, domain: string): string {
  const text = target.trim();
  if (!text) throw new Error(CLIENT_TEXTS.noTarget);
  if (/^sips?:/i.test(text)) return text;
  if (text.includes('@')) return `sip:${text}`;
  return `sip:${text}@${domain}`;
}
