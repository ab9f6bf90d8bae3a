// The real app under WebKitWebDriver: page from the embedded assets, the command bridge, facility grants,
// window operations, downloads and the WebSocket facility.
import assert from 'node:assert/strict';
import fs from 'node:fs';
import http from 'node:http';
import path from 'node:path';
import { after, before, describe, test } from 'node:test';
import { WebSocketServer } from 'ws';
import { ORIGIN, closeDriven, launchDriven, tempEnv, windowManagerRunning } from './harness.mjs';
import { waitFor } from './webdriver.mjs';

describe('driven app', { timeout: 180000 }, () => {
  let app;
  let home;

  before(async () => {
    const t = tempEnv();
    home = t.home;
    app = await launchDriven(t.env);
  });
  after(async () => {
    if (app) await closeDriven(app);
  });

  test('serves index-desktop.html and its assets from the embedded table under our origin', async () => {
    const s = app.session;
    assert.equal(await s.url(), `${ORIGIN}/index-desktop.html`);
    const result = await s.executeAsync(`const done = arguments[0];
      (async () => {
        const scripts = [...document.querySelectorAll('script[src]')].map((e) => e.src);
        const first = scripts.length ? await fetch(scripts[0]) : null;
        const missing = await fetch('/no-such-asset.js');
        done({ origin: location.origin, scripts, firstStatus: first && first.status,
               firstType: first && first.headers.get('content-type'), missing: missing.status,
               label: window.__DEZAVU_IPC__.windowLabel });
      })().catch((e) => done({ error: String(e) }));`);
    assert.equal(result.origin, ORIGIN);
    assert.ok(result.scripts.length > 0 && result.scripts.every((src) => src.startsWith(`${ORIGIN}/`)));
    assert.equal(result.firstStatus, 200);
    assert.match(result.firstType, /javascript/);
    assert.equal(result.missing, 404);
    assert.equal(result.label, 'main');
  });

  test('a command answers its value; unknown and malformed calls reject with a text', async () => {
    const s = app.session;
    assert.deepEqual(await s.invoke('qz_file_drag_available', {}), { ok: true });
    // The page's bridge answers a name the shell lacks itself; calls it cannot judge go to the shell, which
    // answers the same text.
    const unknown = await s.invoke('qz_server_local_api_endpoint', {});
    assert.equal(unknown.type, 'string');
    assert.equal(unknown.error, 'command qz_server_local_api_endpoint not found');
    const nested = await s.invoke('qz_server_local_api_endpoint', { a: { b: 1 } });
    assert.equal(nested.error, 'command qz_server_local_api_endpoint not found');
    const raw = await s.invoke('qz_server_local_api_endpoint', { __bytes: [1, 2] });
    assert.equal(raw.error, 'command qz_server_local_api_endpoint not found');
    const wrongType = await s.invoke('qz_profile_set_active', { profileId: 5 });
    assert.equal(wrongType.type, 'string');
    assert.match(wrongType.error, /profileId/);
    const caseDiffers = await s.invoke('QZ_FILE_DRAG_AVAILABLE', {});
    assert.match(caseDiffers.error, /not found/);
    const notAnObject = await s.invoke('qz_profile_set_active', 'profile');
    assert.equal(notAnObject.type, 'string');
    const notJson = await s.executeAsync(`const done = arguments[0];
      window.__DEZAVU_IPC__.invoke('qz_profile_set_active', { profileId: 1n }).then(
        (ok) => done({ ok }), (error) => done({ error, type: typeof error }));`);
    assert.equal(notJson.type, 'string');
    assert.match(notJson.error, /not JSON/);
    assert.deepEqual(await s.invoke('qz_file_drag_available', {}), { ok: true }, 'the bridge still answers');
  });

  test('the raw form carries the body and the page headers to the command', async () => {
    const s = app.session;
    const begin = await s.invoke('qz_stage_file_begin', { fileName: 'raw.bin' });
    assert.equal(typeof begin.ok, 'string', JSON.stringify(begin));
    const bytes = [0, 1, 2, 250, 255, 10, 13];
    const appended = await s.invoke('qz_stage_file_append_raw', { __bytes: bytes }, { 'qz-stage-id': begin.ok });
    assert.ok(!('error' in appended), JSON.stringify(appended));
    const staged = await s.invoke('qz_stage_file_path', { id: begin.ok });
    assert.deepEqual([...fs.readFileSync(staged.ok)], bytes);

    // A large slice goes through the same way.
    const big = await s.executeAsync(`const done = arguments[0];
      const ipc = window.__DEZAVU_IPC__;
      (async () => {
        const id = await ipc.invoke('qz_stage_file_begin', { fileName: 'big.bin' });
        const slice = new Uint8Array(3 * 1024 * 1024).map((_, i) => i % 251);
        await ipc.invoke('qz_stage_file_append_raw', slice, { 'qz-stage-id': id });
        done(await ipc.invoke('qz_stage_file_path', { id }));
      })().catch((e) => done('error: ' + e));`);
    const content = fs.readFileSync(big);
    assert.equal(content.length, 3 * 1024 * 1024);
    assert.equal(content[1000], 1000 % 251);
  });

  test('commands run one at a time in the order the page sent them', async () => {
    const s = app.session;
    const order = await s.executeAsync(`const done = arguments[0];
      const ipc = window.__DEZAVU_IPC__;
      (async () => {
        const id = await ipc.invoke('qz_stage_file_begin', { fileName: 'order.bin' });
        const calls = [];
        for (let i = 0; i < 20; i++)
          calls.push(ipc.invoke('qz_stage_file_append_raw', new Uint8Array([i]), { 'qz-stage-id': id }));
        await Promise.all(calls);
        done(await ipc.invoke('qz_stage_file_path', { id }));
      })().catch((e) => done('error: ' + e));`);
    assert.deepEqual([...fs.readFileSync(order)], [...Array(20).keys()]);
  });

  test('facility operations outside the grants or without the page token are refused', async () => {
    const s = app.session;
    for (const op of ['plugin:window|set_size', 'plugin:window|hide', 'plugin:window|maximize', 'plugin:shell|open']) {
      const r = await s.invoke(op, {});
      assert.match(r.error, /not allowed/, op);
    }
    const forged = await s.executeAsync(`const done = arguments[0];
      fetch('/__dezavu_ipc', { method: 'POST', headers: { 'x-dezavu-ipc-name': 'qz_file_drag_available' }, body: '{}' })
        .then(async (r) => done({ status: r.status, text: await r.text() }), (e) => done({ error: String(e) }));`);
    assert.equal(forged.status, 422);
    assert.match(forged.text, /not allowed/);
    // Arguments of the wrong shape are rejected with a text, and the host keeps answering.
    for (const [op, args] of [
      ['plugin:websocket|send', { id: 1, message: { type: 5 } }],
      ['plugin:window|set_title', { value: 7 }],
      ['plugin:event|listen', { event: 'bad name with spaces' }],
      ['plugin:updater|download_and_install', { rid: 'x' }],
    ]) {
      const r = await s.invoke(op, args);
      assert.equal(typeof r.error, 'string', op);
    }
  });

  test('window operations and the resize event', async () => {
    const s = app.session;
    assert.deepEqual(await s.invoke('plugin:window|is_maximized', {}), { ok: false });
    await s.invoke('plugin:window|set_title', { value: 'Проверка' });
    assert.deepEqual(await s.invoke('plugin:window|title', {}), { ok: 'Проверка' });
    const size = await s.invoke('plugin:window|inner_size', {});
    assert.deepEqual(size.ok, { width: 1440, height: 900 });
    for (const op of ['minimize', 'unminimize', 'show', 'set_focus']) {
      assert.deepEqual(await s.invoke(`plugin:window|${op}`, {}), { ok: null }, op);
    }
    assert.deepEqual(await s.invoke('plugin:window|is_visible', {}), { ok: true });
    // Maximising is the window manager's job: checked only where one runs.
    if (!(await windowManagerRunning())) return;
    await s.execute(
      `window.__resized = []; window.__DEZAVU_IPC__.listen('dezavu://resize', (e) => window.__resized.push(e.payload));`,
    );
    await s.invoke('plugin:window|toggle_maximize', {});
    await waitFor(async () => (await s.invoke('plugin:window|is_maximized', {})).ok === true, { what: 'maximised' });
    await waitFor(() => s.execute('return window.__resized.length > 0'), { what: 'resize event' });
    await s.invoke('plugin:window|internal_toggle_maximize', {});
    await waitFor(async () => (await s.invoke('plugin:window|is_maximized', {})).ok === false, { what: 'restored' });
  });

  test('microphone capture works in our page', async () => {
    // WebDriver sessions let every capture request through on their own, so only the grant is visible here;
    // what the hook refuses (camera, other origins) cannot be observed under automation.
    const s = app.session;
    const microphone = await s.executeAsync(`const done = arguments[0];
      navigator.mediaDevices.getUserMedia({ audio: true }).then(
        (stream) => { stream.getTracks().forEach((t) => t.stop()); done('granted'); }, (e) => done(e.name));`);
    assert.equal(microphone, 'granted');
  });

  test('notifications: permission granted, notify answers', async () => {
    const s = app.session;
    assert.deepEqual(await s.invoke('plugin:notification|is_permission_granted', {}), { ok: true });
    assert.deepEqual(await s.invoke('plugin:notification|request_permission', {}), { ok: 'granted' });
    assert.deepEqual(
      await s.invoke('plugin:notification|notify', { options: { title: 'DE Zavu', body: 'Новое сообщение' } }),
      { ok: null },
    );
    assert.match((await s.invoke('plugin:notification|notify', { options: {} })).error, /title/);
  });

  test('a download reports started and finished with sorted keys', async () => {
    const server = http.createServer((req, res) => {
      res.writeHead(200, { 'content-type': 'text/plain' });
      res.end('downloaded by the test');
    });
    await new Promise((r) => server.listen(0, '127.0.0.1', r));
    const url = `http://127.0.0.1:${server.address().port}/file?token=1`;
    try {
      const events = await app.session.executeAsync(
        `const [url, done] = arguments;
        const events = [];
        const ipc = window.__DEZAVU_IPC__;
        ipc.listen('qz-chat-download', (e) => {
          events.push(JSON.stringify(e.payload));
          if (events.length === 2) done(events);
        });
        setTimeout(() => ipc.invoke('plugin:download|start', { url, name: 'dezavu-test.txt' })
          .catch((error) => done(['error', error])), 300);`,
        [url],
      );
      const [started, finished] = events.map((e) => JSON.parse(e));
      assert.equal(events[0], JSON.stringify({ phase: 'started', url }));
      assert.deepEqual(Object.keys(finished), ['path', 'phase', 'success', 'url']);
      assert.equal(finished.phase, 'finished');
      assert.equal(finished.success, true);
      assert.equal(finished.url, started.url);
      assert.equal(finished.path, path.join(home, 'Downloads', 'dezavu-test.txt'));
      assert.equal(fs.readFileSync(finished.path, 'utf8'), 'downloaded by the test');
    } finally {
      server.close();
    }
  });

  test('WebSocket facility: custom headers, frames both ways, close', async () => {
    const received = [];
    const server = new WebSocketServer({
      host: '127.0.0.1',
      port: 0,
      verifyClient: (info) => info.req.headers['x-qz-session'] === 'session-42',
    });
    server.on('connection', (socket) => {
      socket.send('hello from the server');
      socket.on('message', (data) => {
        received.push(String(data));
        socket.send(`echo:${data}`);
      });
    });
    await new Promise((r) => server.once('listening', r));
    const url = `ws://127.0.0.1:${server.address().port}/ws`;
    try {
      const s = app.session;
      const refused = await s.invoke('plugin:websocket|connect', { url, headers: [], event: 'dezavu://ws/refused' });
      assert.equal(typeof refused.error, 'string');
      const smuggled = await s.invoke('plugin:websocket|connect', {
        url,
        headers: [['X-QZ-Session', 'x\r\nX-QZ-Session: session-42']],
        event: 'dezavu://ws/refused',
      });
      assert.match(smuggled.error, /invalid header/);

      await s.execute(
        `window.__frames = []; window.__DEZAVU_IPC__.listen('dezavu://ws/t1', (e) => window.__frames.push(e.payload));`,
      );
      const connected = await s.invoke('plugin:websocket|connect', {
        url,
        headers: [['X-QZ-Session', 'session-42']],
        event: 'dezavu://ws/t1',
      });
      assert.equal(typeof connected.ok, 'number', JSON.stringify(connected));
      await waitFor(() => s.execute('return window.__frames.length >= 1'), { what: 'first frame' });
      assert.deepEqual((await s.execute('return window.__frames'))[0], { type: 'Text', data: 'hello from the server' });

      assert.deepEqual(
        await s.invoke('plugin:websocket|send', { id: connected.ok, message: { type: 'Text', data: 'ping' } }),
        { ok: null },
      );
      await waitFor(() => s.execute('return window.__frames.length >= 2'), { what: 'echo' });
      assert.deepEqual(received, ['ping']);
      assert.deepEqual((await s.execute('return window.__frames'))[1], { type: 'Text', data: 'echo:ping' });

      const reserved = await s.invoke('plugin:websocket|send', {
        id: connected.ok,
        message: { type: 'Close', data: { code: 1006, reason: '' } },
      });
      assert.match(reserved.error, /close code/);
      await s.invoke('plugin:websocket|send', {
        id: connected.ok,
        message: { type: 'Close', data: { code: 1000, reason: '' } },
      });
      await waitFor(() => s.execute('return window.__frames.some((f) => f.type === "Close")'), { what: 'close frame' });
      const afterClose = await s.invoke('plugin:websocket|send', {
        id: connected.ok,
        message: { type: 'Text', data: 'late' },
      });
      assert.equal(typeof afterClose.error, 'string');
    } finally {
      server.close();
    }
  });

  test('a WebSocket connection that completes after its page was replaced is closed', async () => {
    let opened = 0;
    let closed = 0;
    let release = null;
    const server = new WebSocketServer({
      host: '127.0.0.1',
      port: 0,
      // Hold the handshake until the page has reloaded.
      verifyClient: (_info, done) => (release = () => done(true)),
    });
    server.on('connection', (socket) => {
      opened += 1;
      socket.on('close', () => (closed += 1));
    });
    await new Promise((r) => server.once('listening', r));
    const s = app.session;
    try {
      await s.execute(`window.__replacedPage = true;
        window.__DEZAVU_IPC__.invoke('plugin:websocket|connect',
        { url: 'ws://127.0.0.1:${server.address().port}/ws', headers: [], event: 'dezavu://ws/gone' }).catch(() => {});
        return true;`);
      await waitFor(() => release !== null, { what: 'the handshake to reach the server', timeout: 30000 });
      await s.execute('setTimeout(() => location.reload(), 0); return true;');
      await waitFor(
        () =>
          s.execute('return !window.__replacedPage && !!window.__DEZAVU_IPC__ && document.readyState === "complete"'),
        { what: 'the reloaded page', timeout: 30000 },
      );
      release();
      await waitFor(() => opened === 1, { what: 'the handshake', timeout: 30000 });
      await waitFor(() => closed === 1, { what: 'the orphaned connection closed', timeout: 30000 });
    } finally {
      server.close();
      await waitFor(() => s.execute('return !!window.__DEZAVU_IPC__ && document.readyState === "complete"'), {
        what: 'our page again',
      });
    }
  });

  // The main frame never leaves our origin, so the other origin's page runs in a frame of ours.
  test('a page of another origin gets no bridge', async () => {
    const server = http.createServer((req, res) => {
      res.writeHead(200, { 'content-type': 'text/html' });
      res.end('<!doctype html><title>elsewhere</title><p>elsewhere</p>');
    });
    await new Promise((r) => server.listen(0, '127.0.0.1', r));
    const s = app.session;
    try {
      await s.executeAsync(`const done = arguments[0];
        const f = document.createElement('iframe');
        f.id = 'dezavu-elsewhere';
        f.onload = () => done(true);
        f.src = 'http://127.0.0.1:${server.address().port}/';
        document.body.appendChild(f);`);
      await s.driver.request('POST', s.path('/frame'), { id: 0 });
      assert.equal(await s.execute('return location.origin'), `http://127.0.0.1:${server.address().port}`);
      const probe = await s.executeAsync(`const done = arguments[0];
        fetch('${ORIGIN}/__dezavu_ipc', { method: 'POST', headers: { 'x-dezavu-ipc-name': 'qz_file_drag_available' }, body: '{}' })
          .then(async (r) => done({ bridge: typeof window.__DEZAVU_IPC__, status: r.status, text: await r.text() }),
                (e) => done({ bridge: typeof window.__DEZAVU_IPC__, failed: String(e) }));`);
      assert.equal(probe.bridge, 'undefined');
      assert.ok(probe.failed || probe.status !== 200, JSON.stringify(probe));
    } finally {
      server.close();
      await s.driver.request('POST', s.path('/frame/parent'), {});
      await s.execute("document.getElementById('dezavu-elsewhere')?.remove(); return true;");
    }
    assert.deepEqual(await s.invoke('qz_file_drag_available', {}), { ok: true });
  });
});
