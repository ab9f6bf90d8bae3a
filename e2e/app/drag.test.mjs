// Drag-out in the real app: copy mode puts file URIs on the X clipboard through the page bridge, a file
// the page cannot supply leaves the clipboard as it was, and a real drag under Xvfb (driven by xdotool)
// drops the files on a small GTK window of the test's own.
import assert from 'node:assert/strict';
import { execFile, spawn } from 'node:child_process';
import fs from 'node:fs';
import path from 'node:path';
import { after, before, describe, test } from 'node:test';
import { promisify } from 'node:util';
import { binary, closeDriven, launchDriven, tempEnv, viewableWindows } from './harness.mjs';
import { waitFor } from './webdriver.mjs';

const run = promisify(execFile);

async function clipboard(target) {
  const { stdout } = await run('xclip', ['-o', '-selection', 'clipboard', '-t', target], { timeout: 10000 });
  return stdout;
}

// Subscribes the page to "qz-file-drag" once; the statuses collect in window.__dragEvents.
async function listen(session) {
  const r = await session.executeAsync(`const done = arguments[0];
    const ipc = window.__DEZAVU_IPC__;
    if (!window.__dragEvents) {
      window.__dragEvents = [];
      ipc.listen('qz-file-drag', (e) => window.__dragEvents.push(e.payload));
    }
    ipc.invoke('plugin:event|listen', { event: 'qz-file-drag' }).then(() => done('ok'), (e) => done(String(e)));`);
  assert.equal(r, 'ok');
}

const events = (session, id) =>
  session.execute(`return window.__dragEvents.filter((e) => e.id === ${JSON.stringify(id)})`);

async function finalOf(session, id) {
  return waitFor(
    async () => {
      const list = await events(session, id);
      return list.some((e) => ['completed', 'failed', 'cancelled'].includes(e.state)) && list;
    },
    { what: `the final status of ${id}`, timeout: 60000 },
  );
}

async function geometry(id) {
  const { stdout } = await run('xdotool', ['getwindowgeometry', '--shell', String(Number(id))]);
  return Object.fromEntries(
    stdout
      .trim()
      .split('\n')
      .map((l) => l.split('=').map((v, i) => (i ? Number(v) : v))),
  );
}

const windowCentre = (geo) => ({ x: geo.X + Math.floor(geo.WIDTH / 2), y: geo.Y + Math.floor(geo.HEIGHT / 2) });

// The main window: the largest of our shown windows (GTK keeps small helper windows of a drag around).
async function mainWindowCentre() {
  let best = null;
  for (const w of await viewableWindows()) {
    const geo = await geometry(w.id);
    if (!best || geo.WIDTH * geo.HEIGHT > best.WIDTH * best.HEIGHT) best = geo;
  }
  return windowCentre(best);
}

async function dropTargetWindow() {
  const { stdout } = await run('xdotool', ['search', '--onlyvisible', '--name', '^dezavu-test-drop-target$']);
  return geometry(stdout.trim().split('\n')[0]);
}

