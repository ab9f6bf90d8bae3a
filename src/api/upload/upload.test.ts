import type { FileCapabilities, UploadFile } from './capabilities';
import { batchFilesByLimits, formatByteLimit } from './capabilities';
import { impossibleOffsetText, uploadFileInChunks } from './chunkUpload';
import { routeFileTransport } from './routing';
import { setUploadServices, type UploadServices } from './services';
import { firstLimitMs, stalledText } from './timeLimit';
import { uploadChatFiles } from './uploadChatFiles';

const MiB = 1024 * 1024;

/** A file of zeros that never holds more than the slice asked for (a real File, so FormData takes it). */
function fakeFile(name: string, size: number, type = 'application/octet-stream'): UploadFile {
  const file = new File([], name, { type });
  Object.defineProperty(file, 'size', { value: size });
  Object.defineProperty(file, 'slice', {
    value: (start = 0, end = size) => new Blob([new Uint8Array(Math.max(0, Math.min(end, size) - start))]),
  });
  return file;
}

type Answer = Record<string, unknown>;
type PutRule = (put: {
  offset: number;
  bytes: number;
  index: number;
  held: number;
}) => Answer | 'fail' | 'hang' | undefined;

/**
 * An in-memory backend behind the upload's services. A `success: false` answer rejects the way `apiClient`
 * does (an error whose `payload` is the answer); 'fail' rejects like a failed request, 'hang' never answers.
 * `patch` adds fields to the answers of the JSON routes it names.
 */
function fakeBackend({
  putRule,
  capabilities = null,
  patch = {},
}: {
  putRule?: PutRule;
  capabilities?: FileCapabilities | null;
  patch?: Record<string, Answer>;
}) {
  const calls: { route: string; body?: Answer; offset?: number; bytes?: number; gid?: string; files?: number }[] = [];
  const uploads = new Map<string, { size: number; held: number; gid: number }>();
  let puts = 0;
  let nextGroup = 500;
  let nextFile = 1;
  const toasts: string[] = [];
  const waits: number[] = [];
  const envelope = (answer: Answer) =>
    answer.success === false
      ? Promise.reject(Object.assign(new Error(String(answer.err ?? 'Ошибка запроса')), { payload: answer }))
      : Promise.resolve(answer);

  const services: Partial<UploadServices> = {
    fileCapabilitiesWithin: async () => capabilities,
    peekFileCapabilities: () => capabilities,
    toastError: (text) => toasts.push(`error: ${text}`),
    toastWarning: (text) => toasts.push(`warning: ${text}`),
    wait: async (ms) => {
      waits.push(ms);
    },
    postJson: async (url, body) => {
      const route = url.split('/').pop() ?? url;
      calls.push({ route, body });
      if (route === 'chunkInit') {
        const uuid = `u${uploads.size + 1}`;
        uploads.set(uuid, { size: Number(body.size), held: 0, gid: Number(body.gid) });
        return envelope({ success: true, upload_uuid: uuid, received_bytes: 0, ...patch.chunkInit });
      }
      const upload = uploads.get(String(body.upload_uuid));
      if (!upload) return envelope({ success: false, err: 'no upload' });
      if (route === 'chunkStatus')
        return envelope({ success: true, received_bytes: upload.held, ...patch.chunkStatus });
      if (route === 'chunkComplete') {
        if (upload.held !== upload.size) return envelope({ success: false, err: 'incomplete' });
        const gid = upload.gid || nextGroup++;
        return envelope({ success: true, gid, files: [{ id: nextFile++, size: upload.size }] });
      }
      return envelope({ success: false, err: 'unknown route' });
    },
    postBytes: async (url, bytes) => {
      const query = new URL(url, 'http://x').searchParams;
      const offset = Number(query.get('offset'));
      const upload = uploads.get(query.get('upload_uuid') ?? '')!;
      calls.push({ route: 'chunkPut', offset, bytes: bytes.byteLength });
      const ruled = putRule?.({ offset, bytes: bytes.byteLength, index: puts++, held: upload.held });
      if (ruled === 'fail') return Promise.reject(Object.assign(new Error('Network Error'), { code: 'ERR_NETWORK' }));
      if (ruled === 'hang') return new Promise(() => undefined);
      // A rule's mismatch tells where the server now stands.
      if (ruled && typeof ruled.received_bytes === 'number' && ruled.err_code) upload.held = ruled.received_bytes;
      if (ruled) return envelope(ruled);
      if (offset !== upload.held) {
        return envelope({ success: false, err_code: 'chunk_upload_offset_mismatch', received_bytes: upload.held });
      }
      upload.held += bytes.byteLength;
      return envelope({ success: true, received_bytes: upload.held });
    },
    postForm: async (_url, form) => {
      const files = [...form.keys()].filter((key) => key.startsWith('files[')).length;
      const gid = String(form.get('gid'));
      calls.push({ route: 'load', gid, files });
      const group = Number(gid) || nextGroup++;
      return { success: true, group_id: group, files: Array.from({ length: files }, () => ({ id: nextFile++ })) };
    },
  };
  const restore = setUploadServices(services);
  return { calls, toasts, waits, restore, routes: () => calls.map((call) => call.route) };
}

