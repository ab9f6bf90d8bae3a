// The files family: chunked uploads (`chunkInit`, `chunkPut`, `chunkStatus`, `chunkComplete`), multipart
// uploads (`load`) and removal from a group (`delete`), all under /api/files/ and answered with the envelope.
//
// Uploads are hashed as their bytes arrive, in order, and never kept: a 200 MiB upload costs one hash state.
// `chunkComplete` checks the SHA-256 the page announced. An init of a size and hash the server already holds
// answers `deduplicated`; one of an unfinished upload resumes it (the same id and the bytes held).
//
// Stored files answer in the upload contract: images (by their type) as `type` "img" with `small`, `medium`
// and `large` addresses, everything else as `type` "doc" with `url`, `icon` and `name`; the addresses are served
// under GET /api/files/get/ and /api/files/icon/. The bytes of images up to 4 MiB are kept for their thumbnails
// (other files draw a generated picture). `delete` takes the file's id, its `url` or its `medium`.
//
// Faults, set through the control API's state: {fileFaults: [{route, kind, times?, after?}]}, where route is a
// method name ("chunkPut"…), `after` skips that many matching calls first and `kind` is
//   refuse  answer success:false "Часть не принята сервером"
//   stall   answer success:true without taking the bytes (the offset never advances)
//   reset   forget the bytes held and answer the offset mismatch with received_bytes 0
//   drop    close the connection without an answer
//   status  answer HTTP 503
//   hang    take the request and never answer (until the client gives up or the server closes)
//   trickle   (chunkPut) take the bytes and answer one byte a second
//   overclaim (chunkPut) take the bytes and answer success with received_bytes one beyond the file's size
import { createHash } from 'node:crypto';
import { envelope, failure, send } from './http.mjs';

const PREFIX = '/api/files/';

export function defaultFilesState() {
  return {
    uploads: {},
    storedFiles: [],
    fileGroups: {},
    nextFileId: 1,
    nextGroupId: 900,
    nextUploadId: 1,
    fileFaults: [],
    /** Stored file id -> the bytes kept for serving (small images only). */
    fileBytes: {},
  };
}

function takeFault(state, route) {
  for (const fault of state.fileFaults ?? []) {
    if (fault.route !== route || (fault.times ?? 1) <= 0) continue;
    if (fault.after > 0) {
      fault.after -= 1;
      continue;
    }
    if (fault.times !== undefined) fault.times -= 1;
    return fault;
  }
  return null;
}

function groupFor(state, gid) {
  const id = Number(gid);
  if (Number.isInteger(id) && id > 0 && state.fileGroups[id]) return id;
  const created = state.nextGroupId++;
  state.fileGroups[created] = [];
  return created;
}

const KEEP_IMAGE_BYTES = 4 * 1024 * 1024;

function extensionOf(name) {
  const match = /\.([a-z0-9]{1,8})$/i.exec(String(name ?? ''));
  return match ? match[1].toLowerCase() : 'file';
}

function storeFile(state, gid, { name, size, mime, sha256, bytes }) {
  const id = state.nextFileId++;
  const image = /^image\//i.test(String(mime ?? ''));
  const base = `/api/files/get/${id}`;
  const addresses = image
    ? { small: `${base}?size=small`, medium: `${base}?size=medium`, large: `${base}?size=large` }
    : { url: `${base}/${encodeURIComponent(name)}`, icon: `/api/files/icon/${extensionOf(name)}.svg` };
  const record = { id, name, size, mime, type: image ? 'img' : 'doc', ...addresses, sha256, file_size: size, gid };
  if (image && bytes && bytes.length <= KEEP_IMAGE_BYTES) state.fileBytes[id] = bytes;
  state.storedFiles.push(record);
  state.fileGroups[gid].push(record.id);
  return record;
}

/** The file of a group a removal names: by id, by `url` or by `medium`. */
function groupFileId(state, group, named) {
  const value = typeof named === 'object' && named ? named.id : named;
  if (group.includes(Number(value))) return Number(value);
  const text = String(value ?? '');
  const found = state.storedFiles.find(
    (file) => group.includes(file.id) && text && (file.url === text || file.medium === text),
  );
  return found ? found.id : null;
}

