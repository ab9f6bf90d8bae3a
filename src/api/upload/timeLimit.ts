// Chunk requests under a time limit, with the numbers of the desktop's own downloads: 20 s until the first bytes
// have gone up (a status request: until its answer), then 15 s from the last progress. The page's fetch transport
// cannot report a request body's progress (a streamed body needs HTTP/2), so the first limit also gives the slice
// the time to go up at 64 KiB/s; a transport that does report progress re-arms the limit at every 16 KiB sent or at
// the slice's last byte, and from then on the whole answer has to arrive within the limit. Neither an answer dribbled
// a byte at a time nor a slice taken a byte at a time keeps a request alive. A request over its limit is aborted and
// fails with the stall text.
import { uploadServices, type BytesRequestOptions } from './services';

export const CONNECT_LIMIT_MS = 20_000;
export const STALL_LIMIT_MS = 15_000;
export const PROGRESS_BYTES = 16 * 1024;
/** The slowest upload rate a slice is given time for before its answer is due. */
export const MIN_SEND_BYTES_PER_S = 64 * 1024;

/** The first limit of a request sending `size` bytes: the connect limit and the time to send them. */
export function firstLimitMs(size: number): number {
  return CONNECT_LIMIT_MS + Math.ceil((size * 1000) / MIN_SEND_BYTES_PER_S);
}

export function stalledText(ms: number): string {
  return `Сервер не отвечает ${Math.round(ms / 1000)} с: часть файла не загружена`;
}

function withinLimit(send: (options: BytesRequestOptions) => Promise<unknown>, size: number): Promise<unknown> {
  const controller = new AbortController();
  let timer: ReturnType<typeof setTimeout> | undefined;
  let fail: (error: Error) => void = () => undefined;
  const stalled = new Promise<never>((_, reject) => {
    fail = reject;
  });
  const arm = (ms: number) => {
    clearTimeout(timer);
    timer = setTimeout(() => {
      controller.abort();
      fail(new Error(stalledText(ms)));
    }, ms);
  };
  let counted = 0;
  const onProgress = (sent: number) => {
    const lastByte = sent >= size && counted < size;
    if (sent - counted < PROGRESS_BYTES && !lastByte) return;
    counted = sent;
    arm(STALL_LIMIT_MS);
  };
  arm(firstLimitMs(size));
  // The transport may ignore the signal: the race stops waiting for it all the same.
  return Promise.race([send({ signal: controller.signal, onProgress }), stalled]).finally(() => clearTimeout(timer));
}

/** POSTs a slice of the file (`size` bytes, still being read) under the limit; the read counts within it. */
export function postSliceWithinLimit(
  url: string,
  bytes: ArrayBuffer | Promise<ArrayBuffer>,
  size: number,
): Promise<unknown> {
  return withinLimit(async (options) => uploadServices().postBytes(url, await bytes, options), size);
}

/** POSTs a status question under the limit. */
export function postStatusWithinLimit(url: string, body: Record<string, unknown>): Promise<unknown> {
  return withinLimit(({ signal }) => uploadServices().postJson(url, body, { signal }), 0);
}
