// Shared helpers of the whole-app tests: temporary homes, launching the real executable (directly or
// through WebKitWebDriver), the test tray watcher, X window state and D-Bus calls.
import { execFile, spawn } from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { promisify } from 'node:util';
import { Driver, waitFor } from './webdriver.mjs';

const run = promisify(execFile);
export const repoRoot = path.resolve(import.meta.dirname, '../..');
export const binary =
  process.env.DEZAVU_BIN || path.join(repoRoot, process.env.BUILD_DIR || 'build', 'native', 'dezavu');
export const trayWatcherBinary = path.join(path.dirname(binary), 'dezavu-test-tray-watcher');
export const notificationServerBinary = path.join(path.dirname(binary), 'dezavu-test-notification-server');
export const ORIGIN = 'dezavu://dezavu.localhost';

// Every private home goes when the test file's process ends, also after a failure.
const homes = [];
process.on('exit', () => {
  for (const home of homes) {
    try {
      fs.rmSync(home, { recursive: true, force: true, maxRetries: 3 });
    } catch {
      // a helper of the app still writing into it: left for the system's clean-up of /tmp
    }
  }
});

// A private home: the user's data is never touched.
export function tempEnv(extra = {}) {
  const home = fs.mkdtempSync(path.join(os.tmpdir(), 'dezavu-app-test-'));
  homes.push(home);
  const dirs = {
    HOME: home,
    XDG_CONFIG_HOME: path.join(home, 'config'),
    XDG_DATA_HOME: path.join(home, 'data'),
    XDG_CACHE_HOME: path.join(home, 'cache'),
    XDG_DOWNLOAD_DIR: path.join(home, 'Downloads'),
    DEZAVU_HOME: path.join(home, 'dezavu-home'),
    TMPDIR: path.join(home, 'tmp'),
  };
  for (const dir of Object.values(dirs)) fs.mkdirSync(dir, { recursive: true });
  const env = { ...process.env, ...dirs, ...extra };
  delete env.DEZAVU_CFG;
  return { home, env };
}

// Installs a stub as the desktop's default handler of the schemes (x-scheme-handler/<scheme>) and of the files of
// the MIME types in the test's own XDG folders; it records each address it is asked to open. Answers a function that
// reads the recorded addresses.
export function installStubOpener(env, home, schemes = ['http', 'https'], fileTypes = []) {
  const log = path.join(home, 'opened.log');
  const script = path.join(home, 'opener.sh');
  fs.writeFileSync(script, `#!/bin/sh\nprintf '%s\\n' "$1" >> '${log}'\n`, { mode: 0o755 });
  const apps = path.join(env.XDG_DATA_HOME, 'applications');
  fs.mkdirSync(apps, { recursive: true });
  const types = [...schemes.map((scheme) => `x-scheme-handler/${scheme}`), ...fileTypes];
  fs.writeFileSync(
    path.join(apps, 'dezavu-test-opener.desktop'),
    `[Desktop Entry]\nType=Application\nName=Test opener\nExec=${script} %u\nMimeType=${types.join(';')};\n`,
  );
  fs.writeFileSync(
    path.join(env.XDG_CONFIG_HOME, 'mimeapps.list'),
    `[Default Applications]\n${types.map((type) => `${type}=dezavu-test-opener.desktop\n`).join('')}`,
  );
  return () => (fs.existsSync(log) ? fs.readFileSync(log, 'utf8') : '');
}

// Starts the app through WebKitWebDriver. `recordExit` runs it through a wrapper that writes its exit code.
export async function launchDriven(env, { binaryPath = binary, recordExit } = {}) {
  const driver = await Driver.start(
    recordExit ? { ...env, DEZAVU_REAL_BIN: binaryPath, DEZAVU_EXIT_FILE: recordExit } : env,
  );
  try {
    const session = await driver.newSession(recordExit ? path.join(import.meta.dirname, 'record-exit.sh') : binaryPath);
    await session.setTimeouts(30000);
    await waitFor(() => session.execute('return document.readyState === "complete" && !!window.__DEZAVU_IPC__'), {
      what: 'the page and its bridge',
      timeout: 60000,
    });
    return { driver, session };
  } catch (error) {
    driver.stop();
    throw new Error(`${error.message}\n${driver.log}`);
  }
}

// Processes below `pid`, from /proc: the app the driver started and the app's own helpers.
function descendants(pid) {
  const children = new Map();
  for (const entry of fs.readdirSync('/proc')) {
    if (!/^\d+$/.test(entry)) continue;
    try {
      const stat = fs.readFileSync(`/proc/${entry}/stat`, 'utf8');
      const ppid = Number(stat.slice(stat.lastIndexOf(')') + 2).split(' ')[1]);
      if (!children.has(ppid)) children.set(ppid, []);
      children.get(ppid).push(Number(entry));
    } catch {
      // gone meanwhile
    }
  }
  const found = [];
  for (const queue = [pid]; queue.length;) {
    for (const child of children.get(queue.shift()) ?? []) {
      found.push(child);
      queue.push(child);
    }
  }
  return found;
}

