// The profile screen in the window's frame, as the boot renders it and as the build prerenders it for a first run.
import { useCallback, useEffect, useState, type ReactNode } from 'react';
import { activeProfileOf, type DesktopBootstrapResult, type ProfileRecord } from '../platform/bridge/records';
import { previewBootstrap } from '../desktop/profiles/bootstrap';
import { ProfileManagerScreen } from '../desktop/profiles/ProfileManagerScreen';
import { TitleBarFrame } from '../desktop/titlebar/TitleBarFrame';
import { ThemeProvider } from '../tolvane/ui/theme/ThemeProvider';
import { markInteractive, rememberServers } from './startHint';

export type OpenApplication = (record: DesktopBootstrapResult) => Promise<void>;

function frameProps(record: ProfileRecord) {
  const active = activeProfileOf(record);
  return { origin: active?.origin ?? null, fallbackTitle: active?.title ?? null };
}

export function TitleFrame({ record, children }: { record: ProfileRecord; children: ReactNode }) {
  return <TitleBarFrame {...frameProps(record)}>{children}</TitleBarFrame>;
}

/** The profile screen in its frame; the title bar follows the screen's record (a deleted server leaves it). */
function ProfileScreenPage({
  record,
  onProfileReady,
}: {
  record: DesktopBootstrapResult;
  onProfileReady: OpenApplication;
}) {
  const [current, setCurrent] = useState<ProfileRecord>(record);
  const follow = useCallback((next: ProfileRecord) => {
    rememberServers(next);
    setCurrent(next);
  }, []);
  useEffect(markInteractive, []);
  return (
    <TitleFrame record={current}>
      <ProfileManagerScreen
        initialBootstrap={record}
        allowContinue={Boolean(record.activeRuntime) && !record.needsProfile}
        onProfileReady={onProfileReady}
        onRecordChange={follow}
      />
    </TitleFrame>
  );
}

export function profilePage(record: DesktopBootstrapResult, onProfileReady: OpenApplication) {
  return (
    <ThemeProvider module="desktop">
      <ProfileScreenPage record={record} onProfileReady={onProfileReady} />
    </ThemeProvider>
  );
}

/** The record the build prerenders the screen for: no server yet. */
export function firstRunRecord(): DesktopBootstrapResult {
  return previewBootstrap();
}

/**
 * Whether the screen for this record is the prerendered one, so that React can take over the prerendered markup
 * as it is: no profiles, no application to continue into and no failure to show.
 */
export function rendersAsFirstRun(record: DesktopBootstrapResult): boolean {
  return record.profiles.length === 0 && !record.activeRuntime && !record.bootstrapError;
}
