// Runs the browser end-to-end test files in parallel workers, one Node test process per file with a time limit of
// two minutes, which node applies to each test and to the file as a whole (the longest files take about a minute on
// a loaded machine). Each file gets a temporary folder of its own as TMPDIR, HOME and XDG folders (its browser profiles and
// built pages land there, and it is removed when the file ends, also after a failure); each world in a file starts
// its own fake backend and static server on ports the system picks. A file's output is printed whole when it ends,
// and a closing line counts the tests of every file.
//
//   node e2e/run.mjs [FILE…]        E2E_WORKERS=N sets the number of workers (default: a third of the cores, 2-6)
import { spawn } from 'node:child_process';
import { mkdirSync, mkdtempSync, readdirSync, rmSync, statSync } from 'node:fs';
import { availableParallelism, tmpdir } from 'node:os';
import { basename, dirname, join, resolve } from 'node:path';
import { fileURLToPath } from 'node:url';

const dir = join(dirname(fileURLToPath(import.meta.url)), 'browser');
const files =
  process.argv.length > 2
    ? process.argv.slice(2).map((file) => resolve(file))
    : readdirSync(dir)
        .filter((name) => name.endsWith('.test.mjs'))
        .sort()
        .map((name) => join(dir, name));
const workers = Math.max(
  1,
  Number(process.env.E2E_WORKERS) || Math.min(6, Math.max(2, Math.floor(availableParallelism() / 3))),
);

const FILE_LIMIT_MS = 8 * 60_000;
const running = new Map(); // child -> its temporary folder
const totals = { pass: 0, fail: 0, skipped: 0, todo: 0, cancelled: 0 };
const failedFiles = [];

function isolatedEnv(root) {
  const home = join(root, 'home');
  const env = {
    ...process.env,
    TMPDIR: join(root, 'tmp'),
    HOME: home,
    XDG_CONFIG_HOME: join(home, '.config'),
    XDG_DATA_HOME: join(home, '.local', 'share'),
    XDG_CACHE_HOME: join(home, '.cache'),
    XDG_STATE_HOME: join(home, '.local', 'state'),
  };
  for (const folder of [env.TMPDIR, env.XDG_CONFIG_HOME, env.XDG_DATA_HOME, env.XDG_CACHE_HOME, env.XDG_STATE_HOME])
    mkdirSync(folder, { recursive: true });
  return env;
}

// A browser that was just stopped may still be writing into its profile: retried, and never fatal here.
function removeFolder(root) {
  try {
    rmSync(root, { recursive: true, force: true, maxRetries: 5, retryDelay: 200 });
  } catch (error) {
    console.error(`could not remove ${root}: ${error.message}`);
  }
}

function stopGroup(child, signal) {
  try {
    process.kill(-child.pid, signal);
  } catch {
    child.kill(signal);
  }
}

function runFile(file) {
  const root = mkdtempSync(join(tmpdir(), `dezavu-e2e-${basename(file, '.test.mjs')}-`));
  const started = Date.now();
  return new Promise((done) => {
    const child = spawn(
      process.execPath,
      // A test that timed out leaves its world's servers open: the file ends anyway once its tests are done.
      ['--test', '--test-concurrency=1', '--test-timeout=120000', '--test-force-exit', '--test-reporter=spec', file],
      // Its own process group, so that stopping it also stops the test process it starts.
      { env: isolatedEnv(root), stdio: ['ignore', 'pipe', 'pipe'], detached: true },
    );
    running.set(child, root);
    // A file that never ends is stopped, and what it printed so far is shown with the reason.
    const limit = setTimeout(() => {
      output += `\n(stopped: the file ran longer than ${FILE_LIMIT_MS / 60_000} minutes)\n`;
      stopGroup(child, 'SIGKILL');
    }, FILE_LIMIT_MS);
    let output = '';
    child.stdout.on('data', (chunk) => (output += chunk));
    child.stderr.on('data', (chunk) => (output += chunk));
    child.on('close', (code, signal) => {
      clearTimeout(limit);
      running.delete(child);
      removeFolder(root);
      const counts = {};
      for (const key of Object.keys(totals)) {
        counts[key] = Number(new RegExp(`^ℹ ${key} (\\d+)$`, 'm').exec(output)?.[1] ?? 0);
        totals[key] += counts[key];
      }
      if (code !== 0) {
        failedFiles.push(basename(file));
        // A file that ended before its summary (a crash, a signal) counts as one failed test.
        if (!counts.fail && !counts.cancelled) totals.fail += 1;
      }
      const seconds = ((Date.now() - started) / 1000).toFixed(1);
      const status = code === 0 ? 'passed' : `FAILED (${signal ?? `exit ${code}`})`;
      process.stdout.write(`--- ${basename(file)}: ${status} in ${seconds} s\n${output}\n`);
      done();
    });
  });
}

for (const signal of ['SIGINT', 'SIGTERM']) {
  process.on(signal, () => {
    for (const [child, root] of running) {
      stopGroup(child, 'SIGTERM');
      removeFolder(root);
    }
    process.exit(1);
  });
}

// The biggest files first, so that a long one does not start last.
const queue = [...files].sort((a, b) => statSync(b).size - statSync(a).size);
await Promise.all(
  Array.from({ length: Math.min(workers, queue.length) }, async () => {
    while (queue.length) await runFile(queue.shift());
  }),
);

if (failedFiles.length) console.log(`browser test files that failed: ${failedFiles.join(' ')}`);
console.log(`browser: ${totals.pass} passed, ${totals.fail + totals.cancelled} failed, ${totals.skipped} skipped`);
process.exit(failedFiles.length ? 1 : 0);