const chunking = (extra: Answer = {}): FileCapabilities => ({
  upload: { chunk: { enabled: true, max_bytes: 4 * MiB }, ...extra },
});

let backend: ReturnType<typeof fakeBackend> | null = null;
const use = (options: Parameters<typeof fakeBackend>[0]) => (backend = fakeBackend(options));
afterEach(() => {
  backend?.restore();
  backend = null;
  vi.restoreAllMocks();
});

describe('chunked upload', () => {
  test('an offset mismatch to 0 restarts the file from its first byte', async () => {
    const server = use({
      putRule: ({ index }) =>
        index === 2 ? { success: false, err_code: 'chunk_upload_offset_mismatch', received_bytes: 0 } : undefined,
    });
    // The server lost what it held: from now on it expects offset 0 again.
    const file = fakeFile('a.bin', 10 * MiB);
    const original = server.calls;
    const result = await uploadFileInChunks(file, 0, chunking());
    const offsets = original.filter((call) => call.route === 'chunkPut').map((call) => call.offset);
    expect(offsets).toEqual([0, 4 * MiB, 8 * MiB, 0, 4 * MiB, 8 * MiB]);
    expect(result).toEqual({ gid: 500, files: [{ id: 1, size: 10 * MiB }], deduplicated: false });
    expect(server.waits).toEqual([]);
  });

  test.each([
    ['a success that never advances', { success: true, received_bytes: 0 }],
    [
      'a mismatch that always points back',
      { success: false, err_code: 'chunk_upload_offset_mismatch', received_bytes: 0 },
    ],
  ])('a server answering %s ends in a failure, not a loop', async (_name, answer) => {
    const server = use({ putRule: ({ offset }) => (offset >= 4 * MiB ? answer : undefined) });
    await expect(uploadFileInChunks(fakeFile('a.bin', 10 * MiB), 0, chunking())).rejects.toThrow();
    expect(server.routes().filter((route) => route === 'chunkPut').length).toBeLessThan(10);
  });

  test('a failed slice waits 400 then 800 ms, asks the status and fails on the third attempt', async () => {
    const server = use({ putRule: ({ offset }) => (offset === 4 * MiB ? 'fail' : undefined) });
    await expect(uploadFileInChunks(fakeFile('a.bin', 10 * MiB), 0, chunking())).rejects.toThrow('Network Error');
    expect(server.waits).toEqual([400, 800]);
    expect(server.routes()).toEqual([
      'chunkInit',
      'chunkPut',
      'chunkPut',
      'chunkStatus',
      'chunkPut',
      'chunkStatus',
      'chunkPut',
    ]);
  });

  test('a slice the file no longer gives counts as a failed attempt: the third fails the file', async () => {
    const server = use({});
    const whole = fakeFile('a.bin', 10 * MiB);
    let reads = 0;
    // The hash reads the second slice once; from then on the disk refuses it.
    const file = {
      name: whole.name,
      size: whole.size,
      type: whole.type,
      slice: (start: number, end: number) =>
        start === 4 * MiB && ++reads > 1
          ? { arrayBuffer: () => Promise.reject(new Error('disk gone')) }
          : whole.slice(start, end),
    } as unknown as UploadFile;
    await expect(uploadFileInChunks(file, 0, chunking())).rejects.toThrow('disk gone');
    expect(server.waits).toEqual([400, 800]);
    expect(server.routes()).toEqual(['chunkInit', 'chunkPut', 'chunkStatus', 'chunkStatus']);
  });

  test('a transient failure is retried from the status the server answers', async () => {
    const server = use({ putRule: ({ index }) => (index === 1 ? 'fail' : undefined) });
    const result = await uploadFileInChunks(fakeFile('a.bin', 10 * MiB), 7, chunking());
    expect(result.gid).toBe(7);
    expect(server.routes()).toEqual([
      'chunkInit',
      'chunkPut',
      'chunkPut',
      'chunkStatus',
      'chunkPut',
      'chunkPut',
      'chunkComplete',
    ]);
    expect(server.calls[0].body).toMatchObject({
      name: 'a.bin',
      size: 10 * MiB,
      mime: 'application/octet-stream',
      gid: 7,
    });
    expect(server.calls[0].body?.sha256).toMatch(/^[0-9a-f]{64}$/);
  });
});

