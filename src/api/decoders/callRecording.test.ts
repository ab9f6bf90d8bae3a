import { expect, test } from 'vitest';
import { recordingExtension, recordingFileNameOf, recordingsOf } from './callRecording';

test('recordings come from `data`, else the body; entries without an id are dropped', () => {
  const entry = { id: 12, mimeType: 'audio/wav', durationSec: 187, sizeBytes: 30_000 };
  expect(recordingsOf({ success: true, data: { recordings: [entry, { mimeType: 'audio/ogg' }] } })).toEqual([
    { id: '12', mimeType: 'audio/wav', durationSec: 187, sizeBytes: 30_000 },
  ]);
  expect(recordingsOf({ recordings: [{ id: 'r-1', duration_sec: '0', mime_type: 'audio/ogg' }] })).toEqual([
    { id: 'r-1', mimeType: 'audio/ogg', durationSec: null, sizeBytes: null },
  ]);
  expect(recordingsOf({ data: null })).toEqual([]);
});

test.each([
  ['audio/wav', 'wav'],
  ['audio/x-wav', 'wav'],
  ['audio/ogg; codecs=opus', 'ogg'],
  ['audio/mpeg', 'mp3'],
  ['', 'mp3'],
])('the extension of %j is %s', (type, extension) => {
  expect(recordingExtension(type)).toBe(extension);
});

test.each([
  [`attachment; filename*=UTF-8''%D0%B7%D0%B2%D0%BE%D0%BD%D0%BE%D0%BA.wav`, 'звонок.wav'],
  [`attachment; filename*=call%2012.ogg`, 'call 12.ogg'],
  ['attachment; filename="call-12.mp3"', 'call-12.mp3'],
  ['attachment; filename=call%2012.mp3', 'call 12.mp3'],
  [`attachment; filename="plain.wav"; filename*=UTF-8''better.wav`, 'better.wav'],
  ['inline', ''],
  [null, ''],
])('Content-Disposition %j names %j', (header, name) => {
  expect(recordingFileNameOf(header)).toBe(name);
});
