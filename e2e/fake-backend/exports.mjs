// The message export family: export jobs (`messagesExportJobCreate`, `messagesExportJobStatus`,
// `messagesExportJobCancel`, `messagesExportJobDownload`) and the direct export of messages (`messagesExport`).
// Archives are small real ZIP files (stored, one text entry per exported message).
//
// A job walks its plan one step per status read: by default "queued" → "running" → "completed". State (merged
// through /__control/state): `exportPlan` {statuses?: [...] (the last one stays), size?: bytes reported when
// completed (default the ZIP's length), rows?: rows_processed while running and after, error?: the error of a
// "failed" status, fileName?: the archive's name, hold?: true keeps every job at its first status, fillerBytes?: one
// more entry of that many bytes, for a large archive}. Recorded:
// `exportJobs` {uuid -> job with its create fields}, `exportCancels` [{job_uuid, status}] (the status it was
// cancelled in).
import { chatApiUser, envelope, failure, send } from './http.mjs';

const PREFIX = '/api/Chat/';
const DEFAULT_STATUSES = ['queued', 'running', 'completed'];

export function defaultExportsState() {
  return { exportPlan: {}, exportJobs: {}, exportCancels: [], nextExportJob: 1 };
}

// ---- ZIP ------------------------------------------------------------------------------------------------------

const CRC_TABLE = Array.from({ length: 256 }, (_, n) => {
  let c = n;
  for (let k = 0; k < 8; k += 1) c = c & 1 ? 0xedb88320 ^ (c >>> 1) : c >>> 1;
  return c >>> 0;
});

function crc32(bytes) {
  let crc = 0xffffffff;
  for (const byte of bytes) crc = CRC_TABLE[(crc ^ byte) & 0xff] ^ (crc >>> 8);
  return (crc ^ 0xffffffff) >>> 0;
}

/** A ZIP of the given entries ({name, text}), stored without compression. */
export function zipOf(entries) {
  const locals = [];
  const centrals = [];
  let offset = 0;
  for (const entry of entries) {
    const name = Buffer.from(entry.name, 'utf8');
    const data = Buffer.from(entry.text, 'utf8');
    const crc = crc32(data);
    const local = Buffer.alloc(30);
    local.writeUInt32LE(0x04034b50, 0);
    local.writeUInt16LE(20, 4);
    local.writeUInt16LE(0x0800, 6); // UTF-8 names
    local.writeUInt32LE(crc, 14);
    local.writeUInt32LE(data.length, 18);
    local.writeUInt32LE(data.length, 22);
    local.writeUInt16LE(name.length, 26);
    const central = Buffer.alloc(46);
    central.writeUInt32LE(0x02014b50, 0);
    central.writeUInt16LE(20, 4);
    central.writeUInt16LE(20, 6);
    central.writeUInt16LE(0x0800, 8);
    central.writeUInt32LE(crc, 16);
    central.writeUInt32LE(data.length, 20);
    central.writeUInt32LE(data.length, 24);
    central.writeUInt16LE(name.length, 28);
    central.writeUInt32LE(offset, 42);
    locals.push(local, name, data);
    centrals.push(central, name);
    offset += local.length + name.length + data.length;
  }
  const directory = Buffer.concat(centrals);
  const end = Buffer.alloc(22);
  end.writeUInt32LE(0x06054b50, 0);
  end.writeUInt16LE(entries.length, 8);
  end.writeUInt16LE(entries.length, 10);
  end.writeUInt32LE(directory.length, 12);
  end.writeUInt32LE(offset, 16);
  return Buffer.concat([...locals, directory, end]);
}

// Each job's archive, made once: a large one takes a while to build.
const archives = new WeakMap();

function archiveOf(state, job) {
  if (archives.has(job)) return archives.get(job);
  const ids = Array.isArray(job.fields.message_ids) ? job.fields.message_ids : [];
  const entries = (ids.length ? ids : ['chat']).map((id) => ({
    name: `message-${id}.txt`,
    text: `Экспорт ${job.fields.attachments_only ? 'вложений' : 'переписки'}: ${job.fields.session_id ?? ''} / ${id}\n`,
  }));
  const filler = Number(state.exportPlan?.fillerBytes) || 0;
  if (filler > 0) entries.push({ name: 'filler.txt', text: 'filler\n'.repeat(Math.ceil(filler / 7)).slice(0, filler) });
  const archive = zipOf(entries);
  archives.set(job, archive);
  return archive;
}

