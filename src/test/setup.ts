import 'fake-indexeddb/auto';
import { cleanup, configure } from '@testing-library/react';

// waitFor polls for up to a second by default: too short for a CI machine busy with other suites.
configure({ asyncUtilTimeout: 5000 });

// Test files share their worker's page (vite.config.ts): each file starts with fresh modules and empty storage.
vi.resetModules();
localStorage.clear();
sessionStorage.clear();
// The page's globals, cookies and address outlive the modules: a runtime published by an earlier file (its profile's
// storage namespace, its session) would otherwise be read back by this file's fresh modules.
for (const name of [
  'QZ_CHAT_RUNTIME',
  'QZ_CHAT_CONFIG',
  'QZ_SESSION',
  'LOCATION_ORIGIN',
  'QZ_DESKTOP_CONFIG',
  'QZ_DESKTOP_BOOTSTRAP',
  'QZ_TELEPHONY_CONFIG',
] as const) {
  delete window[name];
}
for (const cookie of document.cookie.split(';')) {
  const name = cookie.split('=')[0].trim();
  if (name) document.cookie = `${name}=; expires=Thu, 01 Jan 1970 00:00:00 GMT; path=/`;
}
{
  const page = globalThis as { testStartHref?: string };
  page.testStartHref ??= window.location.href;
  if (window.location.href !== page.testStartHref) window.history.replaceState(null, '', page.testStartHref);
}

// Testing Library unmounts what a test rendered after each test. It registers that once per module load, and the
// shared page loads it once: so it is registered here, for every file.
afterEach(() => cleanup());

// jsdom runs animation frames from one interval that it starts only when the first callback is waiting. A frame
// requested while a file's fake timers were installed starts a fake interval, and a callback never cancelled then
// keeps the real one from ever starting: every later file on the shared page would wait for frames forever. Each
// file gets frames of its own on the timers of the moment (fake ones advance them too).
{
  let lastFrame = 0;
  const frames = new Map<number, ReturnType<typeof setTimeout>>();
  const request = (callback: FrameRequestCallback): number => {
    lastFrame += 1;
    const id = lastFrame;
    frames.set(
      id,
      setTimeout(() => {
        frames.delete(id);
        callback(performance.now());
      }, 16),
    );
    return id;
  };
  const cancel = (id: number): void => {
    clearTimeout(frames.get(id));
    frames.delete(id);
  };
  window.requestAnimationFrame = globalThis.requestAnimationFrame = request;
  window.cancelAnimationFrame = globalThis.cancelAnimationFrame = cancel;
}
