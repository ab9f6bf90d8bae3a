// The account decoder: the user record of the account answers (`User/me`, sign-in) and the last-user record the
// shell keeps beside a profile.
import { asRecord, isPlainObject } from '../../lib/object';
import { firstString, nonBlankString, stringValue } from '../../lib/values';
import type { ProfileUser } from '../../platform/bridge/records';
import { answerFieldOf } from './envelope';

type AnyRecord = Record<string, unknown>;

/** A user's name: `first_name`, else `name`. */
export function userNameOf(user: AnyRecord | null): string | undefined {
  return firstString(user?.first_name, user?.name);
}

/** A user's name as given: `first_name`, else `name` (unlike `userNameOf`, blank and non-text values count). */
export function rawUserNameOf(user: AnyRecord): unknown {
  return user.first_name ?? user.name;
}

/** The contact a sign-in form starts from: the e-mail, else the phone, as texts ('' for none). */
export function loginContactOf(user: AnyRecord): string {
  return String(user.email ?? '') || String(user.phone ?? '');
}

/** A known account's card: its name, contact (e-mail, else phone) and compact image; strings as given, '' for none. */
export function accountCardOf(user: AnyRecord): { name: string; contact: string; image: string } {
  return {
    name: stringValue(user.name),
    contact: stringValue(user.email) || stringValue(user.phone),
    image: stringValue(asRecord(user.image)?.compact),
  };
}

/** The name of a user's role record. */
export function roleNameOf(user: AnyRecord | null): string | undefined {
  return nonBlankString(asRecord(user?.role)?.name);
}

/** A user's avatar: the first of its image record's sizes (`tiny` to `url`), else its `photo`. */
export function imageAvatarOf(user: AnyRecord | null): string | undefined {
  const image = asRecord(user?.image);
  return firstString(image?.tiny, image?.compact, image?.small, image?.medium, image?.url, user?.photo);
}

/** The last-user record the shell stores beside the profile; nothing when name, role and avatar are all empty. */
export function lastUserOf(user: unknown): ProfileUser | null {
  if (!isPlainObject(user)) return null;
  const name = userNameOf(user) ?? firstString(user.email, user.phone) ?? null;
  const role = roleNameOf(user) ?? null;
  const avatar = (typeof user.image === 'string' ? firstString(user.image, user.photo) : imageAvatarOf(user)) ?? null;
  if (!name && !role && !avatar) return null;
  return { name, role, avatar } as ProfileUser;
}

/** The user an answer that adopts a session carries: under `user`, `data.user` or `result.user`. */
export function answerUserOf(answer: unknown): unknown {
  if (!isPlainObject(answer)) return null;
  if (isPlainObject(answer.user)) return answer.user;
  if (isPlainObject(answer.data) && isPlainObject(answer.data.user)) return answer.data.user;
  if (isPlainObject(answer.result) && isPlainObject(answer.result.user)) return answer.result.user;
  return null;
}

/** What `User/me` says: its `registered` flag and its user (`user`, else `data.user`), each at the top or in `data`. */
export function meAnswerOf(answer: AnyRecord): { registered: boolean; user: AnyRecord | null } {
  const data = isPlainObject(answer.data) ? answer.data : {};
  const user = isPlainObject(answer.user) ? answer.user : isPlainObject(data.user) ? data.user : null;
  return { registered: Boolean(answerFieldOf(answer, 'registered')), user };
}
