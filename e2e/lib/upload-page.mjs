/* global window */
// The chunked-upload harness page in Chromium against the fake backend, for the tests of a misbehaving server.
import assert from 'node:assert/strict';
import { createHash } from 'node:crypto';
import { controlClient, startFakeBackend } from '../fake-backend/server.mjs';
import { openBrowser } from './browser.mjs';
import { buildTestPage } from './build-page.mjs';
import { startStaticServer } from './static-server.mjs';

const PAGE = new URL('../pages/upload.html', import.meta.url).pathname;
const SESSION = 'PAIRsession000000000001';
export const KiB = 1024;
export const SIZE = 1536 * KiB;
// The smallest slice the page takes: its time limit is the shortest (the connect limit and 1 s to send it).
export const CHUNK = 64 * KiB;

export function expectedSha256(size) {
  const bytes = Buffer.alloc(size);
  for (let index = 0; index < size; index += 1) bytes[index] = (index * 31 + (index >> 10)) & 0xff;
  return createHash('sha256').update(bytes).digest('hex');
}

/** Builds the page once per file; `remove` deletes it. */
export async function uploadPage() {
  const page = await buildTestPage(PAGE);
  const withUploadPage = async (body) => {
    const backend = await startFakeBackend();
    const site = await startStaticServer(page.dir);
    const browser = await openBrowser();
    try {
      const tab = await browser.context.newPage();
      const query = new URLSearchParams({ backend: backend.origin, session: SESSION });
      await tab.goto(`${new URL(page.path, site.url)}?${query}`);
      await tab.waitForFunction(() => window.harnessReady === true);
      const upload = (options) => tab.evaluate((input) => window.harness.upload(input), options);
      await body({ upload, control: controlClient(backend.origin) });
    } finally {
      await browser.close();
      await site.close();
      await backend.close();
    }
  };
  return { withUploadPage, remove: () => page.remove() };
}

/** The file routes the backend saw, slices with their offsets. */
export const fileRoutes = async (control) =>
  (await control.calls())
    .filter((call) => call.path.startsWith('/api/files/'))
    .map(
      (call) =>
        `${call.path.slice('/api/files/'.length)}${call.path.endsWith('chunkPut') ? call.query.replace(/.*offset=/, '@') : ''}`,
    );

/**
 * One slice stalled by the server (`hang`: never answered, `trickle`: answered a byte a second): the upload still
 * ends whole, the stalled slice given up, the status asked and the upload gone on from where the server stood.
 */
export async function assertStalledSliceIsSentAgain({ upload, control }, kind) {
  await control.setState({ fileFaults: [{ route: 'chunkPut', kind, times: 1, after: 1 }] });
  const result = await upload({ size: SIZE, chunkBytes: CHUNK });
  assert.deepEqual(result, { files: [{ size: SIZE, sha256: expectedSha256(SIZE) }] });
  const seen = await fileRoutes(control);
  assert.deepEqual(seen.slice(0, 4), ['chunkInit', `chunkPut@0`, `chunkPut@${CHUNK}`, 'chunkStatus']);
  assert.equal(seen.at(-1), 'chunkComplete');
  assert.ok(!seen.includes('load'), 'no fallback to one request');
}
