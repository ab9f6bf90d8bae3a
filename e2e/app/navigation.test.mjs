// The main window stays on our own origin: a script cannot take it to another site, and a link the user
// clicks goes to the desktop's browser. The browser here is a stub registered as the default handler of
// http and https in the test's own XDG folders; it records the URLs it is asked to open.
import assert from 'node:assert/strict';
import http from 'node:http';
import { after, before, describe, test } from 'node:test';
import { ORIGIN, closeDriven, installStubOpener, launchDriven, tempEnv } from './harness.mjs';
import { waitFor } from './webdriver.mjs';

const ELEMENT = 'element-6066-11e4-a52e-4f735466cecf';

describe('main window navigation', { timeout: 180000 }, () => {
  let app;
  let opened;
  let server;
  const served = [];

  before(async () => {
    const { env, home } = tempEnv();
    opened = installStubOpener(env, home);
    server = http.createServer((req, res) => {
      res.on('finish', () => served.push(req.url));
      res.writeHead(200, { 'content-type': 'text/html' });
      res.end('<!doctype html><title>elsewhere</title><p>elsewhere</p>');
    });
    await new Promise((r) => server.listen(0, '127.0.0.1', r));
    app = await launchDriven(env);
  });
  after(async () => {
    server?.close();
    if (app) await closeDriven(app);
  });

  test('a script cannot navigate the window away; a clicked link opens in the browser', async () => {
    const s = app.session;
    const base = `http://127.0.0.1:${server.address().port}`;
    // The refused navigation is refused only at its response: WebKit has started it by then and stopped the
    // page's loads in flight. A boot module caught in that would fail and the page reload itself (its
    // module reload guard), so the page is marked only once booted: the profile screen is up and the title
    // bar has loaded the host's window module, which is when it puts its title on the native window.
    await waitFor(
      async () => {
        const shown = await s.execute(`return document.querySelector('[data-qzchat-target="desktop-profile-bootstrap"]')
          ? document.querySelector('.qz-titlebar__title')?.textContent ?? null : null;`);
        return !!shown && (await s.invoke('plugin:window|title', {})).ok === shown;
      },
      { what: 'the booted page' },
    );
    await s.execute(`window.__stayed = true; location.href = '${base}/scripted'; return true;`);
    await waitFor(() => served.includes('/scripted'), { what: 'the scripted navigation to reach the server' });

    // The link goes on the root element, and is put back and looked up again until the click lands.
    const clickLink = async () => {
      await s.execute(`if (!document.getElementById('dezavu-test-link')) {
          const a = document.createElement('a');
          a.id = 'dezavu-test-link'; a.href = '${base}/clicked'; a.textContent = 'out';
          a.style.cssText = 'position:fixed;left:10px;top:10px;z-index:2147483647;padding:20px;background:#fff';
          document.documentElement.appendChild(a);
        }
        return true;`);
      try {
        const found = await s.driver.request('POST', s.path('/element'), {
          using: 'css selector',
          value: '#dezavu-test-link',
        });
        await s.driver.request('POST', s.path(`/element/${found[ELEMENT]}/click`), {});
        return true;
      } catch {
        return false;
      }
    };
    await waitFor(clickLink, { what: 'a click on the link' });
    await waitFor(() => opened().includes(`${base}/clicked`), { what: 'the browser to open the clicked link' });

    assert.deepEqual(await s.execute('return [location.href, window.__stayed === true, !!window.__DEZAVU_IPC__]'), [
      `${ORIGIN}/index-desktop.html`,
      true,
      true,
    ]);
    assert.equal(await s.url(), `${ORIGIN}/index-desktop.html`);
    assert.ok(!opened().includes('/scripted'), opened());
    assert.deepEqual(await s.invoke('qz_file_drag_available', {}), { ok: true });
  });
});
