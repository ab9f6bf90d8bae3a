// The request to show the profile screen on the next boot (set before a reload, cleared at a hand-over).
import { localStore } from '../../lib/storage';
import { STORAGE_KEYS } from '../../platform/texts';

export function isProfileManagerRequested(): boolean {
  return localStore.get(STORAGE_KEYS.profileManagerRequested) === '1';
}

/** The reload happens even when the request cannot be stored. */
export function requestProfileManager(reload: () => void = () => window.location.reload()): void {
  localStore.set(STORAGE_KEYS.profileManagerRequested, '1');
  reload();
}

export function clearProfileManagerRequest(): void {
  localStore.remove(STORAGE_KEYS.profileManagerRequested);
}

/** Asks the profile screen to open with the address of this profile ready to change. */
export function requestAddressChange(profileId: string): void {
  localStore.set(STORAGE_KEYS.profileAddressChange, profileId);
}

/** The profile whose address is to change, once. */
export function takeAddressChangeRequest(): string | null {
  const profileId = localStore.get(STORAGE_KEYS.profileAddressChange);
  localStore.remove(STORAGE_KEYS.profileAddressChange);
  return profileId || null;
}
