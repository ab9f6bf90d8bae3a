// The page side of bench/upload: the upload road as the page runs it, bundled by the bench with Vite.
/* global window, document */
import { setUploadServices, sha256OfFile, uploadChatFiles } from '../src/api/upload/index.ts';

async function post(origin, path, body, contentType) {
  const response = await fetch(origin + path, {
    method: 'POST',
    credentials: 'include',
    headers: { 'Content-Type': contentType },
    body,
  });
  const answer = await response.json();
  if (answer && answer.success === false)
    throw Object.assign(new Error(answer.err || 'Ошибка запроса'), { payload: answer });
  return answer;
}

window.benchUpload = async ({ origin, chunkBytes }) => {
  // A file picked from disk, as the composer gets it.
  const file = document.querySelector('input[type=file]').files[0];
  const capabilities = { upload: { chunk: { enabled: true, max_bytes: chunkBytes } } };
  setUploadServices({
    postJson: (url, body) => post(origin, url, JSON.stringify(body), 'application/json'),
    postBytes: (url, bytes) => post(origin, url, bytes, 'application/octet-stream'),
    fileCapabilitiesWithin: async () => capabilities,
    peekFileCapabilities: () => capabilities,
  });
  const hashStarted = performance.now();
  await sha256OfFile(file);
  const hashMs = performance.now() - hashStarted;
  const started = performance.now();
  const result = await uploadChatFiles({ files: [file], sessionId: 'bench' });
  const ms = performance.now() - started;
  return { ms, hashMs, files: result.files.length, size: result.files[0]?.size ?? 0 };
};
