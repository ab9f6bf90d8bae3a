// The frameless window under a real window manager (openbox) without a compositor, driven with real X input
// (xdotool): a double click on the title bar maximises and restores, a press that travels moves the window,
// the window has no frame of its own and its outermost pixels resize it.
import assert from 'node:assert/strict';
import { execFile, spawn } from 'node:child_process';
import { after, before, describe, test } from 'node:test';
import { promisify } from 'node:util';
import { closeDriven, launchDriven, tempEnv, windowManagerRunning } from './harness.mjs';
import { waitFor } from './webdriver.mjs';

const run = promisify(execFile);
const xdotool = async (...args) => (await run('xdotool', args, { timeout: 10000 })).stdout.trim();
const DRAG = '.qz-titlebar__drag';

describe('title bar under a window manager', { timeout: 180000 }, () => {
  let app;
  let openbox;
  let windowId;

  before(async () => {
    const { env } = tempEnv();
    if (!(await windowManagerRunning())) {
      openbox = spawn('openbox', ['--sm-disable'], { env, stdio: 'ignore' });
      await waitFor(windowManagerRunning, { what: 'openbox' });
    }
    app = await launchDriven(env);
    await waitFor(() => app.session.execute('return !!document.querySelector(arguments[0])', [DRAG]), {
      what: 'the title bar',
      timeout: 60000,
    });
    // The page's window, found from the process the driver started.
    windowId = await waitFor(
      async () => (await xdotool('search', '--onlyvisible', '--classname', '^dezavu$').catch(() => '')).split('\n')[0],
      { what: 'the app window' },
    );
  });
  after(async () => {
    if (app) await closeDriven(app);
    openbox?.kill('SIGTERM');
  });

  const maximized = async () => (await app.session.invoke('plugin:window|is_maximized', {})).ok;

  // A point inside the drag region, in the window's coordinates.
  const dragPoint = () =>
    app.session.execute(
      `const r = document.querySelector(arguments[0]).getBoundingClientRect();
      return [Math.round(r.left + r.width / 2), Math.round(r.top + r.height / 2)];`,
      [DRAG],
    );

  const geometry = async () => {
    const shell = await xdotool('getwindowgeometry', '--shell', windowId);
    const value = (name) => Number(new RegExp(`${name}=(-?\\d+)`).exec(shell)[1]);
    return { x: value('X'), y: value('Y'), width: value('WIDTH'), height: value('HEIGHT') };
  };

  test('a double click on the title bar maximises the window, another restores it', async () => {
    assert.equal(await maximized(), false);
    for (const want of [true, false]) {
      const [x, y] = await dragPoint();
      await xdotool('mousemove', '--window', windowId, String(x), String(y));
      await xdotool('click', '--repeat', '2', '--delay', '60', '1');
      await waitFor(async () => (await maximized()) === want, { what: want ? 'maximised' : 'restored' });
    }
  });

  test('pressing on the title bar and moving past the drag threshold moves the window', async () => {
    const [x, y] = await dragPoint();
    await xdotool('mousemove', '--window', windowId, String(x), String(y));
    const start = await geometry();
    await xdotool('mousedown', '1');
    try {
      // Small steps, as a hand moves, until the window follows: the move starts past the drag threshold.
      await waitFor(
        async () => {
          await xdotool('mousemove_relative', '--', '3', '2');
          const now = await geometry();
          return now.x !== start.x || now.y !== start.y;
        },
        { what: 'the window to move' },
      );
    } finally {
      await xdotool('mouseup', '1');
    }
    assert.equal(await maximized(), false);
  });

  test('without a compositor the page is the whole window, and its right edge resizes it', async () => {
    const before = await geometry();
    const inner = (await app.session.invoke('plugin:window|inner_size', {})).ok;
    assert.deepEqual([before.width, before.height], [inner.width, inner.height]);
    await xdotool('mousemove', '--window', windowId, String(before.width - 1), String(before.height >> 1));
    await xdotool('mousedown', '1');
    try {
      await waitFor(
        async () => {
          await xdotool('mousemove_relative', '--', '4', '0');
          return (await geometry()).width > before.width;
        },
        { what: 'the window to grow' },
      );
    } finally {
      await xdotool('mouseup', '1');
    }
  });
});
