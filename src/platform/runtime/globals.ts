// Page globals written by the boot and the runtime; other modules read them through these names.
import { isPlainObject } from '../../lib/object';
import type { DesktopBootstrapResult, DesktopConfigView } from '../bridge/records';
import type { ChatRuntime } from './types';

declare global {
  interface Window {
    QZ_DESKTOP_BOOTSTRAP?: DesktopBootstrapResult;
    QZ_DESKTOP_CONFIG?: DesktopConfigView;
    QZ_TELEPHONY_CONFIG?: unknown;
    QZ_CHAT_RUNTIME?: Partial<ChatRuntime> & Record<string, unknown>;
    QZ_CHAT_CONFIG?: Record<string, unknown>;
    QZ_SESSION?: string | null;
    LOCATION_ORIGIN?: string;
  }
}

/** Publishes the record's configuration view and telephony section; a record without one leaves them alone. */
export function publishDesktopConfig(record: Pick<DesktopBootstrapResult, 'activeConfig'> | null | undefined): void {
  if (typeof window === 'undefined' || !record || !isPlainObject(record.activeConfig)) return;
  window.QZ_DESKTOP_CONFIG = record.activeConfig;
  const telephony = (record.activeConfig as Record<string, unknown>).telephony;
  window.QZ_TELEPHONY_CONFIG = isPlainObject(telephony) ? telephony : undefined;
}
