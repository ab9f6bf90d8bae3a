// The real DE Zavu under WebKitWebDriver: boot on an empty data folder, then add, choose and keep server profiles
// against the fake backend. Runs under xvfb-run and a session bus (scripts/test-suites/e2e.sh).
import assert from 'node:assert/strict';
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
