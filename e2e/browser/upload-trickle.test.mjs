// The page's chunked upload in Chromium against the fake backend: a slice the server answers a byte a second is
// given up at its time limit and sent again.
import assert from 'node:assert/strict';
import { test } from 'node:test';
import { CHUNK, stalledSliceIsSentAgain, uploadPage } from '../lib/upload-page.mjs';

const KIND = 'trickle';
const { withUploadPage, remove } = await uploadPage();

test('a slice the server answers a byte a second is given up and sent again', async () => {
  await withUploadPage(async (world) => {
    const seen = await stalledSliceIsSentAgain(world, KIND);
    // The second slice was given up, the status asked, and the upload went on from where the server stood.
    assert.deepEqual(seen.slice(0, 4), ['chunkInit', `chunkPut@0`, `chunkPut@${CHUNK}`, 'chunkStatus']);
    assert.equal(seen.at(-1), 'chunkComplete');
    assert.ok(!seen.includes('load'), 'no fallback to one request');
  });
});

test.after(() => remove());
