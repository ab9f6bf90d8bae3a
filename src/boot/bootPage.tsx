// Starts the page: the shell's bootstrap record decides between the profile screen and the application.
import { flushSync } from 'react-dom';
import { createRoot, hydrateRoot, type Root } from 'react-dom/client';
import { invokeNative } from '../platform/bridge/native';
import { installHostOpener } from '../platform/host/opener';
import type { DesktopBootstrapResult } from '../platform/bridge/records';
import { loadDesktopBootstrap } from '../desktop/profiles/bootstrap';
import { isProfileManagerRequested } from '../desktop/profiles/flag';
import { getChatRuntime, setChatRuntime } from '../platform/runtime/chatRuntime';
import { getMyPersonId } from '../api/person';
import { dropListSnapshots, loadStartSnapshot } from '../components/ChatList/state/startSnapshot';
import { publishDesktopConfig } from '../platform/runtime/globals';
import { ThemeProvider } from '../tolvane/ui/theme/ThemeProvider';
import { dismissStartPaint } from '../components/StartPaint/handOver';
import { loadPageFonts } from './pageFonts';
import { profilePage, rendersAsFirstRun, TitleFrame } from './profilePage';
import { PRERENDERED_SCREEN_SELECTOR, rememberServers, revealRoot } from './startHint';

export const ROOT_ELEMENT_ID = 'DeZavuRoot';

let root: Root | null = null;

function rootElement(): HTMLElement {
  const element = document.getElementById(ROOT_ELEMENT_ID);
  if (!element) throw new Error(`#${ROOT_ELEMENT_ID} is missing`);
  return element;
}

/** The root for a screen of its own: the prerendered one goes first. */
function pageRoot(): Root {
  if (!root) {
    const element = rootElement();
    element.replaceChildren();
    revealRoot();
    root = createRoot(element);
  }
  return root;
}

/** Takes over the prerendered first-run screen where it is the screen this record shows; false otherwise. */
function hydratePrerendered(record: DesktopBootstrapResult): boolean {
  const element = rootElement();
  if (root || !rendersAsFirstRun(record) || !element.querySelector(PRERENDERED_SCREEN_SELECTOR)) return false;
  root = hydrateRoot(element, profilePage(record, openChatApplication));
  revealRoot();
  return true;
}

export function showProfileManager(record: DesktopBootstrapResult): void {
  dismissStartPaint();
  rememberServers(record);
  if (hydratePrerendered(record)) return;
  // Rendered and committed in this task, its effects included: the screen goes out with the next frame instead of
  // waiting for the scheduler's own tasks.
  flushSync(() => pageRoot().render(profilePage(record, openChatApplication)));
}

/** A saved session's stored list is read while the application's chunks load; a profile without one drops it. */
function startListSnapshot(): Promise<unknown> {
  const runtime = getChatRuntime();
  if (runtime.sessionToken || runtime.authorizationToken) {
    return loadStartSnapshot(runtime.storageNamespace, getMyPersonId());
  }
  // Queued before any read of the list's storage, which therefore finds nothing.
  void dropListSnapshots(runtime.storageNamespace);
  return Promise.resolve(null);
}

export async function openChatApplication(record: DesktopBootstrapResult): Promise<void> {
  if (!record.activeRuntime) {
    showProfileManager(record);
    return;
  }
  rememberServers(record);
  publishDesktopConfig(record);
  setChatRuntime({ target: 'desktop', ...record.activeRuntime });
  const [storeModule, appModule] = await Promise.all([
    import('../store'),
    import('../app/DesktopApp'),
    startListSnapshot(),
  ]);
  const { DesktopAppWithStore } = appModule;
  pageRoot().render(
    <ThemeProvider module="desktop">
      <TitleFrame record={record}>
        <DesktopAppWithStore store={storeModule.default} />
      </TitleFrame>
    </ThemeProvider>,
  );
}

export async function bootPage(): Promise<void> {
  installHostOpener();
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
