// The rail's view of the user's chat profile, read from the profile answer without rendering.
import { imageAvatarOf, roleNameOf, userNameOf } from '../../api/decoders/account';
import { asRecord } from '../../lib/object';
import { RAIL_TEXTS } from './texts';

export interface RailProfile {
  name: string;
  subtitle: string;
  avatar: string | null;
  initials: string;
  registered: boolean;
  loading: boolean;
}

export function initialsOf(name: string): string {
  return name
    .trim()
    .split(/\s+/)
    .filter(Boolean)
    .slice(0, 2)
    .map((word) => Array.from(word)[0] ?? '')
    .join('')
    .toUpperCase();
}

/** `answer`: the profile answer, or null while loading or after a failure. */
export function railProfileFrom(answer: unknown, loading: boolean): RailProfile {
  const body = asRecord(answer);
  const user = asRecord(body?.user);
  const registered = Boolean(body?.registered) && user !== null;
  const name = (registered && userNameOf(user)) || RAIL_TEXTS.myProfile;
  let subtitle: string = RAIL_TEXTS.notSignedIn;
  if (registered) subtitle = roleNameOf(user) || RAIL_TEXTS.profile;
  else if (loading) subtitle = RAIL_TEXTS.loading;
  const avatar = imageAvatarOf(user) || null;
  return { name, subtitle, avatar, initials: initialsOf(name), registered, loading };
}
