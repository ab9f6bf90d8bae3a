// The group tab's rules: the public name's form, the shareable links (always on the shareable origin, never on
// the page's own address), the invitation's state and the body that creates one.
import type { InviteLinkRecord } from '../../../api/decoders/groupSettings';
import type { AnyRecord } from '../../../lib/object';
import { GROUP_TEXTS as T } from './texts';

/** Trimmed, one leading "@" dropped, lower case. */
export function normalizePublicName(value: string): string {
  return value.trim().replace(/^@/, '').toLowerCase();
}

const PUBLIC_NAME = /^[a-z][a-z0-9_]{2,31}$/;

/** An empty name (removing it) or a Latin letter followed by 2 to 31 Latin letters, digits or underscores. */
export function isValidPublicName(normalized: string): boolean {
  return normalized === '' || PUBLIC_NAME.test(normalized);
}

/** The root the shareable links are built on: the shareable origin and "/"; '' without an origin. */
export function shareRootOf(origin: string): string {
  const text = origin.trim().replace(/\/+$/, '');
  return text ? `${text}/` : '';
}

/** The public link built from the name: the shareable root and "?g=" with the URL-encoded "@name". */
export function builtPublicLink(origin: string, normalized: string): string {
  const root = shareRootOf(origin);
  if (!root || !normalized) return '';
  return `${root}?g=${encodeURIComponent(`@${normalized}`)}`;
}

/** The invitation's shareable address. */
export function inviteShareUrl(record: Pick<InviteLinkRecord, 'url' | 'token'>, origin: string): string {
  const url = record.url;
  const root = shareRootOf(origin);
  if (/^https?:\/\//i.test(url)) return url;
  if (url.startsWith('?')) return `${root}${url}`;
  if (url.startsWith('/') && !url.startsWith('//')) return `${root.replace(/\/$/, '')}${url}`;
  if (record.token) return `${root}?invite=${encodeURIComponent(record.token)}`;
  return url;
}

export type InviteTag = 'revoked' | 'expired' | 'usedUp' | 'active' | 'none';

export function inviteTagOf(record: InviteLinkRecord | null): InviteTag {
  if (!record || (!record.url && !record.token)) return 'none';
  if (record.revoked) return 'revoked';
  if (record.expired) return 'expired';
  if (record.used_up) return 'usedUp';
  return record.url ? 'active' : 'none';
}

export const INVITE_TAG_TEXTS: Record<InviteTag, string> = {
  revoked: T.tagRevoked,
  expired: T.tagExpired,
  usedUp: T.tagUsedUp,
  active: T.tagActive,
  none: T.tagNoLink,
};

/** The create request: `ttl_sec` and `max_uses` only when above 0. */
export function inviteCreateBody(sessionId: string, ttlSec: number, maxUses: number): AnyRecord {
  const body: AnyRecord = { session_id: sessionId };
  if (ttlSec > 0) body.ttl_sec = ttlSec;
  if (maxUses > 0) body.max_uses = maxUses;
  return body;
}

export function expiryLabelOf(seconds: number): string {
  return T.expiryChoices.find(([, value]) => value === seconds)?.[0] ?? T.neverExpires;
}

export function limitLabelOf(uses: number): string {
  return T.limitChoices.find(([, value]) => value === uses)?.[0] ?? T.noLimit;
}

/** A failure code that says the server has no invitation links. */
export function isInviteUnsupported(code: string): boolean {
  return code === 'chat_invite_links_not_ready' || code === 'not_supported';
}
