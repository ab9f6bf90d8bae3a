// Message attachments: the bytes of message files, their access addresses, and fetching files that an outside
// channel holds (`remote_pending`) on request.
//
//   GET  /media/<seed>/<w>x<h>/<rendition>.svg   a picture of w×h (small 128, compact 250, medium 650 and large
//                                                1024 px wide, `orig` as is), drawn from the seed
//   GET  /files/<id>/<name>                      a document's bytes (`?download=1`: as an attachment)
//   messageFileMaterialize {session_id, message_id | chat_message_id}
//        every pending file that is downloadable from a provider that allows it becomes a stored file (images get
//        renditions); answers data {message_id, files, files_group_id}; nothing to fetch: remote_file_unavailable
//   messageFileAccess      {session_id, message_id, file_id}   data {url, download_url, name, size}
//
// Faults through the state: `materializeFailures` (a count) answers that many calls with success false and the
// code `remote_file_materialize_failed`.
import { envelope, failure, send } from './http.mjs';

const RENDITION_WIDTHS = { small: 128, compact: 250, medium: 650, large: 1024 };
const PROVIDERS = new Set(['telegram:userapi', 'max:userapi', 'whatsapp:waapi']);

/** Renditions of a picture served by this module. */
export function mediaRenditions(seed, width, height) {
  const base = `/media/${encodeURIComponent(seed)}/${width}x${height}`;
  return {
    small: `${base}/small.svg`,
    compact: `${base}/compact.svg`,
    medium: `${base}/medium.svg`,
    large: `${base}/large.svg`,
    url: `${base}/orig.svg`,
  };
}

function hashOf(text) {
  let hash = 2166136261;
  for (const char of String(text)) hash = Math.imul(hash ^ char.codePointAt(0), 16777619) >>> 0;
  return hash;
}

/** A landscape: sky, sun, two ridges and a lake, coloured by the seed. */
function picture(seed, width, height) {
  const hue = hashOf(seed) % 360;
  const sunX = 0.2 + (hashOf(`${seed}x`) % 60) / 100;
  const ridge = (offset, amplitude, y) => {
    const points = [];
    for (let i = 0; i <= 8; i += 1) {
      const wave = Math.sin(i * 1.3 + offset) * amplitude + Math.sin(i * 0.6 + offset * 2) * amplitude * 0.6;
      points.push(`${((i / 8) * width).toFixed(1)},${(height * (y + wave)).toFixed(1)}`);
    }
    return `0,${height} ${points.join(' ')} ${width},${height}`;
  };
  const offset = (hashOf(`${seed}r`) % 100) / 10;
  return `<svg xmlns="http://www.w3.org/2000/svg" width="${width}" height="${height}" viewBox="0 0 ${width} ${height}">
<defs>
<linearGradient id="sky" x1="0" y1="0" x2="0" y2="1">
<stop offset="0" stop-color="hsl(${hue},70%,62%)"/><stop offset="1" stop-color="hsl(${(hue + 40) % 360},80%,84%)"/>
</linearGradient>
<linearGradient id="lake" x1="0" y1="0" x2="0" y2="1">
<stop offset="0" stop-color="hsl(${(hue + 180) % 360},45%,42%)"/><stop offset="1" stop-color="hsl(${(hue + 200) % 360},50%,26%)"/>
</linearGradient>
</defs>
<rect width="${width}" height="${height}" fill="url(#sky)"/>
<circle cx="${(width * sunX).toFixed(1)}" cy="${(height * 0.3).toFixed(1)}" r="${(Math.min(width, height) * 0.11).toFixed(1)}" fill="hsl(${(hue + 50) % 360},95%,92%)"/>
<polygon points="${ridge(offset, 0.06, 0.52)}" fill="hsl(${(hue + 200) % 360},28%,48%)"/>
<polygon points="${ridge(offset + 2, 0.05, 0.64)}" fill="hsl(${(hue + 160) % 360},35%,32%)"/>
<rect y="${(height * 0.78).toFixed(1)}" width="${width}" height="${(height * 0.22).toFixed(1)}" fill="url(#lake)"/>
</svg>`;
}