describe('drag-out in the driven app', { timeout: 240000 }, () => {
  let app;
  let home;

  before(async () => {
    const t = tempEnv();
    home = t.home;
    app = await launchDriven(t.env);
    await listen(app.session);
  });
  after(async () => {
    if (app) await closeDriven(app);
  });

  test('copy mode puts three file URIs on the clipboard; a file resolved to an error leaves it as it was', async () => {
    const s = app.session;
    const files = ['one.txt', 'two words.txt', 'три.txt'].map((name) => {
      const file = path.join(home, name);
      fs.writeFileSync(file, name);
      return file;
    });
    const items = files.map((file, i) => ({ key: String(i), name: path.basename(file), path: file }));
    assert.deepEqual(await s.invoke('qz_file_drag_begin', { id: 'copy-1', items, copy: true }), { ok: null });
    const statuses = await finalOf(s, 'copy-1');
    assert.deepEqual(
      statuses.map((e) => e.state),
      ['completed'],
    );
    const expected = files.map((f) => `file://${f.split('/').map(encodeURIComponent).join('/')}`);
    const uris = (await clipboard('text/uri-list')).split('\r\n').filter(Boolean);
    assert.deepEqual(uris, expected);
    assert.equal(await clipboard('x-special/gnome-copied-files'), ['copy', ...expected].join('\n'));

    assert.deepEqual(
      await s.invoke('qz_file_drag_begin', {
        id: 'copy-2',
        items: [{ key: '0', name: 'gone.txt' }],
        copy: true,
      }),
      { ok: null },
    );
    await waitFor(async () => (await events(s, 'copy-2')).some((e) => e.state === 'preparing'), {
      what: 'the request for the file',
    });
    assert.deepEqual(
      await s.invoke('qz_file_drag_resolve', { id: 'copy-2', key: '0', source: { error: 'Файл недоступен' } }),
      { ok: null },
    );
    const failed = await finalOf(s, 'copy-2');
    assert.deepEqual(
      failed.map((e) => [e.state, e.error]),
      [
        ['preparing', null],
        ['error', 'Файл недоступен'],
        ['failed', null],
      ],
    );
    assert.deepEqual((await clipboard('text/uri-list')).split('\r\n').filter(Boolean), expected);
  });

  test('a real drag from the main window drops the files on another window', async () => {
    const s = app.session;
    const file = path.join(home, 'dragged.txt');
    fs.writeFileSync(file, 'dragged');
    const target = spawn(path.join(path.dirname(binary), 'dezavu-test-drop-target'), ['1500', '700'], {
      stdio: ['ignore', 'pipe', 'inherit'],
    });
    const lines = [];
    target.stdout.on('data', (d) => lines.push(...String(d).split('\n').filter(Boolean)));
    try {
      await waitFor(() => lines.includes('ready'), { what: 'the drop target' });
      const { x, y } = await mainWindowCentre();
      await run('xdotool', ['mousemove', String(x), String(y), 'mousedown', '1']);
      const begun = await s.invoke('qz_file_drag_begin', {
        id: 'drag-1',
        items: [{ key: '0', name: 'dragged.txt', path: file }],
        preview: { width: 1, height: 1, rgba: [255, 0, 0, 255] },
      });
      assert.deepEqual(begun, { ok: null });
      const drop = await windowCentre(await dropTargetWindow());
      for (let step = 1; step <= 10; step++) {
        const px = x + Math.round(((drop.x - x) * step) / 10);
        const py = y + Math.round(((drop.y - y) * step) / 10);
        await run('xdotool', ['mousemove', String(px), String(py)]);
      }
      await run('xdotool', ['mouseup', '1']);
      const statuses = await finalOf(s, 'drag-1');
      assert.deepEqual(
        statuses.map((e) => e.state),
        ['released', 'completed'],
      );
      await waitFor(() => lines.some((l) => l.startsWith('drop ')), { what: 'the dropped data' });
      const dropped = JSON.parse(lines.find((l) => l.startsWith('drop ')).slice(5));
      assert.equal(dropped, `file://${file}\r\n`);
    } finally {
      target.kill('SIGTERM');
    }
  });

  test('a drag released over our own window, or begun after the button was released, is cancelled', async () => {
    const s = app.session;
    const file = path.join(home, 'kept.txt');
    fs.writeFileSync(file, 'kept');
    const items = [{ key: '0', name: 'kept.txt', path: file }];
    const { x, y } = await mainWindowCentre();
    await run('xdotool', ['mousemove', String(x), String(y), 'mousedown', '1']);
    assert.deepEqual(await s.invoke('qz_file_drag_begin', { id: 'own-1', items }), { ok: null });
    for (let step = 1; step <= 5; step++)
      await run('xdotool', ['mousemove', String(x + step * 10), String(y + step * 5)]);
    await run('xdotool', ['mouseup', '1']);
    assert.deepEqual(
      (await finalOf(s, 'own-1')).map((e) => e.state),
      ['released', 'cancelled'],
    );

    assert.deepEqual(await s.invoke('qz_file_drag_begin', { id: 'own-2', items }), { ok: null });
    assert.deepEqual(
      (await finalOf(s, 'own-2')).map((e) => e.state),
      ['cancelled'],
    );
  });
});
