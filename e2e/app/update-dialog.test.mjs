// The update dialog of the real app against a loopback feed signed by a test key: the rail offers the
// update, the dialog shows the version and the download's progress, a release whose bytes do not match its
// signature ends in the error and "Повторить", and the retry installs the signed release and restarts into it.
import assert from 'node:assert/strict';
import fs from 'node:fs';
import http from 'node:http';
import path from 'node:path';
import { test } from 'node:test';
import { startFakeBackend } from '../fake-backend/server.mjs';
import { binary, closeDriven, launchDriven, tempEnv } from './harness.mjs';
import { makeKey, sign } from './minisign.mjs';
import { waitFor } from './webdriver.mjs';
import { PROFILE_SCREEN as SCREEN } from '../lib/profiles.mjs';

const APP = '[data-qzchat-target="desktop-app"]';
const NOTICE = 'button[title^="Доступно обновление DE Zavu"]';
const DIALOG = '[role="dialog"]';

const textOf = (session, selector) =>
  session.execute('const el = document.querySelector(arguments[0]); return el ? el.innerText.trim() : null;', [
    selector,
  ]);

const click = (session, selector, label) =>
  session.execute(
    `const found = [...document.querySelectorAll(arguments[0])].find((el) => !arguments[1] || el.innerText.trim() === arguments[1]);
     if (!found) return false;
     found.click();
     return true;`,
    [selector, label ?? null],
  );

