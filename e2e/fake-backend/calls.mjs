// The calls service's recordings: GET /api/QzCalls/calls/recordings (by `call_id` or `session_key`) and
// GET /api/QzCalls/calls/recording (the first matching recording's bytes: a WAV tone the browser can decode).
//
// State (merged through /__control/state): `recordings` [{id, call_id?, session_key?, mimeType?, durationSec?,
// sizeBytes?, seconds? (length of the generated audio, default 3), fileName? (Content-Disposition name)}].
import { chatApiUser, envelope, send } from './http.mjs';

export const RECORDINGS_PATH = '/api/QzCalls/calls/recordings';
export const RECORDING_PATH = '/api/QzCalls/calls/recording';

/** A mono 16-bit WAV of `seconds` at 8 kHz: a tone whose loudness rises and falls like speech. */
export function speechLikeWav(seconds = 3, seed = 1) {
  const rate = 8000;
  const count = Math.round(rate * seconds);
  const buffer = Buffer.alloc(44 + count * 2);
  buffer.write('RIFF', 0);
  buffer.writeUInt32LE(36 + count * 2, 4);
  buffer.write('WAVEfmt ', 8);
  buffer.writeUInt32LE(16, 16);
  buffer.writeUInt16LE(1, 20);
  buffer.writeUInt16LE(1, 22);
  buffer.writeUInt32LE(rate, 24);
  buffer.writeUInt32LE(rate * 2, 28);
  buffer.writeUInt16LE(2, 32);
  buffer.writeUInt16LE(16, 34);
  buffer.write('data', 36);
  buffer.writeUInt32LE(count * 2, 40);
  for (let i = 0; i < count; i += 1) {
    const t = i / rate;
    const envelope = Math.abs(Math.sin(t * (2.1 + seed * 0.3))) * (0.35 + 0.65 * Math.abs(Math.sin(t * 0.7 + seed)));
    const sample = Math.sin(2 * Math.PI * 220 * t) * envelope * 0.8;
    buffer.writeInt16LE(Math.round(sample * 32767), 44 + i * 2);
  }
  return buffer;
}

function matching(ctx) {
  const callId = Number(ctx.url.searchParams.get('call_id'));
  const key = ctx.url.searchParams.get('session_key') ?? '';
  return (ctx.state.recordings ?? []).filter((entry) =>
    callId > 0 ? Number(entry.call_id) === callId : key !== '' && entry.session_key === key,
  );
}

function publicRecord(entry) {
  const { id, mimeType = 'audio/wav', durationSec = null, sizeBytes = null } = entry;
  return { id, mimeType, durationSec, sizeBytes };
}

export function handleCalls(ctx) {
  if (ctx.method !== 'GET' || (ctx.path !== RECORDINGS_PATH && ctx.path !== RECORDING_PATH)) return false;
  if (!chatApiUser(ctx)) return true;
  const found = matching(ctx);
  if (ctx.path === RECORDINGS_PATH) {
    envelope(ctx.res, { recordings: found.map(publicRecord) });
    return true;
  }
  const entry = found[0];
  if (!entry) {
    send(ctx.res, 404, { success: false, err: 'Запись не найдена', err_code: 'recording_not_found' });
    return true;
  }
  ctx.res.setHeader('Content-Disposition', `attachment; filename="${entry.fileName ?? `call-${entry.id}.wav`}"`);
  // The page reads the name across origins only when the header is exposed.
  ctx.res.setHeader(
    'Access-Control-Expose-Headers',
    'Content-Disposition, X-QZ-Session, X-QZ-Session-Id, X-Session-Id',
  );
  send(ctx.res, 200, speechLikeWav(entry.seconds ?? 3, Number(entry.id) || 1), 'audio/wav');
  return true;
}
