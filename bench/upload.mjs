// bench/upload: the page's chunked upload road for one large file in Chromium (SHA-256 in the page, then init,
// slices and complete, timed until the complete answer is back) against curl posting the same slices to the same
// fake backend. Runs are interleaved (page and curl alternate, the first side switching every round) after one
// untimed warm-up of each; every figure is printed as min / median / max, and the ratios are ratios of medians.
//
// The reference: curl in two processes, one for init (its answer carries the upload id the slices need) and one
// for every slice and complete on one kept-alive connection (`--next`), the slices pre-split into files. The page
// keeps its connection alive too. curl gets the file's SHA-256 for free; `sha256sum` of the same file is timed
// apart, and sha256sum + curl is printed as the native road that has to hash first as the page does.
// The page's SHA-256 pass is also timed alone (sha256OfFile of the same file) to show where its time goes.
//
// Usage: bench/upload [SIZE_MIB] [ROUNDS]   (defaults 200 and 5)
/* global window */
import { execFile } from 'node:child_process';
import { promisify } from 'node:util';
import { mkdtempSync, rmSync, writeFileSync } from 'node:fs';
import { createHash, randomBytes } from 'node:crypto';
import { loadavg, tmpdir } from 'node:os';
import { dirname, join } from 'node:path';
import { fileURLToPath } from 'node:url';
import { build } from 'vite';
import { openBrowser } from '../e2e/lib/browser.mjs';
import { startStaticServer } from '../e2e/lib/static-server.mjs';
import { startFakeBackend } from '../e2e/fake-backend/server.mjs';

const ROOT = join(dirname(fileURLToPath(import.meta.url)), '..');
const SIZE_MIB = Number(process.argv[2] ?? 200);
const ROUNDS = Number(process.argv[3] ?? 5);
const CHUNK = 4 * 1024 * 1024;
const size = SIZE_MIB * 1024 * 1024;
const work = mkdtempSync(join(tmpdir(), 'dezavu-bench-upload-'));
const run = promisify(execFile);
const mbps = (ms) => size / 1048576 / (ms / 1000);
const elapsedMs = (started) => Number(process.hrtime.bigint() - started) / 1e6;
const load = () =>
  loadavg()
    .map((value) => value.toFixed(2))
    .join(' ');

