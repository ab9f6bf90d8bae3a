// The real DE Zavu under WebKitWebDriver: boot on an empty data folder, then add, choose and keep server profiles
// against the fake backend. Runs under xvfb-run and a session bus (scripts/test-suites/e2e.sh).
import assert from 'node:assert/strict';
import { createServer } from 'node:http';
import { test } from 'node:test';
import { controlClient, startFakeBackend } from '../fake-backend/server.mjs';
import { closeDriven, launchDriven, tempEnv } from '../app/harness.mjs';
import { waitForSelector } from '../app/page-steps.mjs';
import { PROFILE_SCREEN as SCREEN } from '../lib/profiles.mjs';

const APP = '[data-qzchat-target="desktop-app"]';
const FLAG = 'dezavu.desktop.profileManagerRequested.v1';

const text = (session, selector) =>
  session.execute('const el = document.querySelector(arguments[0]); return el ? el.innerText : null;', [selector]);

async function addServer(session, address) {
  await session.execute(
    `const input = document.querySelector('${SCREEN} input[type="text"]');
     Object.getOwnPropertyDescriptor(HTMLInputElement.prototype, 'value').set.call(input, arguments[0]);
     input.dispatchEvent(new Event('input', { bubbles: true }));`,
    [address],
  );
  await session.execute(`document.querySelector('${SCREEN} button[type="submit"]').click();`);
}

/** A port nothing listens on, and an ordinary web site (an HTML page at every address, no CORS answer). */
async function wrongAddresses() {
  const closed = createServer();
  await new Promise((resolve) => closed.listen(0, '127.0.0.2', resolve));
  const port = closed.address().port;
  await new Promise((resolve) => closed.close(resolve));
  const site = createServer((req, res) => {
    res.writeHead(200, { 'Content-Type': 'text/html; charset=utf-8' });
    res.end('<!DOCTYPE html><html><body><h1>Кафе</h1></body></html>');
  });
  await new Promise((resolve) => site.listen(0, '127.0.0.2', resolve));
  return {
    closedPort: `http://127.0.0.2:${port}`,
    webSite: `http://127.0.0.2:${site.address().port}`,
    close: () =>
      new Promise((resolve) => {
        site.closeAllConnections();
        site.close(resolve);
      }),
  };
}

const clickButton = (session, scope, name) =>
  session.execute(
    `const button = [...document.querySelectorAll(arguments[0] + ' button')].find((el) => el.innerText.trim() === arguments[1]);
     if (!button) return false;
     button.click();
     return true;`,
    [scope, name],
  );

async function showProfileScreen(session) {
  await session.execute('localStorage.setItem(arguments[0], "1"); location.reload();', [FLAG]);
  await waitForSelector(session, '.qz-profile-card', 'the profile list');
}

test('an empty data folder boots into the profile screen through the shell bootstrap', async () => {
  const { env } = tempEnv();
  const app = await launchDriven(env);
  try {
    await waitForSelector(app.session, SCREEN, 'the profile screen');
    assert.equal(await text(app.session, `${SCREEN} h2#qz-profiles-list`), 'Профилей пока нет');
    const boot = await app.session.execute('return window.QZ_DESKTOP_BOOTSTRAP || null');
    assert.equal(boot.needsProfile, true);
    assert.notEqual(boot.install.mode, 'browser-preview');
    assert.equal(await text(app.session, '[role="alert"]'), null);
  } finally {
    await closeDriven(app);
  }
});

test('added servers are listed, one is chosen and stays active after a restart', async () => {
  const first = await startFakeBackend();
  const second = await startFakeBackend();
  const { env } = tempEnv();
  try {
    let app = await launchDriven(env);
    try {
      await waitForSelector(app.session, SCREEN, 'the profile screen');
      await addServer(app.session, first.origin);
      await waitForSelector(app.session, APP, 'the application after adding the first server');
      // The page reaches the backend from the web view's own origin (CORS with that origin).
      const calls = await controlClient(first.origin).calls();
      assert.equal(calls[0].path + calls[0].query, '/qz/server?controller=Chat');
      await showProfileScreen(app.session);
      await addServer(app.session, second.origin);
      await waitForSelector(app.session, APP, 'the application after adding the second server');
      assert.equal((await app.session.execute('return window.QZ_CHAT_RUNTIME')).apiBaseUrl, second.origin);

      await showProfileScreen(app.session);
      const rows = await app.session.execute(
        `return [...document.querySelectorAll('.qz-profile-card')].map((row) => ({
           origin: row.querySelector('.qz-profile-card__origin').innerText,
           active: row.classList.contains('qz-profile-card--active') }));`,
      );
      assert.deepEqual(rows, [
        { origin: first.origin, active: false },
        { origin: second.origin, active: true },
      ]);
      await app.session.execute(
        `[...document.querySelectorAll('.qz-profile-card')].find((row) => row.querySelector('.qz-profile-card__origin').innerText === arguments[0]).querySelector('.qz-profile-card__main').click();`,
        [first.origin],
      );
      await waitForSelector(app.session, APP, 'the application after choosing the first server');
    } finally {
      await closeDriven(app);
    }

    app = await launchDriven(env);
    try {
      await waitForSelector(app.session, APP, 'the application after a restart');
      const runtime = await app.session.execute('return window.QZ_CHAT_RUNTIME');
      assert.equal(runtime.apiBaseUrl, first.origin);
      assert.equal(
        (await app.session.execute('return window.QZ_DESKTOP_BOOTSTRAP')).activeProfile.origin,
        first.origin,
      );
    } finally {
      await closeDriven(app);
    }
  } finally {
    await first.close();
    await second.close();
  }
});

