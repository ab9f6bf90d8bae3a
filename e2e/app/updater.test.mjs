// Self-update against a loopback feed signed by a test key: older and tampered releases are refused,
// a newer signed one replaces the executable and the program restarts into it.
import assert from 'node:assert/strict';
import crypto from 'node:crypto';
import fs from 'node:fs';
import http from 'node:http';
import path from 'node:path';
import { test } from 'node:test';
import { binary, closeDriven, launchDriven, tempEnv } from './harness.mjs';
import { makeKey, sign } from './minisign.mjs';
import { waitFor } from './webdriver.mjs';

const sha256 = (file) => crypto.createHash('sha256').update(fs.readFileSync(file)).digest('hex');

test('self-update: older refused, tampered refused, signed newer installed', { timeout: 180000 }, async () => {
  const { env, home } = tempEnv();
  const key = makeKey();
  const marker = path.join(home, 'restarted-into-update');
  // The "new version": a program that leaves a marker when the app restarts into it.
  const payload = Buffer.from(`#!/bin/sh\necho "$@" > '${marker}'\n`);
  let feed = {};
  const server = http.createServer((req, res) => {
    if (req.url === '/latest.json') {
      res.writeHead(200, { 'content-type': 'application/json' });
      res.end(JSON.stringify(feed));
    } else if (req.url === '/dezavu-next') {
      res.writeHead(200, { 'content-type': 'application/octet-stream', 'content-length': payload.length });
      res.end(payload);
    } else {
      res.writeHead(404).end();
    }
  });
  await new Promise((r) => server.listen(0, '127.0.0.1', r));
  const base = `http://127.0.0.1:${server.address().port}`;

  // A private copy of the executable: the update replaces it.
  const appDir = path.join(home, 'app');
  fs.mkdirSync(appDir);
  const exe = path.join(appDir, 'dezavu');
  fs.copyFileSync(binary, exe);
  fs.chmodSync(exe, 0o755);
  const installedHash = sha256(exe);

  const app = await launchDriven(
    { ...env, DEZAVU_TEST_UPDATE_ENDPOINT: `${base}/latest.json`, DEZAVU_TEST_UPDATE_PUBKEY: key.pubkey },
    { binaryPath: exe },
  );
  const s = app.session;
  try {
    feed = {
      version: '0.1.0',
      notes: 'old',
      pub_date: '2020-01-01T00:00:00Z',
      url: `${base}/dezavu-next`,
      signature: sign(key, payload),
    };
    assert.deepEqual(await s.invoke('plugin:updater|check', {}), { ok: null });
    feed = { ...feed, version: '0.1.69' };
    assert.deepEqual(await s.invoke('plugin:updater|check', {}), { ok: null }, 'the running version is not an update');

    feed = {
      version: '0.2.0',
      notes: 'Новое',
      pub_date: '2030-01-01T00:00:00Z',
      platforms: { 'linux-x86_64': { url: `${base}/dezavu-next`, signature: sign(key, Buffer.from('other bytes')) } },
    };
    const tampered = await s.invoke('plugin:updater|check', {});
    assert.equal(tampered.ok.version, '0.2.0');
    assert.equal(tampered.ok.currentVersion, '0.1.69');
    assert.equal(tampered.ok.body, 'Новое');
    const refused = await s.invoke('plugin:updater|download_and_install', { rid: tampered.ok.rid });
    assert.match(refused.error, /signature/);
    assert.equal(sha256(exe), installedHash);
    assert.deepEqual(fs.readdirSync(appDir), ['dezavu'], 'no downloaded file is left behind');

    const otherKey = makeKey();
    feed.platforms['linux-x86_64'].signature = sign(otherKey, payload);
    const foreign = await s.invoke('plugin:updater|check', {});
    assert.match((await s.invoke('plugin:updater|download_and_install', { rid: foreign.ok.rid })).error, /another key/);
    assert.equal(sha256(exe), installedHash);

    feed.platforms['linux-x86_64'].signature = sign(key, payload);
    const good = await s.invoke('plugin:updater|check', {});
    const progress = await s.executeAsync(
      `const [rid, done] = arguments;
      const events = [];
      const ipc = window.__DEZAVU_IPC__;
      ipc.listen('dezavu://updater/test', (e) => events.push(e.payload));
      ipc.invoke('plugin:updater|download_and_install', { rid, onEvent: 'dezavu://updater/test' })
        .then((ok) => done({ ok, events }), (error) => done({ error, events }));`,
      [good.ok.rid],
    );
    assert.equal(progress.ok, null, JSON.stringify(progress));
    assert.deepEqual(progress.events[0], { event: 'Started', data: { contentLength: payload.length } });
    assert.deepEqual(progress.events.at(-1), { event: 'Finished' });
    const chunks = progress.events.filter((e) => e.event === 'Progress').reduce((n, e) => n + e.data.chunkLength, 0);
    assert.equal(chunks, payload.length);
    assert.deepEqual(fs.readFileSync(exe), payload);
    await waitFor(() => fs.existsSync(marker), { what: 'restart into the new version' });
    assert.equal(fs.readFileSync(marker, 'utf8').trim(), '--automation');
  } finally {
    await closeDriven(app);
    server.close();
  }
});

test('self-update: a feed redirected off the accepted transport is refused', { timeout: 120000 }, async () => {
  const { env } = tempEnv();
  const key = makeKey();
  // 127.0.0.2 is loopback too, but not one of the hosts the test feed may use over plain http.
  const elsewhere = http.createServer((req, res) => {
    res.writeHead(200, { 'content-type': 'application/json' });
    res.end(JSON.stringify({ version: '0.9.0', url: 'https://example.invalid/dezavu', signature: 'x' }));
  });
  const server = http.createServer((req, res) => {
    res.writeHead(302, { location: `http://127.0.0.2:${elsewhere.address().port}/latest.json` }).end();
  });
  await new Promise((r) => elsewhere.listen(0, '127.0.0.2', r));
  await new Promise((r) => server.listen(0, '127.0.0.1', r));
  let app;
  try {
    app = await launchDriven({
      ...env,
      DEZAVU_TEST_UPDATE_ENDPOINT: `http://127.0.0.1:${server.address().port}/latest.json`,
      DEZAVU_TEST_UPDATE_PUBKEY: key.pubkey,
    });
    assert.match((await app.session.invoke('plugin:updater|check', {})).error, /only https/);
  } finally {
    if (app) await closeDriven(app);
    server.close();
    elsewhere.close();
  }
});
