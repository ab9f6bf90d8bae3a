// The file service family (file groups and their drafts).
//
//   POST /api/VaRavoz/get                  {gid}; the files of state `fileGroups[gid]`
//   POST /api/VaRavoz/draft/init           {source_gid, ttl_minutes}; a new draft (copies of the source's files)
//   POST /api/VaRavoz/draft/get            {gid, draft_token}; the draft's files
//   POST /api/VaRavoz/draft/load           multipart {gid, draft_token, single, f[] | fileIds[]}; adds the files (single:
//                                          replaces them) and answers the new ones only
//   POST /api/VaRavoz/draft/delete         {gid, draft_token, file}
//   POST /api/VaRavoz/draft/sort           {gid, draft_token, data: JSON ["file-<fileid>", …]}
//   POST /api/VaRavoz/draft/settings/get   {gid, draft_token, id_file}; POST …/settings/update {…, name, alt_text}
//   POST /api/VaRavoz/draft/commit         {gid, draft_token}; the draft becomes a new group: {final_gid}
//   POST /api/VaRavoz/draft/discard, …/draft/touch
//   GET  /api/VaRavoz/thumb/<id>.svg       a drawn thumbnail
// A wrong token answers the backend's mismatch failure. State: `fileGroups` (gid to file records), `fileDrafts`.
import { failure, send } from './http.mjs';

const PREFIX = '/api/VaRavoz/';
const COLOURS = ['#2563eb', '#16a34a', '#db2777', '#ea580c', '#7c3aed', '#0891b2'];

let counter = 100;
const next = () => (counter += 1);

function uploadedParts(contentType, raw) {
  const boundary = /boundary=("?)([^";]+)\1/i.exec(String(contentType ?? ''))?.[2];
  if (!boundary) return [];
  const text = raw.toString('latin1');
  const parts = [];
  for (const part of text.split(`--${boundary}`)) {
    const filename = /filename="([^"]*)"/.exec(part)?.[1];
    if (filename === undefined) continue;
    const type = /content-type:\s*([^\r\n]+)/i.exec(part)?.[1]?.trim() ?? 'application/octet-stream';
    const at = part.indexOf('\r\n\r\n');
    const size = at >= 0 ? Buffer.byteLength(part.slice(at + 4).replace(/\r\n$/, ''), 'latin1') : 0;
    parts.push({ name: Buffer.from(filename, 'latin1').toString('utf8'), type, size });
  }
  return parts;
}

function fileRecord({ name, type, size }) {
  const id = next();
  const ext = (/\.([^.]+)$/.exec(name)?.[1] ?? '').toLowerCase();
  const image = type.startsWith('image/');
  const thumb = image ? `/api/VaRavoz/thumb/${id}.svg` : '';
  return {
    fileid: String(id),
    id_file: String(5000 + id),
    file: `/files/${id}/${encodeURIComponent(name)}`,
    name,
    ext,
    type: image ? 'img' : 'doc',
    fsize: size < 1024 ? `${size} Б` : `${Math.round(size / 1024)} КБ`,
    preview: thumb,
    cm: thumb,
    sm: thumb,
    md: thumb,
    lg: thumb,
  };
}

const copyOf = (file) => ({ ...file, fileid: String(next()) });

function expiry() {
  return new Date(Date.now() + 60 * 60 * 1000).toISOString();
}

function draftOf(ctx) {
  const draft = ctx.state.fileDrafts?.[String(ctx.fields.gid ?? '')];
  if (!draft || draft.token !== ctx.fields.draft_token) return null;
  return draft;
}

const mismatch = (ctx, path) =>
  failure(ctx.res, 'Несовпадение draft_token', `varavoz_${path.replace(/\//g, '_')}__draft_token_mismatch`);

function thumb(ctx, id) {
  const colour = COLOURS[Number(id) % COLOURS.length];
  const svg = `<svg xmlns="http://www.w3.org/2000/svg" width="300" height="400" viewBox="0 0 300 400"><rect width="300" height="400" fill="${colour}"/><circle cx="210" cy="110" r="46" fill="#fef3c7" opacity="0.9"/><path d="M0 320 L90 210 L170 290 L230 230 L300 300 L300 400 L0 400 Z" fill="#0f172a" opacity="0.55"/></svg>`;
  send(ctx.res, 200, svg, 'image/svg+xml');
}

