// The bootstrap record of the shell's profile store, or a preview record when there is none.
import { failureText } from '../../lib/failure';
import { takeEarlyBootstrap } from '../../platform/bridge/earlyBootstrap';
import { invokeNative } from '../../platform/bridge/native';
import type { DesktopBootstrapResult } from '../../platform/bridge/records';
import { publishDesktopConfig } from '../../platform/runtime/globals';
import { CONSOLE } from '../../platform/texts';
import { redeemConfigPairCode } from './pairing';

export function previewBootstrap(): DesktopBootstrapResult {
  return {
    install: {
      mode: 'browser-preview',
      configRoot: '',
      dataRoot: '',
      cacheRoot: '',
      profilesRoot: '',
      sessionsRoot: '',
    },
    profiles: [],
    activeProfileId: null,
    activeProfile: null,
    activeRuntime: null,
    activeConfig: null,
    source: null,
    needsProfile: true,
    legacyMigrated: false,
  };
}

/** The first-paint script's answer when it asked (and got one), else a new one. */
async function shellBootstrap(): Promise<DesktopBootstrapResult> {
  const early = takeEarlyBootstrap();
  if (early) {
    const answer = await early.catch(() => null);
    if (answer && typeof answer === 'object') return answer as DesktopBootstrapResult;
  }
  return invokeNative<DesktopBootstrapResult>('qz_desktop_bootstrap');
}

/** Never fails: a missing bridge or a rejected command answers the preview record, carrying the failure's text. */
export async function loadDesktopBootstrap(): Promise<DesktopBootstrapResult> {
  try {
    const record = await redeemConfigPairCode(await shellBootstrap());
    window.QZ_DESKTOP_BOOTSTRAP = record;
    publishDesktopConfig(record);
    return record;
  } catch (error) {
    console.warn(CONSOLE.bootstrapUnavailable, failureText(error));
    return { ...previewBootstrap(), bootstrapError: failureText(error) };
  }
}
