// Records of the shell's profile and session commands, as the page reads them.

export interface DesktopStorageLayout {
  mode: string;
  configRoot: string;
  dataRoot: string;
  cacheRoot: string;
  profilesRoot: string;
  sessionsRoot: string;
}

export interface ProfileSource {
  type: string;
  url: string | null;
  fileName: string | null;
  lastHash: string | null;
}

export interface ProfileUser {
  name: string;
  role: string | null;
  avatar: string | null;
}

export interface DiZiritopProfile {
  id: string;
  title: string | null;
  origin: string;
  source: ProfileSource | null;
  createdAt: string | null;
  updatedAt: string | null;
  lastUser: ProfileUser | null;
}

/** The shell's `DesktopRuntime`: flat texts plus `wsHeaders`. */
export type DesktopRuntime = Record<string, unknown>;

export interface DesktopConfigView {
  source: string | null;
  runtime: DesktopRuntime | null;
  app: unknown;
  telephony: unknown;
  raw: Record<string, unknown> | null;
}

export interface DesktopBootstrapResult {
  install: DesktopStorageLayout;
  profiles: DiZiritopProfile[];
  activeProfileId: string | null;
  activeProfile: DiZiritopProfile | null;
  activeRuntime: DesktopRuntime | null;
  activeConfig: DesktopConfigView | null;
  source: string | null;
  needsProfile: boolean;
  legacyMigrated: boolean;
  /** Page-side only: why the shell's record could not be read (the preview record stands in). */
  bootstrapError?: string;
}

export interface ProfileCommandResult {
  install: DesktopStorageLayout;
  profile: DiZiritopProfile;
  profiles: DiZiritopProfile[];
  activeProfileId: string | null;
  activeRuntime: DesktopRuntime | null;
  activeConfig: DesktopConfigView | null;
  source: string | null;
}

/** What the profile screen holds: either answer of the shell. */
export type ProfileRecord = Partial<DesktopBootstrapResult> &
  Pick<DesktopBootstrapResult, 'profiles' | 'activeProfileId' | 'activeRuntime'> & {
    profile?: DiZiritopProfile;
  };

export interface ProfileSession {
  schemaVersion: number;
  profileId: string;
  sessionToken: string | null;
  authorizationToken: string | null;
  refreshToken: string | null;
  user: ProfileUser | null;
  updatedAt: string | null;
  expiresAt: string | null;
}

export interface AuthCredentials {
  authorizationToken: string | null;
  sessionToken: string | null;
  refreshToken: string | null;
}

/**
 * The active profile of either answer. The bootstrap names it (null when it is unusable, for instance a local
 * host); the profile commands' answers carry no `activeProfile`, so there it is looked up in the list.
 */
export function activeProfileOf(
  record: Pick<ProfileRecord, 'activeProfile' | 'profiles' | 'activeProfileId'> | null | undefined,
): DiZiritopProfile | null {
  if (!record) return null;
  if (record.activeProfile !== undefined) return record.activeProfile;
  return record.profiles?.find((profile) => profile.id === record.activeProfileId) ?? null;
}

/** The record with its active runtime carrying the tokens of a session just saved, as the shell's next answer would. */
export function withSavedSession<T extends Pick<ProfileRecord, 'activeRuntime'>>(
  record: T,
  session: ProfileSession | null | undefined,
): T {
  const runtime = record.activeRuntime;
  if (!session || !runtime || typeof runtime !== 'object' || runtime.profileId !== session.profileId) return record;
  const next: DesktopRuntime = { ...runtime };
  delete next.sessionToken;
  delete next.authorizationToken;
  if (session.sessionToken) next.sessionToken = session.sessionToken;
  if (session.authorizationToken) next.authorizationToken = session.authorizationToken;
  return { ...record, activeRuntime: next };
}