function serveMedia(ctx, parts) {
  const [seed, size, file] = parts;
  const match = /^(\d+)x(\d+)$/.exec(size ?? '');
  const rendition = /^(small|compact|medium|large|orig)\.svg$/.exec(file ?? '')?.[1];
  if (!match || !rendition) return send(ctx.res, 404, 'not found', 'text/plain');
  const [width, height] = [Number(match[1]), Number(match[2])];
  const target = rendition === 'orig' ? width : Math.min(width, RENDITION_WIDTHS[rendition]);
  const scaled = Math.max(1, Math.round((height * target) / width));
  ctx.res.setHeader('Cache-Control', 'no-store');
  send(ctx.res, 200, picture(decodeURIComponent(seed), target, scaled), 'image/svg+xml');
}

function serveFile(ctx, parts) {
  const name = decodeURIComponent(parts.slice(1).join('/') || 'file');
  const body = `Файл ${name} из тестового сервера.\n`;
  if (ctx.url.searchParams.get('download') === '1') {
    ctx.res.setHeader('Content-Disposition', `attachment; filename*=UTF-8''${encodeURIComponent(name)}`);
  }
  send(ctx.res, 200, body, 'application/octet-stream');
}

/** GET routes of message file bytes; false when the request is not one. */
export function handleMessageFiles(ctx) {
  if (ctx.method !== 'GET') return false;
  const parts = ctx.path.split('/').filter(Boolean);
  if (parts[0] === 'media') serveMedia(ctx, parts.slice(1));
  else if (parts[0] === 'files') serveFile(ctx, parts.slice(1));
  else return false;
  return true;
}

function messageOf(state, chat, body) {
  const list = state.messages[chat.session_id] ?? [];
  const id = Number(body.message_id);
  const chatId = Number(body.chat_message_id);
  if (id > 0) return list.find((message) => message.id === id) ?? null;
  if (chatId > 0) return list.find((message) => Number(message.chat_message_id ?? message.id) === chatId) ?? null;
  return null;
}

function fetched(state, file) {
  const id = state.nextFileId++;
  const name = String(file.name ?? `file-${id}`);
  const stored = {
    id,
    type: file.type,
    name,
    file_size: file.file_size ?? file.size ?? null,
    storage_mode: 'stored',
    provider: file.provider,
  };
  if (file.type === 'img') {
    const width = Number(file.width) || 1280;
    const height = Number(file.height) || 960;
    return { ...stored, ...mediaRenditions(`fetched-${id}`, width, height), width, height };
  }
  return { ...stored, url: `/files/${id}/${encodeURIComponent(name)}` };
}

/** The Chat API methods of message files; each gets (ctx, body) and answers itself. */
export function messageFileMethods(chatOf) {
  return {
    messageFileMaterialize: (ctx, body) => {
      const { state } = ctx;
      if (state.materializeFailures > 0) {
        state.materializeFailures -= 1;
        return failure(ctx.res, 'remote_file_materialize_failed', 'remote_file_materialize_failed');
      }
      const chat = chatOf(state, body.session_id);
      const message = chat ? messageOf(state, chat, body) : null;
      if (!message) return failure(ctx.res, 'Сообщение не найдено', 'message_not_found');
      let changed = false;
      message.files = (message.files ?? []).map((file) => {
        const can =
          file.storage_mode === 'remote_pending' && file.downloadable === true && PROVIDERS.has(file.provider);
        if (!can) return file;
        changed = true;
        return fetched(state, file);
      });
      if (!changed) return failure(ctx.res, 'Файл недоступен у провайдера', 'remote_file_unavailable');
      message.files_group_id ??= state.nextGroupId++;
      envelope(ctx.res, { message_id: message.id, files: message.files, files_group_id: message.files_group_id });
    },
    messageFileAccess: (ctx, body) => {
      const chat = chatOf(ctx.state, body.session_id);
      const message = chat ? messageOf(ctx.state, chat, body) : null;
      const file = (message?.files ?? []).find((entry) => Number(entry.id) === Number(body.file_id));
      const url = file?.url ?? file?.large ?? '';
      if (!url) return failure(ctx.res, 'Файл не найден', 'file_not_found');
      const separator = url.includes('?') ? '&' : '?';
      envelope(ctx.res, {
        url,
        download_url: `${url}${separator}download=1`,
        name: file.name,
        size: file.file_size ?? file.size ?? null,
      });
    },
  };
}
