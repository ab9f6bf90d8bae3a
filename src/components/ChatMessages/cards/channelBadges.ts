// The channel badges of a message: the channels it went through (or came in by) other than the conversation's
// own account, once per account, provider and channel, at most three.
import { asRecord, type AnyRecord } from '../../../api/records';
import { lowerString, trimmedString } from '../../../lib/values';
import { CHANNEL_TEXTS } from './texts';

export const MAX_CHANNEL_BADGES = 3;

export interface ChannelBadge {
  key: string;
  /** The channel's or provider's icon address, as `iconSource` makes it; '' for a text badge. */
  icon: string;
  /** "Email-почта" for an e-mail channel without an icon. */
  text: string;
  title: string;
}

const EMAIL_CHANNELS: ReadonlySet<string> = new Set(['email', 'e-mail', 'mail']);

function entriesOf(message: AnyRecord): AnyRecord[] {
  const channels = (Array.isArray(message.channels) ? message.channels : [])
    .map(asRecord)
    .filter((entry): entry is AnyRecord => !!entry);
  if (channels.length > 0) return channels;
  const incoming = asRecord(message.incoming);
  return incoming ? [incoming] : [];
}

/**
 * The badges; `ownAccount` is the conversation's channel account (every entry counts in a group chat);
 * `iconSource` turns an icon address into the one to load ('' refuses it).
 */
export function channelBadgesOf(
  message: AnyRecord,
  ownAccount: unknown,
  groupChat: boolean,
  iconSource: (icon: string) => string = (icon) => icon,
): ChannelBadge[] {
  const own = lowerString(ownAccount);
  const seen = new Set<string>();
  const out: ChannelBadge[] = [];
  for (const entry of entriesOf(message)) {
    const account = lowerString(entry.channel_account_uuid);
    if (!groupChat && account === own) continue;
    const channel = trimmedString(entry.channel);
    const provider = trimmedString(entry.provider);
    const key = `${account}|${provider.toLowerCase()}|${channel.toLowerCase()}`;
    if (seen.has(key)) continue;
    const icon = iconSource(trimmedString(entry.channel_icon) || trimmedString(entry.provider_icon));
    const text = !icon && EMAIL_CHANNELS.has(channel.toLowerCase()) ? CHANNEL_TEXTS.email : '';
    if (!icon && !text) continue;
    seen.add(key);
    const name = channel || CHANNEL_TEXTS.channel;
    out.push({ key, icon, text, title: provider ? `${name} (${provider})` : name });
    if (out.length === MAX_CHANNEL_BADGES) break;
  }
  return out;
}