test('update dialog: version, progress, a refused release and an installed retry', { timeout: 240000 }, async () => {
  const backend = await startFakeBackend();
  const { env, home } = tempEnv();
  const key = makeKey();
  const marker = path.join(home, 'restarted-into-update');
  // The new "version": a script that leaves a marker, padded so that the download comes in several pieces.
  const payload = Buffer.concat([
    Buffer.from(`#!/bin/sh\necho "$@" > '${marker}'\nexit 0\n`),
    Buffer.from(`# ${'x'.repeat(256 * 1024)}\n`),
  ]);
  const tampered = Buffer.from(payload);
  tampered[tampered.length - 2] = 0x79;

  // The first download sends bytes that do not match the signature; the second sends half of the signed
  // release and the rest once the test lets it go.
  let downloads = 0;
  let releaseRest;
  const rest = new Promise((resolve) => (releaseRest = resolve));
  const feedServer = http.createServer((req, res) => {
    if (req.url === '/latest.json') {
      res.writeHead(200, { 'content-type': 'application/json' });
      res.end(
        JSON.stringify({
          version: '0.2.0',
          notes: 'Проверка обновления',
          pub_date: '2030-01-01T00:00:00Z',
          platforms: { 'linux-x86_64': { url: `${base}/dezavu-next`, signature: sign(key, payload) } },
        }),
      );
    } else if (req.url === '/dezavu-next') {
      downloads += 1;
      res.writeHead(200, { 'content-type': 'application/octet-stream', 'content-length': payload.length });
      if (downloads === 1) return res.end(tampered);
      const half = Math.floor(payload.length / 2);
      res.write(payload.subarray(0, half));
      void rest.then(() => res.end(payload.subarray(half)));
    } else {
      res.writeHead(404).end();
    }
  });
  await new Promise((r) => feedServer.listen(0, '127.0.0.1', r));
  const base = `http://127.0.0.1:${feedServer.address().port}`;

  const appDir = path.join(home, 'app');
  fs.mkdirSync(appDir);
  const exe = path.join(appDir, 'dezavu');
  fs.copyFileSync(binary, exe);
  fs.chmodSync(exe, 0o755);

  let app;
  try {
    app = await launchDriven(
      { ...env, DEZAVU_TEST_UPDATE_ENDPOINT: `${base}/latest.json`, DEZAVU_TEST_UPDATE_PUBKEY: key.pubkey },
      { binaryPath: exe },
    );
    const s = app.session;
    await waitFor(() => s.execute('return !!document.querySelector(arguments[0])', [SCREEN]), {
      what: 'the profile screen',
      timeout: 60000,
    });
    await s.execute(
      `const input = document.querySelector('${SCREEN} input[type="text"]');
       Object.getOwnPropertyDescriptor(HTMLInputElement.prototype, 'value').set.call(input, arguments[0]);
       input.dispatchEvent(new Event('input', { bubbles: true }));
       document.querySelector('${SCREEN} button[type="submit"]').click();`,
      [backend.origin],
    );
    await waitFor(() => s.execute('return !!document.querySelector(arguments[0])', [APP]), {
      what: 'the application',
      timeout: 60000,
    });

    // The rail's first check finds 0.2.0; its notice opens the dialog.
    await waitFor(() => click(s, NOTICE), { what: 'the update notice in the rail', timeout: 30000 });
    assert.equal(
      await s.execute('return document.querySelector(arguments[0]).title', [NOTICE]),
      'Доступно обновление DE Zavu 0.2.0',
    );
    await waitFor(() => textOf(s, DIALOG), { what: 'the update dialog' });
    const opened = await textOf(s, DIALOG);
    assert.match(opened, /Доступно обновление/);
    assert.match(opened, /DE Zavu 0\.1\.69 → 0\.2\.0/);
    assert.match(opened, /Что нового\s+Проверка обновления/);

    // A release that fails its signature check: the error, and the button offers a retry.
    assert.ok(await click(s, `${DIALOG} button`, 'Обновить'));
    await waitFor(async () => (await textOf(s, `${DIALOG} [role="alert"]`)) !== null, {
      what: 'the installation error',
      timeout: 60000,
    });
    assert.equal(await textOf(s, `${DIALOG} [role="alert"]`), 'Не удалось установить обновление. Повторите попытку.');
    assert.equal(downloads, 1);
    assert.deepEqual(fs.readdirSync(appDir), ['dezavu'], 'the refused file is not kept');

    // The retry: progress while the download is held half way, then the installation.
    assert.ok(await click(s, `${DIALOG} button`, 'Повторить'));
    const status = await waitFor(
      async () => {
        const text = await textOf(s, `${DIALOG} [role="status"]`);
        return /^Загрузка обновления · \d+%$/.test(text ?? '') ? text : null;
      },
      { what: 'the download progress', timeout: 60000 },
    );
    const percent = Number(/(\d+)%/.exec(status)[1]);
    assert.ok(percent > 0 && percent < 100, status);
    assert.equal(
      await s.execute('return document.querySelector(arguments[0]).getAttribute("aria-valuenow")', [
        `${DIALOG} [role="progressbar"]`,
      ]),
      String(percent),
    );
    assert.equal(await s.execute(`return document.querySelector('${DIALOG} [role="alert"]')`), null);
    assert.equal(
      await s.execute(
        `return [...document.querySelectorAll('${DIALOG} button')].find((b) => b.innerText.trim() === 'Загрузка…').disabled`,
      ),
      true,
    );

    // Watch for the installing status in the page: the app restarts soon after the install answers.
    const installing = s.executeAsync(
      `const done = arguments[0];
       const read = () => document.querySelector('${DIALOG} [role="status"]')?.innerText.trim();
       if (read() === 'Установка обновления…') return done(read());
       new MutationObserver((_m, observer) => {
         if (read() === 'Установка обновления…') { observer.disconnect(); done(read()); }
       }).observe(document.body, { subtree: true, childList: true, characterData: true });`,
    );
    releaseRest();
    assert.equal(await installing, 'Установка обновления…');
    await waitFor(() => fs.existsSync(marker), { what: 'the restart into the new version', timeout: 60000 });
    assert.deepEqual(fs.readFileSync(exe), payload);
    assert.equal(downloads, 2);
  } finally {
    if (app) await closeDriven(app);
    feedServer.close();
    await backend.close();
  }
});
