// The upload and the tag methods through the page's own clients against the fake backend over real HTTP:
// routes, session carriers, the multipart boundary and the hash the backend checks.
import { Blob as NodeBlob, File as NodeFile } from 'node:buffer';
import { controlClient, startFakeBackend, type FakeBackend } from '../../../e2e/fake-backend/server.mjs';

const SESSION = 'PAIRsession000000000001';
const MiB = 1024 * 1024;

let backend: FakeBackend;
let control: ReturnType<typeof controlClient>;
let upload: typeof import('./index');
let tags: typeof import('../messageTags');
let world: typeof import('../../test/apiWorld');
let restore: () => void = () => undefined;

// The clients send through fetch, which here is Node's: it reads only Node's own bodies, not jsdom's Blob, File or
// FormData (a browser's fetch reads its own). The page code builds its bodies from these globals.
const jsdomBodies = { Blob: globalThis.Blob, File: globalThis.File, FormData: globalThis.FormData };

async function useNodeBodies(): Promise<void> {
  const form = await new Response(new URLSearchParams('a=1')).formData();
  Object.assign(globalThis, { Blob: NodeBlob, File: NodeFile, FormData: form.constructor });
}

beforeAll(async () => {
  await useNodeBodies();
  backend = await startFakeBackend();
  control = controlClient(backend.origin);
  window.QZ_CHAT_RUNTIME = { apiBaseUrl: backend.origin, locationOrigin: backend.origin, sessionToken: SESSION };
  vi.resetModules();
  world = await import('../../test/apiWorld');
  upload = await import('./index');
  tags = await import('../messageTags');
});
afterAll(async () => {
  Object.assign(globalThis, jsdomBodies);
  await backend?.close();
});
beforeEach(async () => {
  await control.reset();
  world.useRuntime({ apiBaseUrl: backend.origin, locationOrigin: backend.origin, sessionToken: SESSION });
  const capabilities = { upload: { chunk: { enabled: true, max_bytes: 512 * 1024 } } };
  restore = upload.setUploadServices({
    fileCapabilitiesWithin: async () => capabilities,
    peekFileCapabilities: () => capabilities,
  });
});
afterEach(() => restore());

function file(name: string, size: number): File {
  const bytes = new Uint8Array(size);
  for (let index = 0; index < size; index += 1) bytes[index] = (index * 7 + (index >> 9)) & 0xff;
  return new File([bytes], name, { type: 'application/octet-stream' });
}

it('uploads a large file in chunks and the small ones by multipart, with the session on every request', async () => {
  // The backend loses what it held once: the page starts the file again from its first byte.
  await control.setState({ fileFaults: [{ route: 'chunkPut', kind: 'reset', times: 1, after: 1 }] });
  const result = await upload.uploadChatFiles({
    files: [file('small-1.txt', 10), file('big.bin', 1.5 * MiB), file('small-2.txt', 20)],
    sessionId: 'SESSION-DEMO-1',
  });
  expect(result.files.map((entry) => (entry as { name: string }).name)).toEqual([
    'big.bin',
    'small-1.txt',
    'small-2.txt',
  ]);
  expect(result.group_id).toBeGreaterThan(0);

  const calls = await control.calls();
  expect(
    calls.map((call) => call.path.replace('/api/files/', '') + (call.query.match(/offset=\d+/)?.[0] ?? '')),
  ).toEqual([
    'chunkInit',
    'chunkPutoffset=0',
    'chunkPutoffset=524288',
    'chunkPutoffset=0',
    'chunkPutoffset=524288',
    'chunkPutoffset=1048576',
    'chunkComplete',
    'load',
  ]);
  for (const call of calls)
    expect(call.carriers).toContainEqual({ in: 'header', name: 'x-qz-session', value: SESSION });
  const load = calls.at(-1)!;
  expect(load.headers['content-type']).toMatch(/^multipart\/form-data; boundary=/);
  expect(load.bytes).toBeGreaterThan(30);
  expect(calls[1].headers['content-type']).toBe('application/octet-stream');
  expect(calls[1].bytes).toBe(512 * 1024);
});

it('removes an uploaded file from its group', async () => {
  upload.setUploadServices({ fileCapabilitiesWithin: async () => null, peekFileCapabilities: () => null });
  const result = await upload.uploadChatFiles({ files: [file('a.txt', 3)] });
  const [stored] = result.files as { id: number }[];
  expect(await upload.deleteUploadedFiles({ gid: result.gid, file: stored.id })).toMatchObject({ success: true });
});

it('tag methods go through the API client: session attached, desktop guard applied', async () => {
  await control.override({
    method: 'POST',
    path: '/api/Chat/messageTagsListApi',
    contentType: 'application/json',
    body: JSON.stringify({
      success: true,
      data: { tags: [{ id: 1, scope: 'global', name: 'срочно' }], facets: [{ tag_id: 1, messages_count: 4 }] },
    }),
  });
  const answer = await tags.messageTagsApi.listSessionTags('SESSION-DEMO-1');
  expect(answer.facets).toEqual([{ tag_id: 1, messages_count: 4 }]);
  const [call] = await control.calls();
  expect(call.path).toBe('/api/Chat/messageTagsListApi');
  expect(call.fields).toEqual({ session_id: 'SESSION-DEMO-1', qz_session: SESSION });
  expect(call.carriers).toContainEqual({ in: 'header', name: 'x-qz-session', value: SESSION });
});
