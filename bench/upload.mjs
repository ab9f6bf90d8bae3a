// bench/upload: the page's chunked upload road for one large file (SHA-256 in the page, then init, slices and
/* global window */
// complete) in Chromium against the fake backend, beside curl posting the same slices to the same backend in
// one process. Prints the rates and the ratios (curl time / page time, so higher is better for the page). The
// page's hash is also timed alone (the same file hashed once more before the upload), and sha256sum + curl is
// printed as the native equivalent of the whole road.
import { execFile } from 'node:child_process';
import { promisify } from 'node:util';
import { mkdtempSync, rmSync, writeFileSync } from 'node:fs';
import { createHash, randomBytes } from 'node:crypto';
import { tmpdir } from 'node:os';
import { dirname, join } from 'node:path';
import { fileURLToPath } from 'node:url';
import { build } from 'vite';
import { openBrowser } from '../e2e/lib/browser.mjs';
import { startStaticServer } from '../e2e/lib/static-server.mjs';
import { startFakeBackend } from '../e2e/fake-backend/server.mjs';

const ROOT = join(dirname(fileURLToPath(import.meta.url)), '..');
const SIZE_MIB = Number(process.argv[2] ?? 200);
const CHUNK = 4 * 1024 * 1024;
const size = SIZE_MIB * 1024 * 1024;
const work = mkdtempSync(join(tmpdir(), 'dezavu-bench-upload-'));
const mbps = (bytes, ms) => bytes / 1048576 / (ms / 1000);

const backend = await startFakeBackend();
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
    '<!doctype html><input type="file"><script type="module" src="bench.js"></script>',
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
  const whole = join(work, 'whole.bin');
  writeFileSync(whole, data);
  await page.setInputFiles('input[type=file]', whole);
  const pageRun = await page.evaluate((options) => window.benchUpload(options), {
    origin: backend.origin,
    session: 'PAIRsession000000000001',
    chunkBytes: CHUNK,
  });
  if (pageRun.size !== size) throw new Error(`page upload answered ${pageRun.size} bytes, not ${size}`);

  // curl: the same slices, one process, one connection (a fresh upload: the backend forgets nothing, so the
  // page's finished file would be answered as a duplicate).
  await fetch(`${backend.origin}/__control/reset`, { method: 'POST' });
  const sha256 = createHash('sha256').update(data).digest('hex');
  const init = await (
    await fetch(`${backend.origin}/api/files/chunkInit`, {
      method: 'POST',
      headers: { 'Content-Type': 'application/json' },
      body: JSON.stringify({ name: 'curl.bin', size, sha256, mime: '', gid: 0 }),
    })
  ).json();
  const args = ['-sS', '-o', '/dev/null', '--fail'];
  for (let offset = 0, index = 0; offset < size; offset += CHUNK, index += 1) {
    const slice = join(work, `slice-${index}`);
    writeFileSync(slice, data.subarray(offset, Math.min(offset + CHUNK, size)));
    if (index > 0) args.push('--next', '-s', '-o', '/dev/null', '--fail');
    args.push(
      '-H',
      'Content-Type: application/octet-stream',
      '--data-binary',
      `@${slice}`,
      `${backend.origin}/api/files/chunkPut?upload_uuid=${encodeURIComponent(init.upload_uuid)}&offset=${offset}`,
    );
  }
  const started = process.hrtime.bigint();
  // Asynchronously: the fake backend answers from this very process.
  await promisify(execFile)('curl', args);
  const curlMs = Number(process.hrtime.bigint() - started) / 1e6;

  const hashStarted = process.hrtime.bigint();
  writeFileSync(join(work, 'again.bin'), data);
  await promisify(execFile)('sha256sum', [join(work, 'again.bin')]);
  const sumMs = Number(process.hrtime.bigint() - hashStarted) / 1e6;

  const transferMs = pageRun.ms - pageRun.hashMs;
  const line = (label, ms) =>
    console.log(`  ${label.padEnd(44)} ${ms.toFixed(0).padStart(6)} ms  ${mbps(size, ms).toFixed(1).padStart(7)} MB/s`);
  console.log(`upload of ${SIZE_MIB} MiB in ${CHUNK / 1048576} MiB slices to the fake backend`);
  line('page: SHA-256 + init + slices + complete', pageRun.ms);
  line('page: SHA-256 alone (@noble/hashes)', pageRun.hashMs);
  line('page: without the SHA-256', transferMs);
  line('curl: the same slices, one connection', curlMs);
  line('sha256sum (write + hash) + curl', sumMs + curlMs);
  console.log(`  ratio page/curl (whole road):        ${(curlMs / pageRun.ms).toFixed(2)}x (goal >= 0.7x)`);
  console.log(`  ratio page/curl (without SHA-256):   ${(curlMs / transferMs).toFixed(2)}x`);
  console.log(`  ratio page/(sha256sum + curl):       ${((sumMs + curlMs) / pageRun.ms).toFixed(2)}x`);
} finally {
  await browser?.close();
  await site?.close();
  await backend.close();
  rmSync(work, { recursive: true, force: true });
}