describe('time limits and impossible offsets', () => {
  afterEach(() => vi.useRealTimers());

  test('a slice that never answers is given up at its time limit; the third time fails the file', async () => {
    vi.useFakeTimers();
    const server = use({ putRule: ({ offset }) => (offset === 4 * MiB ? 'hang' : undefined) });
    const upload = uploadFileInChunks(fakeFile('a.bin', 10 * MiB), 0, chunking());
    const failed = expect(upload).rejects.toThrow(stalledText(firstLimitMs(4 * MiB)));
    // The hash comes first and is not timed by the fake clock (WebAssembly sets up on the real one).
    await vi.waitFor(() => expect(server.routes()).toContain('chunkInit'));
    await vi.advanceTimersByTimeAsync(3 * firstLimitMs(4 * MiB));
    await failed;
    expect(server.routes()).toEqual([
      'chunkInit',
      'chunkPut',
      'chunkPut',
      'chunkStatus',
      'chunkPut',
      'chunkStatus',
      'chunkPut',
    ]);
  });

  const size = 10 * MiB;
  test.each([
    ['init', {}, { chunkInit: { received_bytes: size + 1 } }],
    ['a slice answer', { putRule: () => ({ success: true, received_bytes: size + 1 }) }, {}],
    [
      'an offset mismatch',
      { putRule: () => ({ success: false, err_code: 'chunk_upload_offset_mismatch', received_bytes: size + 1 }) },
      {},
    ],
    ['the status', { putRule: () => 'fail' as const }, { chunkStatus: { received_bytes: size + 1 } }],
  ] as [string, { putRule?: PutRule }, Record<string, Answer>][])(
    'bytes beyond the file claimed by %s fail the file at once, never as done',
    async (_name, rules, patch) => {
      const server = use({ ...rules, patch });
      await expect(uploadFileInChunks(fakeFile('a.bin', size), 0, chunking())).rejects.toThrow(
        impossibleOffsetText(size + 1, size),
      );
      expect(server.routes()).not.toContain('chunkComplete');
      expect(server.routes().filter((route) => route === 'chunkPut').length).toBeLessThanOrEqual(1);
    },
  );

  test('a file above the size limit whose server claims too much fails the upload with that text', async () => {
    use({
      putRule: () => ({ success: true, received_bytes: 300 * MiB }),
      capabilities: chunking({ max_file_bytes: 100 * MiB }),
    });
    await expect(uploadChatFiles({ files: [fakeFile('big.bin', 200 * MiB)] })).rejects.toThrow(
      impossibleOffsetText(300 * MiB, 200 * MiB),
    );
  });
});

