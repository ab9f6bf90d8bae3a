// The rail's view of the user's chat profile, read from the profile answer without rendering.
import { RAIL_TEXTS } from './texts';

export interface RailProfile {
  name: string;
  subtitle: string;
  avatar: string | null;
  initials: string;
  registered: boolean;
  loading: boolean;
}

const record = (value: unknown): Record<string, unknown> | null =>
  value && typeof value === 'object' && !Array.isArray(value) ? (value as Record<string, unknown>) : null;

const text = (value: unknown): string => (typeof value === 'string' ? value.trim() : '');

const firstText = (...values: unknown[]): string => values.map(text).find(Boolean) ?? '';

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
  const body = record(answer);
  const user = record(body?.user);
  const registered = Boolean(body?.registered) && user !== null;
  const name = (registered && firstText(user?.first_name, user?.name)) || RAIL_TEXTS.myProfile;
  const image = record(user?.image);
  let subtitle: string = RAIL_TEXTS.notSignedIn;
  if (registered) subtitle = firstText(record(user?.role)?.name) || RAIL_TEXTS.profile;
  else if (loading) subtitle = RAIL_TEXTS.loading;
  const avatar = firstText(image?.tiny, image?.compact, image?.small, image?.medium, image?.url, user?.photo) || null;
  return { name, subtitle, avatar, initials: initialsOf(name), registered, loading };
}
