// bench/upload: the chunked upload of one large file in the real app (the built executable under WebKitWebDriver,
// signed in to the fake backend) against the native road: `sha256sum` of the file, then curl posting the same slices
// one after another to the same backend. Both sides hash the whole file before init, as the upload must.
//
// The app side: the file is picked into a file input of the signed-in page (WebDriver sends its path, as a user's
// pick does), and the page's own upload modules, bundled by the bench (bench/upload-page.mjs), run in that page
// under its script policy: SHA-256, init, slices, complete, timed in the page until the complete answer is back.
// The reference: one timed run of `sha256sum`, then curl for init (its answer carries the upload id) and one curl
// for every slice and complete on one kept-alive connection (`--next`), the slices pre-split into files.
//
// Rounds are interleaved (app and reference alternate, the first side switching every round) after one untimed
// warm-up of each; each figure is min / median / max, and the ratio is reference / app of the medians (goal: the
// app takes at most twice the reference, ratio >= 0.5x). The page's hash pass and a plain read of the file in the
// hash's slices are timed alone too, to show where the app's time goes.
//
// Usage: bench/upload [SIZE_MIB] [ROUNDS]   (defaults 200 and 15)
import { execFile } from 'node:child_process';
import { promisify } from 'node:util';
import { mkdtempSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { createHash, randomBytes } from 'node:crypto';
import { loadavg, tmpdir } from 'node:os';
import { dirname, join } from 'node:path';
import { fileURLToPath } from 'node:url';
import { build } from 'vite';
import { binary, closeDriven, launchDriven, tempEnv } from '../e2e/app/harness.mjs';
import { signIn } from '../e2e/app/page-steps.mjs';
import { controlClient, startFakeBackend } from '../e2e/fake-backend/server.mjs';

const ROOT = join(dirname(fileURLToPath(import.meta.url)), '..');
const SIZE_MIB = Number(process.argv[2] ?? 200);
const ROUNDS = Number(process.argv[3] ?? 15);
const CHUNK = 4 * 1024 * 1024;
const INPUT = '#bench-upload-file';
const ELEMENT = 'element-6066-11e4-a52e-4f735466cecf';
const size = SIZE_MIB * 1024 * 1024;
const run = promisify(execFile);
const mbps = (ms) => size / 1048576 / (ms / 1000);
const elapsedMs = (started) => Number(process.hrtime.bigint() - started) / 1e6;
const load = () =>
  loadavg()
    .map((value) => value.toFixed(2))
    .join(' ');

/** The page side as one classic script, to run in the app's page through WebDriver. */
async function pageScript() {
  const outDir = mkdtempSync(join(tmpdir(), 'dezavu-bench-upload-page-'));
  try {
    await build({
      configFile: false,
      logLevel: 'error',
      define: { 'process.env.NODE_ENV': JSON.stringify('production') },
      build: {
        outDir,
        emptyOutDir: true,
        minify: true,
        lib: {
          entry: join(ROOT, 'bench', 'upload-page.mjs'),
          formats: ['iife'],
          name: 'dezavuBenchUpload',
          fileName: () => 'bench.js',
        },
      },
    });
    return readFileSync(join(outDir, 'bench.js'), 'utf8');
  } finally {
    rmSync(outDir, { recursive: true, force: true });
  }
}

/** Writes the file and its slices; answers their paths and the file's SHA-256. */
function writeFiles(work) {
  const data = randomBytes(size);
  const sha256 = createHash('sha256').update(data).digest('hex');
  const whole = join(work, 'whole.bin');
  writeFileSync(whole, data);
  const slices = [];
  for (let offset = 0; offset < size; offset += CHUNK) {
    const slice = join(work, `slice-${slices.length}`);
    writeFileSync(slice, data.subarray(offset, Math.min(offset + CHUNK, size)));
    slices.push({ offset, path: slice });
  }
  return { whole, slices, sha256 };
}

/** Picks the file into a file input of the page, the way a user's pick fills it. */
async function pickFile(session, path) {
  await session.execute(
    `const input = document.createElement('input');
     input.type = 'file'; input.id = arguments[0].slice(1);
     input.style.cssText = 'position:fixed;left:0;top:0;opacity:0.01';
     document.body.appendChild(input);`,
    [INPUT],
  );
  const found = await session.driver.request('POST', session.path('/element'), { using: 'css selector', value: INPUT });
  await session.driver.request('POST', session.path(`/element/${found[ELEMENT]}/value`), { text: path });
  const picked = await session.execute('return document.querySelector(arguments[0]).files[0]?.size ?? -1', [INPUT]);
  if (picked !== size) throw new Error(`the file input holds ${picked} bytes, not ${size}`);
}

function curlArgs(origin, slices, uploadUuid) {
  const uuid = encodeURIComponent(uploadUuid);
  const args = [];
  for (const { offset, path } of slices) {
    args.push('-sS', '-o', '/dev/null', '--fail', '-H', 'Content-Type: application/octet-stream');
    args.push('--data-binary', `@${path}`);
    args.push(`${origin}/api/files/chunkPut?upload_uuid=${uuid}&offset=${offset}`, '--next');
  }
  args.push('-sS', '--fail', '-H', 'Content-Type: application/json');
  args.push('--data-binary', JSON.stringify({ upload_uuid: uploadUuid }));
  args.push(`${origin}/api/files/chunkComplete`);
  return args;
}

function median(values) {
  const sorted = [...values].sort((a, b) => a - b);
  const middle = sorted.length >> 1;
  return sorted.length % 2 ? sorted[middle] : (sorted[middle - 1] + sorted[middle]) / 2;
}

function line(label, values) {
  const [min, mid, max] = [Math.min(...values), median(values), Math.max(...values)];
  const ms = [min, mid, max].map((value) => value.toFixed(0).padStart(6)).join(' / ');
  console.log(`  ${label.padEnd(50)} ${ms} ms   ${mbps(mid).toFixed(1).padStart(6)} MB/s`);
}

const script = await pageScript();
const backend = await startFakeBackend();
const control = controlClient(backend.origin);
const { env, home } = tempEnv();
const work = mkdtempSync(join(home, 'bench-'));
let app = null;
// Stopped halfway, the bench still closes the app and removes its home (the file and its slices are in it).
for (const signal of ['SIGINT', 'SIGTERM']) {
  process.once(signal, () => void (app ? closeDriven(app) : Promise.resolve()).finally(() => process.exit(130)));
}
try {
  const { whole, slices, sha256 } = writeFiles(work);
  app = await launchDriven(env);
  const { session } = app;
  await signIn(session, backend.origin);
  await session.setTimeouts(600_000);
  await pickFile(session, whole);
  await session.execute(script);
  const policy = await session.execute(
    `return document.querySelector('meta[http-equiv="Content-Security-Policy"]')?.content ?? '(none)'`,
  );

  // Every run uploads the same file anew: the backend forgets the files it holds, so init never deduplicates.
  const forgetFiles = () => control.setState({ storedFiles: [], uploads: {} });

  const engines = new Set();
  const appRun = async (what) => {
    await forgetFiles();
    const answer = await session.executeAsync(
      `const [options, done] = arguments;
       window.benchUpload(options).then(done, (error) => done({ error: String(error && error.stack || error) }));`,
      [{ chunkBytes: CHUNK, what, input: INPUT }],
    );
    if (answer.error) throw new Error(`app ${what}: ${answer.error}`);
    engines.add(answer.engine);
    if (what !== 'read' && answer.sha256 !== sha256) throw new Error(`app ${what}: SHA-256 ${answer.sha256}`);
    if (what !== 'hash' && answer.size !== size) throw new Error(`app ${what}: ${answer.size} bytes`);
    return answer.ms;
  };

  const referenceRun = async () => {
    await forgetFiles();
    const started = process.hrtime.bigint();
    const { stdout } = await run('sha256sum', [whole]);
    const sumMs = elapsedMs(started);
    const digest = stdout.slice(0, 64);
    const init = JSON.parse(
      (
        await run('curl', [
          '-sS',
          '--fail',
          '-H',
          'Content-Type: application/json',
          '--data-binary',
          JSON.stringify({ name: 'whole.bin', size, sha256: digest, mime: '', gid: 0 }),
          `${backend.origin}/api/files/chunkInit`,
        ])
      ).stdout,
    );
    const complete = JSON.parse((await run('curl', curlArgs(backend.origin, slices, init.upload_uuid))).stdout);
    const ms = elapsedMs(started);
    if (digest !== sha256 || complete.success !== true || complete.files?.[0]?.size !== size) {
      throw new Error(`reference upload not completed: ${JSON.stringify(complete).slice(0, 200)}`);
    }
    return { ms, sumMs };
  };

  const loadBefore = load();
  await appRun('upload');
  await referenceRun();
  const figures = { app: [], hash: [], read: [], reference: [], sum: [], curl: [] };
  for (let round = 0; round < ROUNDS; round += 1) {
    const referenceFirst = round % 2 === 0;
    const reference = async () => {
      const { ms, sumMs } = await referenceRun();
      figures.reference.push(ms);
      figures.sum.push(sumMs);
      figures.curl.push(ms - sumMs);
    };
    if (referenceFirst) await reference();
    figures.app.push(await appRun('upload'));
    if (!referenceFirst) await reference();
    figures.hash.push(await appRun('hash'));
    figures.read.push(await appRun('read'));
  }

  console.log(`upload of ${SIZE_MIB} MiB in ${CHUNK / 1048576} MiB slices to the fake backend, ${ROUNDS} rounds`);
  console.log(`  the real app through WebKitWebDriver: ${binary}`);
  console.log(`  page script policy: ${policy}`);
  console.log(`  the page's SHA-256: ${[...engines].join(', ')}`);
  console.log(`  interleaved after one warm-up each; load average before: ${loadBefore}, after: ${load()}`);
  console.log(`  ${''.padEnd(50)}    min / median /    max`);
  line('app: SHA-256 + init + slices + complete', figures.app);
  line('app: its SHA-256 pass alone (sha256OfFile)', figures.hash);
  line('app: reading the file in 4 MiB slices, no hash', figures.read);
  line('reference: sha256sum + curl init, slices, complete', figures.reference);
  line('  of which sha256sum', figures.sum);
  line('  of which curl', figures.curl);
  const ratio = median(figures.reference) / median(figures.app);
  console.log(`  ratio reference/app (medians): ${ratio.toFixed(2)}x (goal >= 0.5x)`);
} finally {
  if (app) await closeDriven(app);
  await backend.close();
  rmSync(work, { recursive: true, force: true });
}
