// The page's chunked upload in Chromium against the fake backend: a slice the server answers a byte a second is
// given up at its time limit and sent again.
import { test } from 'node:test';
import { assertStalledSliceIsSentAgain, uploadPage } from '../lib/upload-page.mjs';

const { withUploadPage, remove } = await uploadPage();

test('a slice the server answers a byte a second is given up and sent again', async () => {
  await withUploadPage((world) => assertStalledSliceIsSentAgain(world, 'trickle'));
});

test.after(() => remove());