const escapeXml = (text) => String(text).replace(/[<>&"']/g, (c) => `&#${c.charCodeAt(0)};`);

function iconSvg(extension) {
  const label = escapeXml(extension.slice(0, 4).toUpperCase());
  return `<svg xmlns="http://www.w3.org/2000/svg" width="40" height="48" viewBox="0 0 40 48"><path d="M4 2h22l10 10v32a2 2 0 0 1-2 2H4a2 2 0 0 1-2-2V4a2 2 0 0 1 2-2z" fill="#e8effd" stroke="#2563eb" stroke-width="2"/><path d="M26 2v10h10" fill="none" stroke="#2563eb" stroke-width="2"/><text x="19" y="36" font-family="sans-serif" font-size="10" font-weight="700" fill="#1d4ed8" text-anchor="middle">${label}</text></svg>`;
}

function placeholderSvg(record) {
  const hue = (record.id * 47) % 360;
  return `<svg xmlns="http://www.w3.org/2000/svg" width="240" height="240"><rect width="240" height="240" fill="hsl(${hue} 60% 62%)"/><circle cx="170" cy="70" r="28" fill="hsl(${hue} 70% 85%)"/><path d="M0 200 L80 110 L140 170 L180 130 L240 190 V240 H0z" fill="hsl(${hue} 45% 38%)"/></svg>`;
}

/** GET of a stored file's address or of a type icon. */
function serveFile(ctx) {
  const { state, res, path } = ctx;
  const icon = /^\/api\/files\/icon\/([a-z0-9]{1,8})\.svg$/.exec(path);
  if (icon) return send(res, 200, iconSvg(icon[1]), 'image/svg+xml');
  const id = Number(/^\/api\/files\/get\/(\d+)/.exec(path)?.[1]);
  const record = state.storedFiles.find((file) => file.id === id);
  if (!record) return send(res, 404, 'not found', 'text/plain');
  const bytes = state.fileBytes[id];
  if (bytes) return send(res, 200, bytes, record.mime || 'application/octet-stream');
  if (record.type === 'img') return send(res, 200, placeholderSvg(record), 'image/svg+xml');
  return send(res, 200, `Файл ${record.name}, ${record.size} Б`, 'text/plain; charset=utf-8');
}

/** Parts of a multipart body, binary-safe: name, filename (or null), content type and bytes. */
export function multipartParts(contentType, raw) {
  const boundary = /boundary=("?)([^";]+)\1/i.exec(String(contentType ?? ''))?.[2];
  if (!boundary) return null;
  const delimiter = Buffer.from(`--${boundary}`);
  const parts = [];
  let at = raw.indexOf(delimiter);
  while (at >= 0) {
    const start = at + delimiter.length;
    if (raw.subarray(start, start + 2).toString() === '--') break;
    const next = raw.indexOf(delimiter, start);
    if (next < 0) break;
    const part = raw.subarray(start + 2, next - 2); // after CRLF, before the CRLF that precedes the delimiter
    const split = part.indexOf('\r\n\r\n');
    if (split >= 0) {
      const head = part.subarray(0, split).toString('utf8');
      parts.push({
        name: /name="([^"]*)"/i.exec(head)?.[1] ?? '',
        filename: /filename="([^"]*)"/i.exec(head)?.[1] ?? null,
        type: /content-type:\s*([^\r\n]+)/i.exec(head)?.[1]?.trim() ?? '',
        bytes: part.subarray(split + 4),
      });
    }
    at = next;
  }
  return parts;
}

function chunkInit(ctx, body) {
  const { state, res } = ctx;
  const size = Number(body.size);
  const sha256 = String(body.sha256 ?? '').toLowerCase();
  if (!Number.isInteger(size) || size < 0 || !/^[0-9a-f]{64}$/.test(sha256)) {
    return failure(res, 'Некорректные параметры загрузки', 'chunk_upload_bad_request');
  }
  const stored = state.storedFiles.find((file) => file.sha256 === sha256 && file.size === size);
  if (stored) {
    const gid = groupFor(state, body.gid);
    const name = String(body.name ?? stored.name);
    const record = storeFile(state, gid, { ...stored, name, bytes: state.fileBytes[stored.id] });
    return send(res, 200, { success: true, err: '', err_code: '', deduplicated: true, gid, files: [record] });
  }
  const open = Object.entries(state.uploads).find(([, upload]) => upload.sha256 === sha256 && upload.size === size);
  if (open) {
    return send(res, 200, { success: true, err: '', err_code: '', upload_uuid: open[0], received_bytes: open[1].held });
  }
  const uuid = `up-${state.nextUploadId++}-${sha256.slice(0, 8)}`;
  state.uploads[uuid] = {
    name: String(body.name ?? 'file'),
    size,
    sha256,
    mime: String(body.mime ?? ''),
    gid: Number(body.gid) || 0,
    held: 0,
    hash: createHash('sha256'),
    parts: /^image\//i.test(String(body.mime ?? '')) && size <= KEEP_IMAGE_BYTES ? [] : null,
  };
  return send(res, 200, { success: true, err: '', err_code: '', upload_uuid: uuid, received_bytes: 0 });
}

/** Writes the answer one byte a second; stops when the client goes. */
function trickle(res, body) {
  const bytes = Buffer.from(JSON.stringify(body));
  res.writeHead(200, { 'Content-Type': 'application/json; charset=utf-8', 'Content-Length': bytes.length });
  let at = 0;
  const timer = setInterval(() => {
    if (res.destroyed || at >= bytes.length) {
      clearInterval(timer);
      if (!res.destroyed) res.end();
      return;
    }
    res.write(bytes.subarray(at, at + 1));
    at += 1;
  }, 1000);
  res.on('close', () => clearInterval(timer));
}

