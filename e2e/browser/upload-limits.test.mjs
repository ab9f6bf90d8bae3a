// The page's chunked upload in Chromium against the fake backend when the server misbehaves: a slice never
// answered is given up at its time limit and sent again, and a server that claims more bytes than the file has ends
// the upload with a failure, never as done. (A slice answered a byte a second: upload-trickle.test.mjs.)
import assert from 'node:assert/strict';
import { test } from 'node:test';
import {
  CHUNK,
  KiB,
  SIZE,
  expectedSha256,
  fileRoutes,
  assertStalledSliceIsSentAgain,
  uploadPage,
} from '../lib/upload-page.mjs';

const { withUploadPage, remove } = await uploadPage();

test('a slice the server never answers is given up and sent again', async () => {
  await withUploadPage((world) => assertStalledSliceIsSentAgain(world, 'hang'));
});

test('a server claiming more bytes than the file has ends the upload as a failure, never as done', async () => {
  await withUploadPage(async ({ upload, control }) => {
    await control.setState({ fileFaults: [{ route: 'chunkPut', kind: 'overclaim', times: 1 }] });
    const refused = await upload({ size: SIZE, chunkBytes: CHUNK, maxFileBytes: 1024 * KiB });
    assert.deepEqual(refused, {
      error: `Сервер сообщил, что принял ${SIZE + 1} Б, а в файле ${SIZE} Б: загрузка прервана`,
    });
    assert.deepEqual(await fileRoutes(control), ['chunkInit', 'chunkPut@0']);

    // Within the size limit the file goes in one request instead.
    await control.reset();
    await control.setState({ fileFaults: [{ route: 'chunkPut', kind: 'overclaim', times: 1 }] });
    const sent = await upload({ size: SIZE, chunkBytes: CHUNK });
    assert.deepEqual(sent, { files: [{ size: SIZE, sha256: expectedSha256(SIZE) }] });
    assert.deepEqual(await fileRoutes(control), ['chunkInit', 'chunkPut@0', 'load']);
  });
});

test.after(() => remove());