const backend = await startFakeBackend();
const reset = () => fetch(`${backend.origin}/__control/reset`, { method: 'POST' });
let site = null;
let browser = null;
try {
  await build({
    configFile: false,
    logLevel: 'error',
    // A library build leaves this to the host; the page build sets it the same way.
    define: { 'process.env.NODE_ENV': JSON.stringify('production') },
    build: {
      outDir: join(work, 'page'),
      emptyOutDir: true,
      minify: true,
      lib: { entry: join(ROOT, 'bench', 'upload-page.mjs'), formats: ['es'], fileName: () => 'bench.js' },
    },
  });
  writeFileSync(
    join(work, 'page', 'index-desktop.html'),
    '<!doctype html><link rel="icon" href="data:,"><input type="file"><script type="module" src="bench.js"></script>',
  );
  site = await startStaticServer(join(work, 'page'));
  browser = await openBrowser();
  const page = await browser.context.newPage();
  page.on('console', (message) => {
    if (message.type() === 'warning' || message.type() === 'error') console.log(`page: ${message.text()}`);
  });
  await page.goto(site.url);
  await page.waitForFunction(() => typeof window.benchUpload === 'function');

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
  await page.setInputFiles('input[type=file]', whole);

  const pageRun = async (what) => {
    await reset();
    const answer = await page.evaluate((options) => window.benchUpload(options), {
      origin: backend.origin,
      session: 'PAIRsession000000000001',
      chunkBytes: CHUNK,
      what,
    });
    if (answer.sha256 !== sha256) throw new Error(`page ${what}: SHA-256 ${answer.sha256}, not ${sha256}`);
    if (what === 'upload' && answer.size !== size) throw new Error(`page upload stored ${answer.size} bytes`);
    return answer.ms;
  };

  const curlRun = async () => {
    await reset();
    // A fresh upload each time: the backend was reset, so init never answers a duplicate.
    const started = process.hrtime.bigint();
    const init = JSON.parse(
      (
        await run('curl', [
          '-sS',
          '--fail',
          '-H',
          'Content-Type: application/json',
          '--data-binary',
          JSON.stringify({ name: 'whole.bin', size, sha256, mime: '', gid: 0 }),
          `${backend.origin}/api/files/chunkInit`,
        ])
      ).stdout,
    );
    const uuid = encodeURIComponent(init.upload_uuid);
    const args = [];
    for (const { offset, path } of slices) {
      args.push('-sS', '-o', '/dev/null', '--fail', '-H', 'Content-Type: application/octet-stream');
      args.push('--data-binary', `@${path}`);
      args.push(`${backend.origin}/api/files/chunkPut?upload_uuid=${uuid}&offset=${offset}`, '--next');
    }
    args.push('-sS', '--fail', '-H', 'Content-Type: application/json');
    args.push('--data-binary', JSON.stringify({ upload_uuid: init.upload_uuid }));
    args.push(`${backend.origin}/api/files/chunkComplete`);
    const complete = JSON.parse((await run('curl', args)).stdout);
    const ms = elapsedMs(started);
    if (complete.success !== true || complete.files?.[0]?.size !== size) {
      throw new Error(`curl upload not completed: ${JSON.stringify(complete).slice(0, 200)}`);
    }
    return ms;
  };

  const sumRun = async () => {
    const started = process.hrtime.bigint();
    const { stdout } = await run('sha256sum', [whole]);
    const ms = elapsedMs(started);
    if (!stdout.startsWith(sha256)) throw new Error('sha256sum disagrees');
    return ms;
  };

  const loadBefore = load();
  await pageRun('upload');
  await curlRun();
  const figures = { page: [], hash: [], curl: [], sum: [], road: [] };
  for (let round = 0; round < ROUNDS; round += 1) {
    const curlFirst = round % 2 === 0;
    if (curlFirst) figures.curl.push(await curlRun());
    figures.page.push(await pageRun('upload'));
    if (!curlFirst) figures.curl.push(await curlRun());
    figures.hash.push(await pageRun('hash'));
    figures.sum.push(await sumRun());
    figures.road.push(figures.sum.at(-1) + figures.curl.at(-1));
  }

  const median = (values) => {
    const sorted = [...values].sort((a, b) => a - b);
    const middle = sorted.length >> 1;
    return sorted.length % 2 ? sorted[middle] : (sorted[middle - 1] + sorted[middle]) / 2;
  };
  const line = (label, values) => {
    const [min, mid, max] = [Math.min(...values), median(values), Math.max(...values)];
    const ms = [min, mid, max].map((value) => value.toFixed(0).padStart(6)).join(' / ');
    console.log(`  ${label.padEnd(46)} ${ms} ms   ${mbps(mid).toFixed(1).padStart(6)} MB/s`);
  };
  console.log(`upload of ${SIZE_MIB} MiB in ${CHUNK / 1048576} MiB slices to the fake backend, ${ROUNDS} rounds`);
  console.log(`  interleaved after one warm-up each; load average before: ${loadBefore}, after: ${load()}`);
  console.log(`  ${''.padEnd(46)}    min / median /    max`);
  line('page: SHA-256 + init + slices + complete', figures.page);
  line('page: its SHA-256 pass alone (sha256OfFile)', figures.hash);
  line('curl: init, then slices + complete (keep-alive)', figures.curl);
  line('sha256sum of the file', figures.sum);
  line('sha256sum + curl', figures.road);
  const pageMs = median(figures.page);
  console.log(
    `  ratio page/curl (medians):              ${(median(figures.curl) / pageMs).toFixed(2)}x (goal >= 0.7x)`,
  );
  console.log(`  ratio page/(sha256sum + curl) (medians): ${(median(figures.road) / pageMs).toFixed(2)}x`);
} finally {
  await browser?.close();
  await site?.close();
  await backend.close();
  rmSync(work, { recursive: true, force: true });
}
