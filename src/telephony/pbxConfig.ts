// The PBX's softphone configuration: a plain GET with Basic credentials, never over an unencrypted address
// unless the PBX is on this machine.
import { pbxSoftphoneConfigOf, type SoftphoneConfigRecord, type TelephonyConfig } from '../api/decoders/telephony';
import { CONTROLLER_TEXTS } from './texts';

const LOOPBACK = /^(127\.\d{1,3}\.\d{1,3}\.\d{1,3}|\[::1\]|localhost)$/i;

/** Whether an address may carry the SIP password: https/wss, or http/ws to loopback only. */
export function isSecureEndpoint(address: string, secure: 'https:' | 'wss:'): boolean {
  let url: URL;
  try {
    url = new URL(address);
  } catch {
    return false;
  }
  if (url.protocol === secure) return true;
  const plain = secure === 'https:' ? 'http:' : 'ws:';
  return url.protocol === plain && LOOPBACK.test(url.hostname);
}

function basic(extension: string, password: string): string {
  const bytes = new TextEncoder().encode(`${extension}:${password}`);
  let binary = '';
  for (const byte of bytes) binary += String.fromCharCode(byte);
  return `Basic ${btoa(binary)}`;
}

export async function fetchPbxSoftphoneConfig(
  config: TelephonyConfig,
  domain: string,
  extension: string,
  password: string,
): Promise<SoftphoneConfigRecord> {
  if (!isSecureEndpoint(config.host, 'https:')) throw new Error(CONTROLLER_TEXTS.pbxInsecure);
  const url = new URL(`${config.host}${config.apiPrefix}/softphone/config`);
  url.searchParams.set('domain', domain.trim());
  url.searchParams.set('extension', extension.trim());
  let response: Response;
  try {
    response = await fetch(url.toString(), {
      method: 'GET',
      headers: { Accept: 'application/json', Authorization: basic(extension.trim(), password) },
      credentials: 'omit',
      cache: 'no-store',
      redirect: 'error',
    });
  } catch {
    throw new Error(CONTROLLER_TEXTS.pbxUnreachable);
  }
  if (response.status === 401) throw new Error(CONTROLLER_TEXTS.pbxUnauthorized);
  if (!response.ok) throw new Error(CONTROLLER_TEXTS.pbxHttp(response.status));
  let body: unknown;
  try {
    body = await response.json();
  } catch {
    body = null;
  }
  const read = pbxSoftphoneConfigOf(body);
  if ('invalid' in read) {
    throw new Error(read.invalid ? CONTROLLER_TEXTS.pbxField(read.invalid) : CONTROLLER_TEXTS.pbxNotObject);
  }
  if (!isSecureEndpoint(read.config.wss_url, 'wss:')) throw new Error(CONTROLLER_TEXTS.pbxInsecure);
  return read.config;
}
