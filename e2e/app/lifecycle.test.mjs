// Tray, close-to-tray, single instance and exit codes of the real app.
import assert from 'node:assert/strict';
import fs from 'node:fs';
import path from 'node:path';
import { describe, test } from 'node:test';
import {
  appWindows,
  clickTrayItem,
  closeDriven,
  gdbus,
  launchDriven,
  spawnApp,
  startTrayWatcher,
  tempEnv,
  trayMenu,
  viewableWindows,
} from './harness.mjs';
import { waitFor } from './webdriver.mjs';

const visible = async (s) => (await s.invoke('plugin:window|is_visible', {})).ok;

describe('lifecycle', { timeout: 240000 }, () => {
  test('with a tray, closing hides the window; the tray brings it back and "Выход" exits with 0', async () => {
    const { env, home } = tempEnv();
    const watcher = await startTrayWatcher(env);
    const exitFile = path.join(home, 'exit-code');
    const app = await launchDriven(env, { recordExit: exitFile });
    try {
      const s = app.session;
      await waitFor(() => watcher.items().length > 0, { what: 'tray registration' });
      const service = watcher.items()[0];
      assert.deepEqual(
        (await trayMenu(service)).map((i) => i.label),
        ['Показать DE Zavu', 'Скрыть окно', 'Выход'],
      );
      const tooltip = await gdbus(
        '--dest',
        service,
        '--object-path',
        '/StatusNotifierItem',
        '--method',
        'org.freedesktop.DBus.Properties.Get',
        'org.kde.StatusNotifierItem',
        'ToolTip',
      );
      assert.match(tooltip, /'DE Zavu'/);

      assert.deepEqual(await s.invoke('plugin:window|close', {}), { ok: null });
      await waitFor(async () => (await visible(s)) === false, { what: 'hidden to the tray' });
      await clickTrayItem(service, 'Показать DE Zavu');
      await waitFor(() => visible(s), { what: 'shown from the menu' });

      await clickTrayItem(service, 'Скрыть окно');
      await waitFor(async () => (await visible(s)) === false, { what: 'hidden from the menu' });
      // Middle and right clicks leave it hidden; the left click (Activate) shows it.
      for (const method of ['SecondaryActivate', 'ContextMenu']) {
        await gdbus(
          '--dest',
          service,
          '--object-path',
          '/StatusNotifierItem',
          '--method',
          `org.kde.StatusNotifierItem.${method}`,
          '--',
          '10',
          '10',
        );
      }
      assert.equal(await visible(s), false);
      await gdbus(
        '--dest',
        service,
        '--object-path',
        '/StatusNotifierItem',
        '--method',
        'org.kde.StatusNotifierItem.Activate',
        '--',
        '10',
        '10',
      );
      await waitFor(() => visible(s), { what: 'shown by a left click' });

      await clickTrayItem(service, 'Скрыть окно');
      await waitFor(async () => (await visible(s)) === false, { what: 'hidden again' });
      await clickTrayItem(service, 'Выход');
      await waitFor(() => fs.existsSync(exitFile), { what: 'exit' });
      assert.equal(fs.readFileSync(exitFile, 'utf8').trim(), '0');
    } finally {
      await closeDriven(app);
      watcher.stop();
    }
  });

  test('without a tray, closing the window ends the program with 0; window state is kept without visibility', async () => {
    const { env, home } = tempEnv();
    const exitFile = path.join(home, 'exit-code');
    const stateFile = path.join(env.XDG_CONFIG_HOME, 'com.tolvane.dezavu', '.window-state.json');
    fs.mkdirSync(path.dirname(stateFile), { recursive: true });
    fs.writeFileSync(
      stateFile,
      JSON.stringify({
        main: {
          width: 1100,
          height: 700,
          x: 40,
          y: 50,
          maximized: false,
          visible: false,
          decorated: false,
          fullscreen: false,
        },
      }),
    );
    const app = await launchDriven(env, { recordExit: exitFile });
    try {
      assert.deepEqual(await app.session.invoke('plugin:window|inner_size', {}), { ok: { width: 1100, height: 700 } });
      assert.deepEqual(await app.session.invoke('plugin:window|is_visible', {}), { ok: true });
      // The process ends with the close: the call's answer never comes back.
      await app.session.execute(
        `setTimeout(() => window.__DEZAVU_IPC__.invoke('plugin:window|close', {}), 300); return true;`,
      );
      await waitFor(() => fs.existsSync(exitFile), { what: 'exit' });
      assert.equal(fs.readFileSync(exitFile, 'utf8').trim(), '0');
      assert.match(app.driver.log, /DE Zavu tray is not available: /);
      const saved = JSON.parse(fs.readFileSync(stateFile, 'utf8')).main;
      assert.equal(saved.width, 1100);
      assert.equal(saved.height, 700);
      assert.equal(saved.maximized, false);
      assert.equal('visible' in saved, false);
    } finally {
      await closeDriven(app);
    }
  });

  test('a second launch exits and the running instance shows its window', async () => {
    const { env } = tempEnv();
    const watcher = await startTrayWatcher(env);
    const first = spawnApp(env);
    try {
      await waitFor(() => watcher.items().length > 0, { what: 'tray registration' });
      const service = watcher.items()[0];
      await waitFor(async () => (await viewableWindows()).length === 1, { what: 'the main window' });
      await clickTrayItem(service, 'Скрыть окно');
      await waitFor(async () => (await viewableWindows()).length === 0, { what: 'hidden' });

      const second = spawnApp(env, ['--some-argument']);
      const result = await second.exited;
      assert.equal(result.code, 0);
      assert.equal(result.stderr, '');
      await waitFor(async () => (await viewableWindows()).length === 1, { what: 'shown by the second launch' });
      assert.equal((await appWindows()).filter((w) => w.state === 'IsViewable').length, 1);
      assert.equal(first.child.exitCode, null, 'the first instance still runs');

      await clickTrayItem(service, 'Выход');
      assert.equal((await first.exited).code, 0);
    } finally {
      first.child.kill('SIGKILL');
      watcher.stop();
    }
  });
});
