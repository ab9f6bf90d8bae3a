// Starts the page: the shell's bootstrap record decides between the profile screen and the application.
import { useState } from 'react';
import { flushSync } from 'react-dom';
import { createRoot, type Root } from 'react-dom/client';
import { Provider } from 'react-redux';
import { invokeNative } from '../platform/bridge/native';
import { installHostOpener } from '../platform/host/opener';
import { activeProfileOf, type DesktopBootstrapResult, type ProfileRecord } from '../platform/bridge/records';
import { loadDesktopBootstrap } from '../desktop/profiles/bootstrap';
import { isProfileManagerRequested } from '../desktop/profiles/flag';
import { ProfileManagerScreen } from '../desktop/profiles/ProfileManagerScreen';
import { setChatRuntime } from '../platform/runtime/chatRuntime';
import { publishDesktopConfig } from '../platform/runtime/globals';
import { TitleBarFrame } from '../desktop/titlebar/TitleBarFrame';
import { ThemeProvider } from '../tolvane/ui/theme/ThemeProvider';
import { loadPageFonts } from './pageFonts';

export const ROOT_ELEMENT_ID = 'DeZavuRoot';

let root: Root | null = null;

function pageRoot(): Root {
  if (!root) {
    const element = document.getElementById(ROOT_ELEMENT_ID);
    if (!element) throw new Error(`#${ROOT_ELEMENT_ID} is missing`);
    root = createRoot(element);
  }
  return root;
}

function frameProps(record: ProfileRecord) {
  const active = activeProfileOf(record);
  return { origin: active?.origin ?? null, fallbackTitle: active?.title ?? null };
}

/** The profile screen in its frame; the title bar follows the screen's record (a deleted server leaves it). */
function ProfileScreenPage({ record }: { record: DesktopBootstrapResult }) {
  const [current, setCurrent] = useState<ProfileRecord>(record);
  return (
    <TitleBarFrame {...frameProps(current)}>
      <ProfileManagerScreen
        initialBootstrap={record}
        allowContinue={Boolean(record.activeRuntime) && !record.needsProfile}
        onProfileReady={openChatApplication}
        onRecordChange={setCurrent}
      />
    </TitleBarFrame>
  );
}

export function showProfileManager(record: DesktopBootstrapResult): void {
  // Rendered and committed in this task, its effects included: the screen goes out with the next frame instead of
  // waiting for the scheduler's own tasks.
  flushSync(() =>
    pageRoot().render(
      <ThemeProvider module="desktop">
        <ProfileScreenPage record={record} />
      </ThemeProvider>,
    ),
  );
}

export async function openChatApplication(record: DesktopBootstrapResult): Promise<void> {
  if (!record.activeRuntime) {
    showProfileManager(record);
    return;
  }
  publishDesktopConfig(record);
  setChatRuntime({ target: 'desktop', ...record.activeRuntime });
  const [storeModule, appModule] = await Promise.all([import('../store'), import('../app/DesktopApp')]);
  const store = storeModule.default;
  const DesktopApp = appModule.default;
  pageRoot().render(
    <ThemeProvider module="desktop">
      <TitleBarFrame {...frameProps(record)}>
        <Provider store={store}>
          <DesktopApp />
        </Provider>
      </TitleBarFrame>
    </ThemeProvider>,
  );
}

export async function bootPage(): Promise<void> {
  installHostOpener();
  pageRoot();
  const fonts = loadPageFonts();
  const requested = isProfileManagerRequested();
  if (!requested) {
    // The shell has no local API endpoint; the probe's rejection is the normal course.
    await invokeNative('qz_server_local_api_endpoint').catch(() => undefined);
  }
  const record = await loadDesktopBootstrap();
  await fonts;
  if (record.needsProfile || !record.activeRuntime || requested) {
    showProfileManager(record);
    return;
  }
  await openChatApplication(record);
}
