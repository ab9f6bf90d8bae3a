/* global window */
// The timeline test page (e2e/pages/timeline.html: the real store, realtime layer and `ChatMessages` inside
// `ChatScrollProvider`) against the fake backend, for browser tests, screenshots and the timeline benchmark.
import { join } from 'node:path';
import { fileURLToPath } from 'node:url';
import { controlClient, startFakeBackend } from '../fake-backend/server.mjs';
import { openBrowser } from './browser.mjs';
import { buildTestPage } from './build-page.mjs';
import { startStaticServer } from './static-server.mjs';

export const HARNESS_SESSION = 'PAIRsession000000000001';
const PAGE = join(fileURLToPath(new URL('.', import.meta.url)), '..', 'pages', 'timeline.html');

export function buildTimelinePage() {
  return buildTestPage(PAGE);
}

/** Starts the backend with `state`, a static server for the built page and a browser; runs `body`. */
export async function withTimelinePage(page, { state = {}, browser: browserOptions = {} } = {}, body) {
  const backend = await startFakeBackend();
  const site = await startStaticServer(page.dir);
  const browser = await openBrowser(browserOptions);
  const control = controlClient(backend.origin);
  const consoleMessages = [];
  const errors = [];
  try {
    await control.setState(state);
    const open = async (params = {}) => {
      const tab = await browser.context.newPage();
      tab.on('console', (message) => consoleMessages.push(message.text()));
      tab.on('pageerror', (error) => errors.push(String(error)));
      const query = new URLSearchParams({ backend: backend.origin, session: HARNESS_SESSION, ...params });
      await tab.goto(`${new URL(page.path, site.url)}?${query}`);
      await tab.waitForFunction(() => window.harnessReady === true);
      return tab;
    };
    await body({ open, control, backend, consoleMessages, errors, context: browser.context });
  } finally {
    await browser.close();
    await site.close();
    await backend.close();
  }
}

/** An init script: windows the page opens are recorded instead of opened, so nothing leaves this machine. */
export function recordWindowOpens() {
  window.__opened = [];
  window.open = (url) => {
    window.__opened.push(String(url));
    return null;
  };
}

/** The addresses the page asked to open since `recordWindowOpens` ran. */
export const openedWindows = (tab) => tab.evaluate(() => window.__opened);
