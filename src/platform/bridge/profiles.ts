// Thin wrappers over the shell's profile and session commands. Answers come back unchanged; a rejection
// (the shell's error text) is passed on.
import { invokeNative } from './native';
import type {
  AuthCredentials,
  DesktopBootstrapResult,
  ProfileCommandResult,
  ProfileSession,
  ProfileUser,
} from './records';

export function createProfileFromUrl(url: string, configContent: string | null, sourceUrl: string | null) {
  return invokeNative<ProfileCommandResult>('qz_profile_create_from_url', { url, configContent, sourceUrl });
}

export function createProfileFromConfigContent(sourceName: string, configContent: string) {
  return invokeNative<ProfileCommandResult>('qz_profile_create_from_config_content', { sourceName, configContent });
}

export function refreshProfileFromConfigContent(profileId: string, configContent: string, sourceUrl: string | null) {
  return invokeNative<ProfileCommandResult>('qz_profile_refresh_from_config_content', {
    profileId,
    configContent,
    sourceUrl,
  });
}

export function activateProfile(profileId: string) {
  return invokeNative<ProfileCommandResult>('qz_profile_set_active', { profileId });
}

export function deleteProfileRecord(profileId: string) {
  return invokeNative<DesktopBootstrapResult>('qz_profile_delete', { profileId });
}

export function getProfileSession(profileId: string) {
  return invokeNative<ProfileSession | null>('qz_profile_get_session', { profileId });
}

export interface SetProfileSessionOptions {
  replaceCredentials?: boolean;
}

export function setProfileSession(
  profileId: string,
  credentials: Partial<AuthCredentials>,
  user: ProfileUser | null,
  options: SetProfileSessionOptions = {},
) {
  return invokeNative<ProfileSession>('qz_profile_set_session', {
    profileId,
    sessionToken: credentials.sessionToken ?? null,
    authorizationToken: credentials.authorizationToken ?? null,
    refreshToken: credentials.refreshToken ?? null,
    replaceCredentials: options.replaceCredentials ?? true,
    user: user ?? null,
  });
}

export function clearProfileSession(profileId: string) {
  return invokeNative<null>('qz_profile_clear_session', { profileId });
}

export function updateProfileLastUser(profileId: string, user: ProfileUser | null) {
  return invokeNative<DesktopBootstrapResult>('qz_profile_update_last_user', { profileId, user: user ?? null });
}
