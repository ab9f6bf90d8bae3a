// The page's chunked upload in Chromium against the fake backend when the server misbehaves: a slice never
// answered or answered a byte a second is given up at its time limit and sent again, and a server that claims
// more bytes than the file has ends the upload with a failure, never as done.
import assert from 'node:assert/strict';
import { createHash } from 'node:crypto';
import { test } from 'node:test';
import { controlClient, startFakeBackend } from '../fake-backend/server.mjs';
import { openBrowser } from '../lib/browser.mjs';
import { buildTestPage } from '../lib/build-page.mjs';
import { startStaticServer } from '../lib/static-server.mjs';

const PAGE = new URL('../pages/upload.html', import.meta.url).pathname;
const SESSION = 'PAIRsession000000000001';
const KiB = 1024;
const SIZE = 1536 * KiB;
const CHUNK = 512 * KiB;

function expectedSha256(size) {
  const bytes = Buffer.alloc(size);
  for (let index = 0; index < size; index += 1) bytes[index] = (index * 31 + (index >> 10)) & 0xff;
  return createHash('sha256').update(bytes).digest('hex');
}

const page = await buildTestPage(PAGE);

async function withUploadPage(body) {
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
}

const routes = async (control) =>
  (await control.calls())
    .filter((call) => call.path.startsWith('/api/files/'))
    .map(
      (call) =>
        `${call.path.slice('/api/files/'.length)}${call.path.endsWith('chunkPut') ? call.query.replace(/.*offset=/, '@') : ''}`,
    );

for (const kind of ['hang', 'trickle']) {
  test(`a slice the server ${kind === 'hang' ? 'never answers' : 'answers a byte a second'} is given up and sent again`, async () => {
    await withUploadPage(async ({ upload, control }) => {
      await control.setState({ fileFaults: [{ route: 'chunkPut', kind, times: 1, after: 1 }] });
      const result = await upload({ size: SIZE, chunkBytes: CHUNK });
      assert.deepEqual(result, { files: [{ size: SIZE, sha256: expectedSha256(SIZE) }] });
      const seen = await routes(control);
      // The second slice was given up, the status asked, and the upload went on from where the server stood.
      assert.deepEqual(seen.slice(0, 4), ['chunkInit', `chunkPut@0`, `chunkPut@${CHUNK}`, 'chunkStatus']);
      assert.equal(seen.at(-1), 'chunkComplete');
      assert.ok(!seen.includes('load'), 'no fallback to one request');
    });
  });
}

test('a server claiming more bytes than the file has ends the upload as a failure, never as done', async () => {
  await withUploadPage(async ({ upload, control }) => {
    await control.setState({ fileFaults: [{ route: 'chunkPut', kind: 'overclaim', times: 1 }] });
    const refused = await upload({ size: SIZE, chunkBytes: CHUNK, maxFileBytes: 1024 * KiB });
    assert.deepEqual(refused, {
      error: `Сервер сообщил, что принял ${SIZE + 1} Б, а в файле ${SIZE} Б: загрузка прервана`,
    });
    assert.deepEqual(await routes(control), ['chunkInit', 'chunkPut@0']);

    // Within the size limit the file goes in one request instead.
    await control.reset();
    await control.setState({ fileFaults: [{ route: 'chunkPut', kind: 'overclaim', times: 1 }] });
    const sent = await upload({ size: SIZE, chunkBytes: CHUNK });
    assert.deepEqual(sent, { files: [{ size: SIZE, sha256: expectedSha256(SIZE) }] });
    assert.deepEqual(await routes(control), ['chunkInit', 'chunkPut@0', 'load']);
  });
});

test.after(() => page.remove());
