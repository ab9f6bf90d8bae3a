// The group tab's answers: a setting read back (members hidden, comments), the public name record and the
// invitation link record.
import { asRecord, type AnyRecord } from '../../lib/object';
import { flagOn, isPresent, scalarText } from '../../lib/values';

/** A setting's value in a read answer: under its key directly, or inside `data`; 1 (or a truthy non-number) is on. */
export function settingValueOf(answer: unknown, key: string): boolean | null {
  const root = asRecord(answer) ?? {};
  const value = isPresent(root[key]) ? root[key] : asRecord(root.data)?.[key];
  if (!isPresent(value)) return null;
  return typeof value === 'number' ? value === 1 : flagOn(value);
}

export interface PublicNameRecord {
  public_name: string;
  public_join_enabled: boolean;
  public_url: string;
}

/** The public name record of a get or set answer: its `data` when present, else the answer; camelCase accepted. */
export function publicNameOf(answer: unknown): PublicNameRecord {
  const root = asRecord(answer) ?? {};
  const record = asRecord(root.data) ?? root;
  const join = record.public_join_enabled ?? record.publicJoinEnabled;
  return {
    public_name: scalarText(record.public_name ?? record.publicName),
    public_join_enabled: typeof join === 'number' ? join === 1 : flagOn(join),
    public_url: scalarText(record.public_url ?? record.publicUrl),
  };
}

export interface InviteLinkRecord {
  url: string;
  token: string;
  expires_at: string;
  max_uses: number | null;
  uses_count: number | null;
  revoked: boolean;
  expired: boolean;
  used_up: boolean;
}

function numberOrNull(value: unknown): number | null {
  if (typeof value === 'number') return Number.isFinite(value) ? value : null;
  if (typeof value === 'string' && value.trim()) {
    const number = Number(value);
    return Number.isFinite(number) ? number : null;
  }
  return null;
}

/** The invitation record of a get or create answer (its `data` when that is an object, else the answer). */
export function inviteLinkOf(answer: unknown): InviteLinkRecord {
  const root = asRecord(answer) ?? {};
  const record: AnyRecord = asRecord(root.data) ?? root;
  const flags = asRecord(record.flags) ?? {};
  return {
    url: scalarText(record.invite_url) || scalarText(record.url),
    token: scalarText(record.token),
    expires_at: scalarText(record.expires_at),
    max_uses: numberOrNull(record.max_uses),
    uses_count: typeof record.uses_count === 'number' ? record.uses_count : null,
    revoked: flagOn(flags.is_revoked) || Boolean(scalarText(record.revoked_at)),
    expired: flagOn(flags.is_expired),
    used_up: flagOn(flags.is_used_up),
  };
}
