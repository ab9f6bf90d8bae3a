// The page side of bench/upload: the upload road as the page runs it (its own API client, session attach and
// desktop guard), bundled by the bench with Vite. `what` is "upload" (the whole road, timed until the complete
// answer is back) or "hash" (the SHA-256 pass alone).
/* global window, document */

window.benchUpload = async ({ origin, session, chunkBytes, what }) => {
  // The clients read the runtime when they load: point it at the backend first.
  window.QZ_CHAT_RUNTIME = { apiBaseUrl: origin, locationOrigin: origin, sessionToken: session };
  const { setChatRuntime } = await import('../src/platform/runtime/chatRuntime.ts');
  setChatRuntime();
  const { setUploadServices, sha256OfFile, uploadChatFiles } = await import('../src/api/upload/index.ts');

  // A file picked from disk, as the composer gets it.
  const file = document.querySelector('input[type=file]').files[0];
  const capabilities = { upload: { chunk: { enabled: true, max_bytes: chunkBytes } } };
  setUploadServices({
    fileCapabilitiesWithin: async () => capabilities,
    peekFileCapabilities: () => capabilities,
  });
  if (what === 'hash') {
    const started = performance.now();
    const sha256 = await sha256OfFile(file);
    return { ms: performance.now() - started, sha256 };
  }
  const started = performance.now();
  const result = await uploadChatFiles({ files: [file], sessionId: 'bench' });
  const ms = performance.now() - started;
  const stored = result.files[0] ?? {};
  return { ms, files: result.files.length, size: stored.size ?? 0, sha256: stored.sha256 ?? '' };
};
