/* global window */
// A page with the upload road and nothing else: the runtime comes from the address (?backend=<origin>&session=
// <token>); `window.harness.upload({ size, chunkBytes, maxFileBytes })` uploads a file of `size` bytes made in the
// page through `uploadChatFiles` with chunking on, and answers the result or the failure's text.
const params = new URL(window.location.href).searchParams;
const backend = params.get('backend') ?? '';
// The runtime must be in place before the API modules load: they read their base address once.
window.QZ_CHAT_RUNTIME = { apiBaseUrl: backend, locationOrigin: backend, sessionToken: params.get('session') };

void import('../../src/api/upload/index.ts').then(({ setUploadServices, uploadChatFiles }) => {
  window.harness = {
    upload: async ({ size, chunkBytes, maxFileBytes = 0 }) => {
      const capabilities = {
        upload: { max_file_bytes: maxFileBytes, chunk: { enabled: true, max_bytes: chunkBytes } },
      };
      setUploadServices({
        fileCapabilitiesWithin: async () => capabilities,
        peekFileCapabilities: () => capabilities,
        toastError: () => undefined,
        toastWarning: () => undefined,
      });
      const bytes = new Uint8Array(size);
      for (let index = 0; index < size; index += 1) bytes[index] = (index * 31 + (index >> 10)) & 0xff;
      const file = new File([bytes], 'report.bin', { type: 'application/octet-stream' });
      try {
        const result = await uploadChatFiles({ files: [file], sessionId: 'SESSION-UPLOAD-1' });
        return { files: result.files.map((stored) => ({ size: stored.size, sha256: stored.sha256 })) };
      } catch (error) {
        return { error: error instanceof Error ? error.message : String(error) };
      }
    },
  };
  window.harnessReady = true;
});
