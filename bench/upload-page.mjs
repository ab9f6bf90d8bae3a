// The page side of bench/upload: the upload road as the page runs it (its own API client, session attach and
// desktop guard), bundled by the bench into one script and run inside the real app's signed-in page, under the
// page's own script policy and with the app's runtime. `what` is "upload" (the whole road, timed until the
// complete answer is back), "hash" (the SHA-256 pass alone) or "read" (the file read as the hash reads it, no hash).
/* global window, document */
import { setUploadServices, sha256OfFile, uploadChatFiles } from '../src/api/upload/index.ts';
import { HASH_SLICE_BYTES, Sha256Stream } from '../src/api/upload/sha256Stream.ts';

/** The file read as the hash reads it (one slice ahead, in one piece each), with no hash. */
async function readAll(file) {
  let bytes = 0;
  let next = file.slice(0, HASH_SLICE_BYTES).arrayBuffer();
  for (let offset = 0; offset < file.size; offset += HASH_SLICE_BYTES) {
    const current = await next;
    next = file.slice(offset + HASH_SLICE_BYTES, offset + 2 * HASH_SLICE_BYTES).arrayBuffer();
    bytes += current.byteLength;
  }
  return bytes;
}

window.benchUpload = async ({ chunkBytes, what, input }) => {
  // A file picked from disk, as the composer gets it.
  const file = document.querySelector(input).files[0];
  const capabilities = { upload: { chunk: { enabled: true, max_bytes: chunkBytes } } };
  setUploadServices({
    fileCapabilitiesWithin: async () => capabilities,
    peekFileCapabilities: () => capabilities,
  });
  // The hash the page runs: the WebAssembly one where its script policy lets it compile.
  const { engine } = await Sha256Stream.create();
  const started = performance.now();
  if (what === 'read') {
    const bytes = await readAll(file);
    return { ms: performance.now() - started, engine, size: bytes };
  }
  if (what === 'hash') {
    const sha256 = await sha256OfFile(file);
    return { ms: performance.now() - started, engine, sha256 };
  }
  const result = await uploadChatFiles({ files: [file], sessionId: 'bench' });
  const ms = performance.now() - started;
  const stored = result.files[0] ?? {};
  return { ms, engine, files: result.files.length, size: stored.size ?? 0, sha256: stored.sha256 ?? '' };
};
