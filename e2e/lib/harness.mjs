// One browser test's world: the built page, the fake shell (its data folder and native child), the fake backend
// and a fresh browser profile.
import { mkdirSync } from 'node:fs';
import { dirname, join } from 'node:path';
import { fileURLToPath } from 'node:url';
import { controlClient, startFakeBackend } from '../fake-backend/server.mjs';
import { openBrowser } from './browser.mjs';
import { attachFakeHost, FakeHost } from './fake-host.mjs';
import { startStaticServer } from './static-server.mjs';

const ROOT = join(dirname(fileURLToPath(import.meta.url)), '..', '..');
export const DIST = join(ROOT, 'dist-desktop');
export const ARTIFACTS = join(ROOT, 'e2e', 'artifacts');

export async function withWorld(options, body) {
  const backend = await startFakeBackend();
  const site = await startStaticServer(DIST, options.static ?? {});
  const host = new FakeHost(typeof options.host === 'function' ? options.host(backend.origin) : (options.host ?? {}));
  const browser = await openBrowser(options.browser ?? {});
  const consoleMessages = [];
  try {
    if (options.bridge !== false) {
      await host.start();
      await attachFakeHost(browser.context, host);
    }
    const page = await browser.context.newPage();
    page.on('console', (message) => consoleMessages.push({ type: message.type(), text: message.text() }));
    await body({
      page,
      host,
      backend,
      control: controlClient(backend.origin),
      site,
      consoleMessages,
      context: browser.context,
    });
  } finally {
    await browser.close();
    await host.close();
    await site.close();
    await backend.close();
  }
}

export function artifactPath(name) {
  mkdirSync(ARTIFACTS, { recursive: true });
  return join(ARTIFACTS, name);
}

/** Polls until the check passes or the deadline is reached (then the last assertion error is thrown). */
export async function eventually(check, { timeout = 15000, interval = 50 } = {}) {
  const deadline = Date.now() + timeout;
  for (;;) {
    try {
      return await check();
    } catch (error) {
      if (Date.now() > deadline) throw error;
      await new Promise((resolve) => setTimeout(resolve, interval));
    }
  }
}
