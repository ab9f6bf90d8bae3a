// The `lan_files` settings of the active profile (the `app` section of the desktop configuration).
import { appLanFilesSettings, directLanSettingsOf } from '../../platform/bridge/lanRecords';

export function isOff(value: unknown): boolean {
  return value === false || value === 0 || value === '0' || value === 'false';
}

export function isOn(value: unknown): boolean {
  return value === true || value === 1 || value === '1' || value === 'true';
}

function first(source: Record<string, unknown> | null, keys: string[]): unknown {
  for (const key of keys) if (source && source[key] !== undefined) return source[key];
  return undefined;
}

function interval(value: unknown, minimum: number, fallback: number): number {
  const number = Number(value);
  return value !== undefined && value !== null && value !== '' && Number.isFinite(number) && number >= minimum
    ? Math.floor(number)
    : fallback;
}

export const lanFilesSettings = appLanFilesSettings;

export interface LanReceiveSettings {
  enabled: boolean;
  autoDownload: boolean;
  intervalMs: number;
}

export function lanReceiveSettings(settings = lanFilesSettings()): LanReceiveSettings {
  const direct = directLanSettingsOf(settings);
  const receive = first(direct, ['receive_enabled', 'receiveEnabled']);
  const auto = first(direct, ['auto_download', 'autoDownload']);
  return {
    enabled: receive === undefined ? true : isOn(receive),
    autoDownload: auto === undefined ? true : isOn(auto),
    intervalMs: interval(first(direct, ['receive_poll_interval_ms', 'receivePollIntervalMs']), 3_000, 7_000),
  };
}

export interface LanPresenceSettings {
  enabled: boolean;
  intervalMs: number;
  directLanLocallyDisabled: boolean;
}

export function lanPresenceSettings(settings = lanFilesSettings()): LanPresenceSettings {
  return {
    enabled: !isOff(first(settings, ['enabled', 'use_lan', 'useLan'])),
    intervalMs: interval(
      first(settings, [
        'device_presence_interval_ms',
        'devicePresenceIntervalMs',
        'discovery_interval_ms',
        'discoveryIntervalMs',
      ]),
      30_000,
      120_000,
    ),
    directLanLocallyDisabled: isOff(directLanSettingsOf(settings)?.enabled),
  };
}