function chunkPut(ctx, fault) {
  const { state, res, url, raw } = ctx;
  const uuid = url.searchParams.get('upload_uuid') ?? '';
  const upload = state.uploads[uuid];
  if (!upload) return failure(res, 'Загрузка не найдена', 'chunk_upload_not_found');
  if (fault?.kind === 'stall') return send(res, 200, { success: true, received_bytes: upload.held });
  if (fault?.kind === 'reset') {
    upload.held = 0;
    upload.hash = createHash('sha256');
    if (upload.parts) upload.parts = [];
    return failure(res, 'Смещение не совпадает', 'chunk_upload_offset_mismatch', 200, { received_bytes: 0 });
  }
  const offset = Number(url.searchParams.get('offset'));
  if (offset !== upload.held) {
    return failure(res, 'Смещение не совпадает', 'chunk_upload_offset_mismatch', 200, {
      received_bytes: upload.held,
    });
  }
  if (upload.held + raw.length > upload.size) return failure(res, 'Часть больше файла', 'chunk_upload_too_large');
  upload.hash.update(raw);
  upload.parts?.push(Buffer.from(raw));
  upload.held += raw.length;
  const received = fault?.kind === 'overclaim' ? upload.size + 1 : upload.held;
  const answer = { success: true, err: '', err_code: '', received_bytes: received };
  return fault?.kind === 'trickle' ? trickle(res, answer) : send(res, 200, answer);
}

function chunkComplete(ctx, body) {
  const { state, res } = ctx;
  const uuid = String(body.upload_uuid ?? '');
  const upload = state.uploads[uuid];
  if (!upload) return failure(res, 'Загрузка не найдена', 'chunk_upload_not_found');
  if (upload.held !== upload.size) return failure(res, 'Файл получен не полностью', 'chunk_upload_incomplete');
  delete state.uploads[uuid];
  if (upload.hash.digest('hex') !== upload.sha256) {
    return failure(res, 'Контрольная сумма не совпала', 'chunk_upload_hash_mismatch');
  }
  const gid = groupFor(state, upload.gid);
  const bytes = upload.parts ? Buffer.concat(upload.parts) : null;
  const record = storeFile(state, gid, { ...upload, bytes });
  return send(res, 200, { success: true, err: '', err_code: '', deduplicated: false, gid, files: [record] });
}

function load(ctx) {
  const { state, res, req, raw } = ctx;
  const parts = multipartParts(req.headers['content-type'], raw);
  if (!parts) return failure(res, 'Ожидается multipart/form-data с границей', 'files_bad_request', 400);
  const field = (name) => parts.find((part) => part.name === name && part.filename === null)?.bytes.toString('utf8');
  // Chat uploads number their parts (`files[0]`, `gid`); the task board's send `files[]` and `group_id`.
  const files = parts.filter((part) => /^files\[\d*\]$/.test(part.name) && part.filename !== null);
  if (!files.length) return failure(res, 'Файлы не переданы', 'files_empty');
  const gid = groupFor(state, field('gid') ?? field('group_id'));
  const records = files.map((part) =>
    storeFile(state, gid, {
      name: part.filename,
      size: part.bytes.length,
      mime: part.type,
      sha256: createHash('sha256').update(part.bytes).digest('hex'),
      bytes: part.bytes,
    }),
  );
  return send(res, 200, { success: true, err: '', err_code: '', group_id: gid, gid, files: records });
}

function remove(ctx, body) {
  const { state, res } = ctx;
  const group = state.fileGroups[Number(body.gid)];
  const fileId = group ? groupFileId(state, group, body.file) : null;
  if (fileId === null) return failure(res, 'Файл не найден', 'file_not_found');
  group.splice(group.indexOf(fileId), 1);
  return envelope(res, { gid: Number(body.gid), file: fileId });
}

export function handleFiles(ctx) {
  const { method, path, res, fields, state } = ctx;
  if (!path.startsWith(PREFIX)) return false;
  if (method === 'GET' && /^\/api\/files\/(get|icon)\//.test(path)) {
    serveFile(ctx);
    return true;
  }
  if (method !== 'POST') return false;
  const route = path.slice(PREFIX.length);
  const fault = takeFault(state, route);
  if (fault?.kind === 'drop') {
    ctx.req.socket.destroy();
    return true;
  }
  if (fault?.kind === 'status') {
    send(res, 503, 'unavailable', 'text/plain');
    return true;
  }
  if (fault?.kind === 'hang') return true;
  if (fault?.kind === 'refuse') {
    if (route === 'chunkPut') failure(res, 'Часть не принята сервером', 'chunk_rejected');
    else failure(res, 'Запрос не принят сервером', `${route}_rejected`);
    return true;
  }
  switch (route) {
    case 'chunkInit':
      chunkInit(ctx, fields);
      return true;
    case 'chunkPut':
      chunkPut(ctx, fault);
      return true;
    case 'chunkStatus': {
      const upload = state.uploads[String(fields.upload_uuid ?? '')];
      if (!upload) failure(res, 'Загрузка не найдена', 'chunk_upload_not_found');
      else send(res, 200, { success: true, err: '', err_code: '', received_bytes: upload.held });
      return true;
    }
    case 'chunkComplete':
      chunkComplete(ctx, fields);
      return true;
    case 'load':
      load(ctx);
      return true;
    case 'delete':
      remove(ctx, fields);
      return true;
    default:
      return false;
  }
}