test('a link with a pairing code opens the application signed in, and the session survives a restart', async () => {
  const backend = await startFakeBackend();
  const { env } = tempEnv();
  const SESSION = 'PAIRsession000000000001';
  try {
    let app = await launchDriven(env);
    try {
      await waitForSelector(app.session, SCREEN, 'the profile screen');
      await addServer(app.session, `dezavu://connect?host=${encodeURIComponent(backend.origin)}&code=abcd-2345`);
      await waitForSelector(app.session, APP, 'the application after pairing');
      assert.equal((await app.session.execute('return window.QZ_CHAT_RUNTIME')).sessionToken, SESSION);
    } finally {
      await closeDriven(app);
    }
    app = await launchDriven(env);
    try {
      await waitForSelector(app.session, APP, 'the application after a restart');
      assert.equal((await app.session.execute('return window.QZ_CHAT_RUNTIME')).sessionToken, SESSION);
    } finally {
      await closeDriven(app);
    }
  } finally {
    await backend.close();
  }
});

test('a closed port and a web site added as servers: Russian texts, the offers, and removal asked first', async () => {
  const wrong = await wrongAddresses();
  const { env } = tempEnv();
  try {
    const app = await launchDriven(env);
    try {
      const { session } = app;
      await waitForSelector(session, SCREEN, 'the profile screen');
      for (const [address, kind, said] of [
        [wrong.closedPort, 'unreachable', `Сервер по адресу ${wrong.closedPort} не отвечает.`],
        [wrong.webSite, 'notServer', `По адресу ${wrong.webSite} нет сервера DE Zavu.`],
      ]) {
        await addServer(session, address);
        const card = `[data-server-problem="${kind}"]`;
        await waitForSelector(session, card, `the failed check for ${address}`);
        const shown = await text(session, card);
        assert.ok(shown.includes(said), shown);
        assert.ok(shown.includes('Не удалось проверить авторизацию'), shown);
        assert.doesNotMatch(await text(session, 'body'), /Load failed|Failed to fetch|<html|Некорректный JSON/i);
        assert.ok(await clickButton(session, card, 'Изменить адрес'));
        await waitForSelector(session, SCREEN, 'the profile screen to change the address');
        assert.equal(
          await session.execute(`return document.querySelector('${SCREEN} input[type="text"]').value`),
          address,
        );
        assert.ok((await text(session, '.qz-profile-card--active')).includes(said));
        // Not changed this time: the next address becomes a profile of its own.
        assert.ok(await clickButton(session, '.qz-profiles__change-note', 'Отмена'));
      }

      // The web site's profile is the active one: back in the application, remove it, answering the question.
      await session.execute(`document.querySelector('.qz-profile-card--active .qz-profile-card__main').click();`);
      await waitForSelector(session, '[data-server-problem="notServer"]', 'the failed check again');
      assert.ok(await clickButton(session, '[data-server-problem]', 'Удалить профиль'));
      await waitForSelector(session, '[role="alertdialog"]', 'the removal question');
      assert.ok(await clickButton(session, '[role="alertdialog"]', 'Удалить'));
      await waitForSelector(session, SCREEN, 'the profile screen after the removal');
      const origins = await session.execute(
        `return [...document.querySelectorAll('.qz-profile-card__origin')].map((el) => el.innerText);`,
      );
      assert.deepEqual(origins, [wrong.closedPort]);
      assert.notEqual(await text(session, '.qz-titlebar__title'), new URL(wrong.webSite).host);
    } finally {
      await closeDriven(app);
    }
  } finally {
    await wrong.close();
  }
});
