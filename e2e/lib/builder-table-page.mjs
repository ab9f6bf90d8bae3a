/* global window */
// The builder table test page: built once per file, served beside a fresh fake backend per world.
import { join } from 'node:path';
import { fileURLToPath } from 'node:url';
import { controlClient, startFakeBackend } from '../fake-backend/server.mjs';
import { openBrowser } from './browser.mjs';
import { buildTestPage } from './build-page.mjs';
import { startStaticServer } from './static-server.mjs';

export const TABLE_SESSION = 'PAIRsession000000000001';

export function buildTablePage() {
  const html = join(fileURLToPath(new URL('.', import.meta.url)), '..', 'pages', 'builder-table.html');
  return buildTestPage(html, { logLevel: 'error' });
}

export const demoRows = (n) =>
  Array.from({ length: n }, (_, i) => ({
    id: i + 1,
    name: `Клиент ${String(i + 1).padStart(5, '0')}`,
    code: `c${i + 1}`,
    status: ['new', 'paid', 'pending', 'blocked'][i % 4],
    amount: 1000 + i * 37.5,
    color: ['#2563eb', '#16a34a', '#d97706'][i % 3],
    tags: i % 2 ? 'vip,b2b' : 'b2c',
    created: '2026-12-01 10:30',
  }));

/** Runs the body with a page showing no table yet; `show(props)` mounts the screen. */
export async function withTablePage(
  page,
  { tables = {}, theme = 'light', viewport = { width: 1280, height: 800 } },
  body,
) {
  const backend = await startFakeBackend();
  const control = controlClient(backend.origin);
  const site = await startStaticServer(page.dir);
  const browser = await openBrowser({ colorScheme: theme, viewport });
  const errors = [];
  try {
    await control.setState({ builderTables: tables });
    const tab = await browser.context.newPage();
    tab.on('pageerror', (error) => errors.push(error.message));
    const query = new URLSearchParams({ backend: backend.origin, session: TABLE_SESSION, theme });
    await tab.goto(`${new URL(page.path, site.url)}?${query}`);
    await tab.waitForFunction(() => window.harnessReady === true);
    const show = (props) => tab.evaluate((p) => window.showTable(p), props);
    await body({ tab, control, show, origin: backend.origin });
    if (errors.length) throw new Error(`page errors: ${errors.join('; ')}`);
  } finally {
    await browser.close();
    await site.close();
    await backend.close();
  }
}