function draftRoute(ctx, path) {
  const drafts = (ctx.state.fileDrafts ??= {});
  if (path === 'draft/init') {
    const source = (ctx.state.fileGroups ?? {})[String(ctx.fields.source_gid ?? '0')] ?? [];
    const gid = String(next() + 9000);
    const token = `tok-${gid}-${Math.random().toString(36).slice(2, 8)}`;
    drafts[gid] = { token, source: String(ctx.fields.source_gid ?? '0'), files: source.map(copyOf) };
    return send(ctx.res, 200, {
      success: true,
      draft_gid: gid,
      draft_token: token,
      draft_expires_at: expiry(),
      files: drafts[gid].files,
    });
  }
  const draft = draftOf(ctx);
  if (!draft) return mismatch(ctx, path);
  switch (path) {
    case 'draft/get':
      return send(ctx.res, 200, { success: true, files: draft.files });
    case 'draft/load': {
      const added = uploadedParts(ctx.req.headers['content-type'], ctx.raw).map(fileRecord);
      draft.files = ctx.fields.single === '1' ? added : [...draft.files, ...added];
      return send(ctx.res, 200, { success: true, draft_gid: ctx.fields.gid, files: added, draft_expires_at: expiry() });
    }
    case 'draft/delete':
      draft.files = draft.files.filter((file) => file.fileid !== String(ctx.fields.file));
      return send(ctx.res, 200, { success: true });
    case 'draft/sort': {
      const order = JSON.parse(String(ctx.fields.data ?? '[]'));
      const rank = (file) => order.indexOf(`file-${file.fileid}`);
      draft.files = [...draft.files].sort((a, b) => rank(a) - rank(b));
      return send(ctx.res, 200, { success: true });
    }
    case 'draft/settings/get': {
      const file = draft.files.find((held) => held.id_file === String(ctx.fields.id_file));
      if (!file) return failure(ctx.res, 'Файл не найден', 'varavoz_file_not_found');
      return send(ctx.res, 200, {
        success: true,
        data: {
          name: file.name,
          alt_text: file.alt_text ?? '',
          type_file: file.type === 'img' ? 'img' : 'doc',
          small_size: (file.sm || file.cm || file.preview).replace(/^\//, ''),
          width: file.type === 'img' ? 300 : null,
          height: file.type === 'img' ? 400 : null,
          aspect_ratio: file.type === 'img' ? '0.75' : null,
          aspect_ratio_fraction: file.type === 'img' ? '3/4' : null,
          has_transparency: 0,
          quality_score: file.type === 'img' ? 'высокое' : null,
          color_tone: file.type === 'img' ? 'тёплый' : null,
          color_scheme: file.type === 'img' ? 'светлая' : null,
        },
      });
    }
    case 'draft/settings/update': {
      const file = draft.files.find((held) => held.id_file === String(ctx.fields.id_file));
      if (file) Object.assign(file, { name: ctx.fields.name ?? file.name, alt_text: ctx.fields.alt_text ?? '' });
      return send(ctx.res, 200, { success: true });
    }
    case 'draft/commit': {
      const finalGid = String(next() + 20000);
      (ctx.state.fileGroups ??= {})[finalGid] = draft.files;
      delete drafts[ctx.fields.gid];
      return send(ctx.res, 200, { success: true, final_gid: finalGid });
    }
    case 'draft/discard':
      delete drafts[ctx.fields.gid];
      return send(ctx.res, 200, { success: true });
    case 'draft/touch':
      return send(ctx.res, 200, { success: true, draft_expires_at: expiry() });
    default:
      return send(ctx.res, 404, { success: false, err: 'not_found' });
  }
}

export function handleDrafts(ctx) {
  if (!ctx.path.startsWith(PREFIX)) return false;
  const path = ctx.path.slice(PREFIX.length);
  const drawn = /^thumb\/(\d+)\.svg$/.exec(path);
  if (drawn && ctx.method === 'GET') {
    thumb(ctx, drawn[1]);
    return true;
  }
  if (ctx.method !== 'POST') return false;
  if (path === 'get') {
    send(ctx.res, 200, { success: true, files: (ctx.state.fileGroups ?? {})[String(ctx.fields.gid ?? '')] ?? [] });
    return true;
  }
  draftRoute(ctx, path);
  return true;
}
