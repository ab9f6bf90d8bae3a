// The request to show the profile screen on the next boot (set before a reload, cleared at a hand-over).
import { STORAGE_KEYS } from '../texts';

export function isProfileManagerRequested(): boolean {
  try {
    return window.localStorage.getItem(STORAGE_KEYS.profileManagerRequested) === '1';
  } catch {
    return false;
  }
}

export function requestProfileManager(reload: () => void = () => window.location.reload()): void {
  try {
    window.localStorage.setItem(STORAGE_KEYS.profileManagerRequested, '1');
  } catch {
    /* the reload still happens */
  }
  reload();
}

export function clearProfileManagerRequest(): void {
  try {
    window.localStorage.removeItem(STORAGE_KEYS.profileManagerRequested);
  } catch {
    /* storage unavailable */
  }
}
