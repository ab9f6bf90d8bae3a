// The fake backend's files family over real HTTP: chunked uploads with resume, faults and the hash check,
// multipart uploads and removal from a group.
import assert from 'node:assert/strict';
import { createHash } from 'node:crypto';
import { test } from 'node:test';
import { controlClient, startFakeBackend } from '../fake-backend/server.mjs';

test('files family: chunks, resume, faults, hash check, multipart and delete', async () => {
  const backend = await startFakeBackend();
  const control = controlClient(backend.origin);
  const json = (route, body) =>
    fetch(`${backend.origin}/api/files/${route}`, {
      method: 'POST',
      headers: { 'Content-Type': 'application/json' },
      body: JSON.stringify(body),
    }).then((response) => response.json());
  const put = (uuid, offset, bytes) =>
    fetch(`${backend.origin}/api/files/chunkPut?upload_uuid=${encodeURIComponent(uuid)}&offset=${offset}`, {
      method: 'POST',
      headers: { 'Content-Type': 'application/octet-stream' },
      body: bytes,
    }).then((response) => response.json());
  try {
    const data = Buffer.from(Array.from({ length: 300 }, (_, index) => index & 0xff));
    const sha256 = createHash('sha256').update(data).digest('hex');
    const init = await json('chunkInit', { name: 'a.bin', size: 300, sha256, mime: '', gid: 0 });
    assert.equal(init.success, true);
    assert.equal((await put(init.upload_uuid, 0, data.subarray(0, 100))).received_bytes, 100);
    // A second init of the same file resumes where the server stands.
    const again = await json('chunkInit', { name: 'a.bin', size: 300, sha256, mime: '', gid: 0 });
    assert.deepEqual([again.upload_uuid, again.received_bytes], [init.upload_uuid, 100]);
    assert.deepEqual(await put(init.upload_uuid, 0, data.subarray(0, 100)), {
      success: false,
      err: 'Смещение не совпадает',
      err_code: 'chunk_upload_offset_mismatch',
      data: null,
      received_bytes: 100,
    });

    await control.setState({ fileFaults: [{ route: 'chunkPut', kind: 'stall', times: 1 }] });
    assert.deepEqual(await put(init.upload_uuid, 100, data.subarray(100, 200)), { success: true, received_bytes: 100 });
    // A hung slice is never answered; an over-claiming one takes the bytes and names one beyond the file.
    await control.setState({ fileFaults: [{ route: 'chunkPut', kind: 'hang', times: 1 }] });
    await assert.rejects(
      fetch(`${backend.origin}/api/files/chunkPut?upload_uuid=${init.upload_uuid}&offset=100`, {
        method: 'POST',
        headers: { 'Content-Type': 'application/octet-stream' },
        body: data.subarray(100, 200),
        signal: AbortSignal.timeout(500),
      }),
      { name: 'TimeoutError' },
    );
    await control.setState({ fileFaults: [{ route: 'chunkPut', kind: 'overclaim', times: 1 }] });
    assert.equal((await put(init.upload_uuid, 100, data.subarray(100, 200))).received_bytes, 301);
    assert.equal((await json('chunkStatus', { upload_uuid: init.upload_uuid })).received_bytes, 200);
    await control.setState({ fileFaults: [{ route: 'chunkPut', kind: 'reset', times: 1 }] });
    assert.equal((await put(init.upload_uuid, 100, data.subarray(100, 200))).received_bytes, 0);
    assert.equal((await json('chunkStatus', { upload_uuid: init.upload_uuid })).received_bytes, 0);
    await put(init.upload_uuid, 0, data.subarray(0, 200));
    assert.equal((await put(init.upload_uuid, 200, data.subarray(200))).received_bytes, 300);
    const done = await json('chunkComplete', { upload_uuid: init.upload_uuid });
    assert.equal(done.success, true);
    assert.deepEqual([done.files[0].size, done.files[0].sha256], [300, sha256]);

    const dedup = await json('chunkInit', { name: 'b.bin', size: 300, sha256, mime: '', gid: done.gid });
    assert.deepEqual([dedup.deduplicated, dedup.gid, dedup.files[0].name], [true, done.gid, 'b.bin']);

    const wrong = await json('chunkInit', { name: 'c.bin', size: 3, sha256: 'f'.repeat(64), mime: '', gid: 0 });
    await put(wrong.upload_uuid, 0, Buffer.from('abc'));
    assert.equal(
      (await json('chunkComplete', { upload_uuid: wrong.upload_uuid })).err_code,
      'chunk_upload_hash_mismatch',
    );

    const form = new FormData();
    form.append('files[0]', new Blob(['hello']), 'h.txt');
    form.append('files[1]', new Blob([new Uint8Array([0, 255, 13, 10])]), 'b.bin');
    form.append('gid', String(done.gid));
    form.append('format', '1');
    const loaded = await (await fetch(`${backend.origin}/api/files/load`, { method: 'POST', body: form })).json();
    assert.deepEqual(
      loaded.files.map((file) => [file.name, file.size]),
      [
        ['h.txt', 5],
        ['b.bin', 4],
      ],
    );
    assert.equal(loaded.group_id, done.gid);
    // Without its boundary a multipart body cannot be read.
    const bare = await fetch(`${backend.origin}/api/files/load`, {
      method: 'POST',
      headers: { 'Content-Type': 'multipart/form-data' },
      body: 'x',
    });
    assert.equal(bare.status, 400);

    assert.equal((await json('delete', { gid: done.gid, file: loaded.files[0].id })).success, true);
    assert.equal((await json('delete', { gid: done.gid, file: loaded.files[0].id })).err_code, 'file_not_found');

    const calls = await control.calls();
    const recordedPut = calls.find((call) => call.path === '/api/files/chunkPut');
    assert.deepEqual([recordedPut.body, recordedPut.bytes], ['', 100]);
  } finally {
    await backend.close();
  }
});