// ---- jobs ----------------------------------------------------------------------------------------------------

function planOf(state) {
  const plan = state.exportPlan ?? {};
  const statuses = Array.isArray(plan.statuses) && plan.statuses.length ? plan.statuses : DEFAULT_STATUSES;
  return { ...plan, statuses };
}

function publicJob(state, job) {
  const plan = planOf(state);
  const status = job.status;
  const done = status === 'completed';
  const bytes = archiveOf(state, job).length;
  return {
    job_uuid: job.job_uuid,
    status,
    stage: done ? 'ready' : status,
    progress: done ? 100 : status === 'running' ? 50 : 0,
    active: status === 'running',
    download_ready: done,
    rows_processed: status === 'queued' ? 0 : (plan.rows ?? job.rowsDefault),
    size: done ? (plan.size ?? bytes) : null,
    error: status === 'failed' ? (plan.error ?? 'Не удалось собрать архив') : null,
  };
}

function advance(state, job) {
  const plan = planOf(state);
  if (plan.hold || job.status === 'cancelled') return;
  job.step = Math.min(job.step + 1, plan.statuses.length - 1);
  job.status = plan.statuses[job.step];
}

function jobOf(ctx, body) {
  const job = ctx.state.exportJobs[String(body.job_uuid ?? '')];
  if (!job) failure(ctx.res, 'Задача экспорта не найдена', 'export_job_not_found');
  return job ?? null;
}

function sendArchive(ctx, job, name) {
  const bytes = archiveOf(ctx.state, job);
  const fileName = name ?? ctx.state.exportPlan?.fileName ?? 'Вложения.zip';
  const ascii = fileName.replace(/[^\x20-\x7e]/g, '_').replace(/["\\]/g, '_');
  ctx.res.setHeader(
    'Content-Disposition',
    `attachment; filename="${ascii}"; filename*=UTF-8''${encodeURIComponent(fileName)}`,
  );
  // The page reads the name across origins only when the header is exposed.
  ctx.res.setHeader(
    'Access-Control-Expose-Headers',
    'Content-Disposition, X-QZ-Session, X-QZ-Session-Id, X-Session-Id',
  );
  send(ctx.res, 200, bytes, 'application/zip');
}

const METHODS = {
  messagesExportJobCreate: (ctx, body) => {
    const uuid = `export-${ctx.state.nextExportJob++}`;
    const plan = planOf(ctx.state);
    const ids = Array.isArray(body.message_ids) ? body.message_ids : [];
    const job = { job_uuid: uuid, fields: body, step: 0, status: plan.statuses[0], rowsDefault: ids.length || 1 };
    ctx.state.exportJobs[uuid] = job;
    envelope(ctx.res, { job: publicJob(ctx.state, job) });
  },
  messagesExportJobStatus: (ctx, body) => {
    const job = jobOf(ctx, body);
    if (!job) return;
    advance(ctx.state, job);
    envelope(ctx.res, { job: publicJob(ctx.state, job) });
  },
  messagesExportJobCancel: (ctx, body) => {
    const job = jobOf(ctx, body);
    if (!job) return;
    ctx.state.exportCancels.push({ job_uuid: job.job_uuid, status: job.status });
    job.status = 'cancelled';
    envelope(ctx.res, { job: publicJob(ctx.state, job) });
  },
  messagesExportJobDownload: (ctx, body) => {
    const job = jobOf(ctx, body);
    if (!job) return;
    if (job.status !== 'completed') return failure(ctx.res, 'Архив ещё не готов', 'export_not_ready');
    sendArchive(ctx, job);
  },
  messagesExport: (ctx, body) => sendArchive(ctx, { fields: body }, 'ChatExport.zip'),
};

/** What the control API shows: every job as its status answer reads now, with its create fields, and the cancels. */
export function exportsRecord(state) {
  const jobs = Object.values(state.exportJobs).map((job) => ({ ...publicJob(state, job), fields: job.fields }));
  return { jobs, cancels: state.exportCancels };
}

export function handleExports(ctx) {
  if (!ctx.path.startsWith(PREFIX) || ctx.method !== 'POST') return false;
  const method = METHODS[ctx.path.slice(PREFIX.length)];
  if (!method) return false;
  if (!chatApiUser(ctx)) return true;
  method(ctx, ctx.fields);
  return true;
}