describe('uploadChatFiles', () => {
  const failingSlices: PutRule = () => ({ success: false, err: 'Часть не принята сервером' });

  test('after three failed slices a file within the limit goes by multipart', async () => {
    const server = use({ capabilities: chunking({ max_file_bytes: 100 * MiB }), putRule: failingSlices });
    vi.spyOn(console, 'warn').mockImplementation(() => undefined);
    const result = await uploadChatFiles({ files: [fakeFile('half.bin', 50 * MiB)], sessionId: 'S1' });
    expect(server.routes()).toEqual([
      'chunkInit',
      'chunkPut',
      'chunkStatus',
      'chunkPut',
      'chunkStatus',
      'chunkPut',
      'load',
    ]);
    expect(result).toMatchObject({
      group_id: 500,
      gid: 500,
      mode: 'server',
      transport: 'server',
      route_reason: 'server_upload',
    });
    expect(console.warn).toHaveBeenCalledWith(
      'DE Zavu: загрузка по частям не удалась, отправляю одним запросом',
      'Часть не принята сервером',
    );
  });

  test('after three failed slices a file above the limit fails the whole upload', async () => {
    const server = use({ capabilities: chunking({ max_file_bytes: 100 * MiB }), putRule: failingSlices });
    await expect(
      uploadChatFiles({ files: [fakeFile('big.bin', 200 * MiB), fakeFile('small.txt', 10)], sessionId: 'S1' }),
    ).rejects.toThrow('Часть не принята сервером');
    expect(server.routes()).not.toContain('load');
  }, 60_000); // hashes 200 MiB first: slow on a busy machine

  test('five files at two per request make three posts, the later ones into the first group', async () => {
    const server = use({ capabilities: { upload: { max_files_per_request: 2 } } });
    const files = [1, 2, 3, 4, 5].map((n) => fakeFile(`f${n}.txt`, 100));
    const result = await uploadChatFiles({ files, sessionId: 'S1' });
    expect(server.calls).toEqual([
      { route: 'load', gid: '0', files: 2 },
      { route: 'load', gid: '500', files: 2 },
      { route: 'load', gid: '500', files: 1 },
    ]);
    expect(result).toMatchObject({ group_id: 500, gid: 500 });
    expect(result.files).toHaveLength(5);
  });

  test('chunked files come first and give their group to the multipart request', async () => {
    const server = use({ capabilities: chunking() });
    const result = await uploadChatFiles({
      files: [fakeFile('small.txt', 10), fakeFile('big.bin', 5 * MiB)],
      gid: '42',
      sessionId: 'S1',
    });
    expect(server.routes()).toEqual(['chunkInit', 'chunkPut', 'chunkPut', 'chunkComplete', 'load']);
    expect(server.calls.at(-1)).toMatchObject({ gid: '42', files: 1 });
    expect(result.files).toEqual([{ id: 1, size: 5 * MiB }, { id: 2 }]);
  });

  test('with no capabilities every file goes in one multipart request', async () => {
    const server = use({ capabilities: null });
    await uploadChatFiles({ files: [fakeFile('a', 2 * MiB), fakeFile('b', 3 * MiB), fakeFile('c', 1)] });
    expect(server.calls).toEqual([{ route: 'load', gid: '0', files: 3 }]);
  });

  test('a file over a 20 MiB limit is left out with a warning; alone it fails', async () => {
    const server = use({ capabilities: { upload: { max_file_bytes: 20 * MiB } } });
    await uploadChatFiles({ files: [fakeFile('large.mov', 25 * MiB), fakeFile('small.txt', MiB)] });
    expect(server.toasts).toEqual(['warning: «large.mov» больше 20 МБ — этот файл не отправлен']);
    expect(server.calls).toEqual([{ route: 'load', gid: '0', files: 1 }]);
    await expect(uploadChatFiles({ files: [fakeFile('large.mov', 25 * MiB)] })).rejects.toThrow(
      '«large.mov» — 25 МБ, а сервер принимает файлы до 20 МБ',
    );
    await expect(uploadChatFiles({ files: [fakeFile('a', 25 * MiB), fakeFile('b', 30 * MiB)] })).rejects.toThrow(
      'Все 2 файлов больше 20 МБ — столько этот сервер не принимает',
    );
  });

  test('an empty list answers without a request; routing names it empty_file_list', async () => {
    const server = use({ capabilities: chunking() });
    expect(await uploadChatFiles({ files: [], gid: 3 })).toEqual({ group_id: 3, gid: 3, files: [], mode: 'server' });
    const never = () => Promise.reject(new Error('no request expected'));
    expect(
      await routeFileTransport(
        { files: [], gid: 3 },
        {
          shouldUseDirectLan: () => true,
          uploadDirectLan: never,
          shouldFallbackToServer: () => true,
          uploadServer: never,
          errorMessage: () => '',
          notifyBlocked: () => undefined,
          logDebug: () => undefined,
        },
      ),
    ).toEqual({ group_id: 3, gid: 3, files: [], mode: 'server', transport: 'server', route_reason: 'empty_file_list' });
    expect(server.calls).toEqual([]);
  });
});

