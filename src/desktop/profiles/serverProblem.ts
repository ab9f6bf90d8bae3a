// What went wrong with a profile's server, in the user's words: the app root's check notes it under the profile's
// storage namespace (so deleting the profile forgets it) and the profile card shows it.
import { isPlainObject } from '../../lib/object';
import { readProfileStorage, removeProfileStorage, writeProfileStorage } from '../../platform/storage/profileStorage';
import { PROFILE_TEXTS } from '../../platform/texts';

/** `unreachable`: no answer at all (closed port, no network, wrong scheme); `notServer`: an answer, but no API. */
export type ServerProblemKind = 'unreachable' | 'notServer';

export interface ServerProblem {
  kind: ServerProblemKind;
  address: string;
}

const PROBLEM_KEY = 'serverProblem.v1';

const namespaceOf = (profileId: string) => `profile.${profileId}`;

/** The origin of an address (scheme, host and port), else the address as given. */
export function serverAddressOf(address: string | null | undefined): string {
  const text = String(address ?? '').trim();
  try {
    const origin = new URL(text).origin;
    return origin && origin !== 'null' ? origin : text;
  } catch {
    return text;
  }
}

export function serverProblemText(problem: ServerProblem): string {
  const template = problem.kind === 'unreachable' ? PROFILE_TEXTS.serverUnreachable : PROFILE_TEXTS.notOurServer;
  return template.replace('{address}', problem.address);
}

export function serverProblemHint(problem: ServerProblem): string {
  return problem.kind === 'unreachable' ? PROFILE_TEXTS.serverUnreachableHint : PROFILE_TEXTS.notOurServerHint;
}

export function rememberServerProblem(profileId: string | null | undefined, problem: ServerProblem | null): void {
  if (!profileId) return;
  if (problem) writeProfileStorage(namespaceOf(profileId), PROBLEM_KEY, JSON.stringify(problem));
  else removeProfileStorage(namespaceOf(profileId), PROBLEM_KEY);
}

export function readServerProblem(profileId: string): ServerProblem | null {
  try {
    const parsed: unknown = JSON.parse(readProfileStorage(namespaceOf(profileId), PROBLEM_KEY) ?? 'null');
    if (!isPlainObject(parsed) || typeof parsed.address !== 'string') return null;
    if (parsed.kind !== 'unreachable' && parsed.kind !== 'notServer') return null;
    return { kind: parsed.kind, address: parsed.address };
  } catch {
    return null;
  }
}
