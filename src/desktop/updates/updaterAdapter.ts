// The host's self-update facility, loaded on demand; nothing outside the desktop web view.
import { isDesktopHost } from '../../platform/host/core';
import type { UpdateCheck } from './updateController';

export async function loadUpdaterAdapter(): Promise<UpdateCheck | null> {
  if (!isDesktopHost()) return null;
  const { check } = await import('../../platform/host/updater');
  return check;
}