describe('routing and limits', () => {
  test('a blocked fallback shows the routing text and fails', async () => {
    const blocked: string[] = [];
    const failure = new Error('Диск сервера заполнен');
    await expect(
      routeFileTransport(
        { files: [fakeFile('a', 1)], gid: 0, fallbackToServer: false },
        {
          shouldUseDirectLan: () => true,
          uploadDirectLan: async () => null,
          shouldFallbackToServer: (flag) => flag !== false,
          uploadServer: () => Promise.reject(failure),
          errorMessage: (error, fallback) => (error instanceof Error ? error.message : fallback),
          notifyBlocked: (text) => blocked.push(text),
          logDebug: (message) => blocked.push(`debug: ${message}`),
        },
      ),
    ).rejects.toBe(failure);
    expect(blocked).toEqual([
      'debug: Direct LAN provider skipped: no stable gid/files result yet',
      'Диск сервера заполнен',
    ]);
  });

  test.each([
    [0, '0 Б'],
    [-5, '0 Б'],
    [512, '512 Б'],
    [1536, '1.5 КБ'],
    [2.5 * MiB, '2.5 МБ'],
    [20 * MiB, '20 МБ'],
    [1024 ** 5 * 3, '3072 ТБ'],
  ])('formatByteLimit(%d) = %s', (bytes, text) => {
    expect(formatByteLimit(bytes)).toBe(text);
  });

  test('batches close on the count and on the bytes; a lone oversized file keeps its own batch', () => {
    const sized = (...sizes: number[]) => sizes.map((size) => ({ size }));
    const shape = (batches: { size: number }[][]) => batches.map((batch) => batch.map((file) => file.size));
    expect(shape(batchFilesByLimits(sized(1, 2, 3, 4, 5), 2, 0))).toEqual([[1, 2], [3, 4], [5]]);
    expect(shape(batchFilesByLimits(sized(6, 5, 20, 1), 0, 10))).toEqual([[6], [5], [20], [1]]);
    expect(shape(batchFilesByLimits(sized(3, 3, 3, 3), 3, 9))).toEqual([[3, 3, 3], [3]]);
    expect(shape(batchFilesByLimits(sized(50), 1, 1))).toEqual([[50]]);
  });
});