function running(pid) {
  try {
    const stat = fs.readFileSync(`/proc/${pid}/stat`, 'utf8');
    return stat.slice(stat.lastIndexOf(')') + 2, stat.lastIndexOf(')') + 3) !== 'Z';
  } catch {
    return false;
  }
}

// Ends the session and waits for the app to be gone before the driver goes: a driver stopped while the
// app still closes can leave the app running, with its window, tray icon and bus name, into the next test.
export async function closeDriven({ driver, session }) {
  const started = descendants(driver.process.pid);
  await session.close();
  try {
    await waitFor(() => started.every((pid) => !running(pid)), { what: 'the app to exit', timeout: 20000 });
  } catch {
    for (const pid of started.filter(running)) {
      try {
        process.kill(pid, 'SIGKILL');
      } catch {
        // already gone
      }
    }
  }
  driver.stop();
}

// Starts the executable itself (single instance, tray): answers the child and a promise of its exit.
export function spawnApp(env, args = []) {
  const child = spawn(binary, args, { env, stdio: ['ignore', 'pipe', 'pipe'] });
  const out = { stdout: '', stderr: '' };
  child.stdout.on('data', (d) => (out.stdout += d));
  child.stderr.on('data', (d) => (out.stderr += d));
  const exited = new Promise((resolve) => child.on('exit', (code, signal) => resolve({ code, signal, ...out })));
  return { child, out, exited };
}

export async function startTrayWatcher(env) {
  const child = spawn(trayWatcherBinary, [], { env, stdio: ['ignore', 'pipe', 'inherit'] });
  const lines = [];
  child.stdout.on('data', (d) => lines.push(...String(d).split('\n').filter(Boolean)));
  await waitFor(() => lines.includes('ready'), { what: 'the tray watcher' });
  return {
    child,
    items: () => lines.filter((l) => l !== 'ready'),
    stop: () => child.kill('SIGTERM'),
  };
}

// The test notification server on the session bus: answers the calls it took ({event: 'notify', id, app, summary,
// body, actions} or {event: 'close', id}, in order) and clicks a notification's action as a user would.
export async function startNotificationServer(env) {
  const child = spawn(notificationServerBinary, [], { env, stdio: ['pipe', 'pipe', 'inherit'] });
  let ready = false;
  const calls = [];
  let rest = '';
  child.stdout.on('data', (d) => {
    const lines = (rest + String(d)).split('\n');
    rest = lines.pop();
    for (const line of lines.filter(Boolean)) {
      if (line === 'ready') ready = true;
      else calls.push(JSON.parse(line));
    }
  });
  await waitFor(() => ready, { what: 'the notification server' });
  return {
    child,
    calls: () => [...calls],
    notified: () => calls.filter((c) => c.event === 'notify'),
    invoke: (id, action = 'default') => child.stdin.write(`invoke ${id} ${action}\n`),
    stop: () => child.kill('SIGTERM'),
  };
}

export async function gdbus(...args) {
  const { stdout } = await run('gdbus', ['call', '--session', ...args], { timeout: 10000 });
  return stdout;
}

// Menu items of a tray icon, in order: [{id, label}].
export async function trayMenu(service) {
  const layout = await gdbus(
    '--dest',
    service,
    '--object-path',
    '/MenuBar',
    '--method',
    'com.canonical.dbusmenu.GetLayout',
    '--',
    '0',
    '-1',
    '[]',
  );
  return [...layout.matchAll(/<\((\d+), \{[^}]*'label': <'([^']*)'>/g)].map((m) => ({ id: Number(m[1]), label: m[2] }));
}

export async function clickTrayItem(service, label) {
  const item = (await trayMenu(service)).find((i) => i.label === label);
  if (!item) throw new Error(`no tray item ${label}`);
  await gdbus(
    '--dest',
    service,
    '--object-path',
    '/MenuBar',
    '--method',
    'com.canonical.dbusmenu.Event',
    '--',
    String(item.id),
    'clicked',
    '<0>',
    '0',
  );
}

// Top-level X windows of our program with their map state.
export async function appWindows() {
  const { stdout } = await run('xwininfo', ['-root', '-children'], { timeout: 10000 });
  const ids = [...stdout.matchAll(/^\s+(0x[0-9a-f]+) .*\("dezavu" "Dezavu"\)/gim)].map((m) => m[1]);
  const windows = [];
  for (const id of ids) {
    const info = await run('xwininfo', ['-id', id], { timeout: 10000 }).then(
      (r) => r.stdout,
      () => '',
    );
    const state = /Map State: (\w+)/.exec(info)?.[1];
    if (state) windows.push({ id, state });
  }
  return windows;
}

export async function viewableWindows() {
  return (await appWindows()).filter((w) => w.state === 'IsViewable');
}

export async function windowManagerRunning() {
  const { stdout } = await run('xprop', ['-root', '_NET_SUPPORTING_WM_CHECK'], { timeout: 10000 }).catch(() => ({
    stdout: '',
  }));
  return /window id/.test(stdout);
}
