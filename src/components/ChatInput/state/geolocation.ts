// The platform's geolocation for the location panels: one reading with the texts of its failures. In the desktop
// shell the web view's permission requests for it are refused (the host grants only the microphone), so there it
// counts as absent and the position is typed by hand.
import { isDesktopHost } from '../../../platform/host/core';
import { LOCATION_PANEL_TEXTS as T } from './attachmentTexts';

/** "manual": the composer's own panel, with typed coordinates to fall back on; "bot": a bot's request, without. */
export type GeoMode = 'manual' | 'bot';

export const GEOLOCATION_OPTIONS: PositionOptions = { enableHighAccuracy: true, timeout: 12_000, maximumAge: 60_000 };

export function platformGeolocation(): Geolocation | null {
  if (isDesktopHost()) return null;
  try {
    return typeof navigator !== 'undefined' && navigator.geolocation ? navigator.geolocation : null;
  } catch {
    return null;
  }
}

export function noGeolocationText(mode: GeoMode): string {
  return mode === 'manual' ? T.noGeolocationManual : T.noGeolocationBot;
}

/** The text of a failed reading by its code (1 denied, 2 unavailable, 3 time-out). */
export function geolocationErrorText(code: number | undefined, mode: GeoMode): string {
  const tail = mode === 'manual' ? T.manualTail : '';
  if (code === 1) return mode === 'manual' ? T.deniedManual : T.deniedBot;
  if (code === 2) return T.unavailable + tail;
  if (code === 3) return T.timeout + tail;
  return T.other + tail;
}

export interface Reading {
  latitude: number;
  longitude: number;
  accuracy: number | null;
}

export type ReadingOutcome = { reading: Reading } | { error: string };

/** One reading of the current position. */
export function readPosition(geolocation: Geolocation, mode: GeoMode): Promise<ReadingOutcome> {
  return new Promise((resolve) => {
    try {
      geolocation.getCurrentPosition(
        (position) => {
          const { latitude, longitude, accuracy } = position.coords;
          if (!Number.isFinite(latitude) || !Number.isFinite(longitude)) {
            resolve({ error: geolocationErrorText(2, mode) });
            return;
          }
          resolve({ reading: { latitude, longitude, accuracy: Number.isFinite(accuracy) ? accuracy : null } });
        },
        (failure) => resolve({ error: geolocationErrorText(failure?.code, mode) }),
        GEOLOCATION_OPTIONS,
      );
    } catch {
      resolve({ error: geolocationErrorText(undefined, mode) });
    }
  });
}
