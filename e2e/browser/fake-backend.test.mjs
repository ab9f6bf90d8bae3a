// The fake backend's control API, which every later browser test relies on.
import assert from 'node:assert/strict';
import { test } from 'node:test';
import WebSocket from 'ws';
import { controlClient, startFakeBackend } from '../fake-backend/server.mjs';

test('control API: record, override, push and drop', async () => {
  const backend = await startFakeBackend();
  const control = controlClient(backend.origin);
  try {
    const preflight = await fetch(`${backend.origin}/api/User/me`, {
      method: 'OPTIONS',
      headers: { Origin: 'http://127.0.0.1:1', 'Access-Control-Request-Method': 'GET' },
    });
    assert.equal(preflight.status, 204);
    assert.equal(preflight.headers.get('access-control-allow-credentials'), 'true');

    await control.override({ method: 'GET', path: '/qz.cfg.yaml', status: 500, times: 1 });
    assert.equal((await fetch(`${backend.origin}/qz.cfg.yaml`)).status, 500);
    assert.equal((await fetch(`${backend.origin}/qz.cfg.yaml`)).status, 200);

    const ws = new WebSocket(`${backend.origin.replace('http', 'ws')}/ws?sessid=PAIRsession000000000001`);
    await new Promise((resolve) => ws.once('open', resolve));
    const received = new Promise((resolve) => ws.once('message', (data) => resolve(JSON.parse(String(data)))));
    assert.deepEqual(await control.push({ type: 'ping' }), { sent: 1 });
    assert.deepEqual(await received, { type: 'ping' });
    // A flood arrives whole and in order, spread over the time asked for.
    const flooded = [];
    ws.on('message', (data) => flooded.push(JSON.parse(String(data)).n));
    const frames = Array.from({ length: 300 }, (_, n) => ({ type: 'chat_typing', n }));
    const answer = await control.flood(frames, { spreadMs: 200, record: false });
    assert.deepEqual([answer.frames, answer.sent], [300, 300]);
    assert.ok(answer.ms >= 150, `spread over ${answer.ms} ms`);
    await new Promise((resolve) => setTimeout(resolve, 100));
    assert.deepEqual(
      flooded,
      Array.from({ length: 300 }, (_, n) => n),
    );
    const closed = new Promise((resolve) => ws.once('close', (code) => resolve(code)));
    await control.drop(undefined, 4001);
    assert.equal(await closed, 4001);

    const calls = await control.calls();
    assert.deepEqual(
      calls.map((call) => `${call.method} ${call.path}`),
      ['GET /qz.cfg.yaml', 'GET /qz.cfg.yaml', 'WS /ws'],
    );
  } finally {
    await backend.close();
  }
});

test('Chat API family: envelope, carriers, refusals and recorded calls', async () => {
  const backend = await startFakeBackend();
  const control = controlClient(backend.origin);
  const post = (method, body, headers = {}) =>
    fetch(`${backend.origin}/api/Chat/${method}`, {
      method: 'POST',
      headers: { 'Content-Type': 'application/json', ...headers },
      body: JSON.stringify(body),
    }).then(async (response) => ({ status: response.status, body: await response.json() }));
  try {
    const session = 'PAIRsession000000000001';
    assert.deepEqual(await post('init', {}), {
      status: 401,
      body: { success: false, err: 'Неавторизован', err_code: 'unauthorized', data: null },
    });
    const missing = await post('noSuchMethod', { qz_session: session });
    assert.equal(missing.body.err_code, '10404');
    const sent = await post('message/send', { session_id: 'SESSION-DEMO-2', text: 'hi' }, { 'X-QZ-Session': session });
    assert.equal(sent.body.success, true);
    assert.equal(sent.body.session_id, 'SESSION-DEMO-2');

    const calls = await control.calls();
    assert.deepEqual(
      calls.map((call) => [call.chatMethod, call.carriers.map((c) => `${c.in}:${c.name}`)]),
      [
        ['init', []],
        ['noSuchMethod', ['body:qz_session']],
        ['message/send', ['header:x-qz-session']],
      ],
    );
    assert.deepEqual(calls[2].fields, { session_id: 'SESSION-DEMO-2', text: 'hi' });
  } finally {
    await backend.close();
  }
});

test('realtime family: tickets, refused sockets and a replay ledger shared with pushed frames', async () => {
  const backend = await startFakeBackend();
  const control = controlClient(backend.origin);
  const wsBase = backend.origin.replace('http', 'ws');
  const post = (path, body, headers = {}) =>
    fetch(backend.origin + path, {
      method: 'POST',
      headers: { 'Content-Type': 'application/json', ...headers },
      body: JSON.stringify(body),
    }).then((response) => response.json());
  const opened = (url) =>
    new Promise((resolve) => {
      const ws = new WebSocket(url);
      ws.once('open', () => resolve(ws));
      ws.once('unexpected-response', (_req, res) => resolve(res.statusCode));
      ws.once('error', () => resolve('error'));
    });
  try {
    assert.equal((await post('/api/Websocket/ticket', {})).err_code, 'unauthorized');
    const answer = await post('/api/Websocket/ticket', {}, { 'X-QZ-Session': 'PAIRsession000000000001' });
    assert.match(answer.data.ticket, /^qzwt_[A-Za-z0-9_-]{43}$/);
    assert.equal(answer.data.expires_in, 60);
    assert.ok(Date.parse(answer.data.expires_at) > Date.now());

    assert.equal(await opened(`${wsBase}/ws?sessid=unknown`), 401);
    const ws = await opened(`${wsBase}/ws?qz_ws_ticket=${answer.data.ticket}`);
    assert.equal(typeof ws, 'object');
    // A ticket is good for one socket.
    assert.equal(await opened(`${wsBase}/ws?qz_ws_ticket=${answer.data.ticket}`), 401);

    const received = new Promise((resolve) => ws.once('message', (data) => resolve(JSON.parse(String(data)))));
    const live = await control.push({ type: 'chat_typing', session_id: 'SESSION-DEMO-1' });
    assert.deepEqual(live, { sent: 1, realtime_event_id: 1 });
    assert.deepEqual(await received, { type: 'chat_typing', session_id: 'SESSION-DEMO-1', realtime_event_id: 1 });
    assert.deepEqual(
      await control.push({ type: 'chat_new', session_id: 'SESSION-DEMO-1' }, undefined, { deliver: false }),
      {
        sent: 0,
        realtime_event_id: 2,
      },
    );
    const replay = await post(
      '/api/Chat/realtimeReplay',
      { session_id: 'SESSION-DEMO-1', after_id: 1, limit: 200 },
      { 'X-QZ-Session': 'PAIRsession000000000001' },
    );
    assert.deepEqual(
      replay.data.items.map((item) => [item.id, item.payload.type]),
      [[2, 'chat_new']],
    );
    await control.setState({ realtimeLedgerCapacity: 1 });
    await control.push({ type: 'chat_typing', session_id: 'SESSION-DEMO-1' }, undefined, { deliver: false });
    const missing = await post(
      '/api/Chat/realtimeReplay',
      { session_id: 'SESSION-DEMO-1', after_id: 1 },
      { 'X-QZ-Session': 'PAIRsession000000000001' },
    );
    assert.equal(missing.data.ledger_missing, true);
    ws.close();
  } finally {
    await backend.close();
  }
});

test('Direct LAN family: capabilities, devices per user and one offer from offered to done', async () => {
  const backend = await startFakeBackend();
  const control = controlClient(backend.origin);
  const post = (method, body, session = 'PAIRsession000000000001') =>
    fetch(`${backend.origin}/api/Chat/${method}`, {
      method: 'POST',
      headers: { 'Content-Type': 'application/json', 'X-QZ-Session': session },
      body: JSON.stringify(body),
    }).then((response) => response.json());
  const other = 'dzat_pairauth000000000001';
  try {
    assert.equal((await post('fileCapabilities', {})).err_code, '10404', 'missing until a test sets it');
    await control.setState({ fileCapabilities: { p2p: { allowed: true } } });
    assert.deepEqual((await post('fileCapabilities', {})).data, { p2p: { allowed: true } });

    const device = (id) => ({
      machine_id: `m-${id}`,
      device_instance_id: `d-${id}`,
      presence_urls: [`http://x/${id}`],
    });
    assert.equal((await post('devicePresenceReport', { status: 'online' })).err_code, 'device_ids_required');
    await post('devicePresenceReport', { ...device('a'), status: 'online' });
    await post('devicePresenceReport', { ...device('b'), status: 'online' });
    await post('devicePresenceReport', { ...device('c'), status: 'online' }, other);
    await post('devicePresenceOffline', { device_instance_id: 'd-b', machine_id: 'm-b' });
    const listed = await post('devicePresenceList', { status: 'online', limit: 20 });
    assert.deepEqual(
      listed.data.map((entry) => entry.device_instance_id),
      ['d-a'],
    );

    const offer = {
      session_id: 'SESSION-SELF-7',
      offer_uuid: 'offer-1',
      native_offer_id: 'offer-1',
      token: 't',
      urls: ['http://x/file'],
      file_name: 'a.txt',
      size: 3,
      sha256: 'a'.repeat(64),
      sender_machine_id: 'm-a',
      sender_device_instance_id: 'd-a',
      recipient_machine_id: 'm-b',
      recipient_device_instance_id: 'd-b',
      transport: 'direct_lan',
      expires_at_ms: Date.now() + 60_000,
    };
    assert.equal((await post('fileTransferOfferCreate', offer)).data.status, 'offered');
    assert.equal((await post('fileTransferOfferCreate', offer)).err_code, 'offer_exists');
    const list = { session_id: 'SESSION-SELF-7', machine_id: 'm-b', device_instance_id: 'd-b', status: 'active' };
    assert.deepEqual((await post('fileTransferOfferList', list, other)).data, [], 'another user sees nothing');
    assert.equal((await post('fileTransferOfferList', list)).data[0].offer_uuid, 'offer-1');
    const ids = { offer_uuid: 'offer-1', machine_id: 'm-b', device_instance_id: 'd-b' };
    assert.equal(
      (await post('fileTransferOfferAccept', { ...ids, device_instance_id: 'd-c' })).err_code,
      'offer_wrong_device',
    );
    assert.equal((await post('fileTransferOfferAccept', ids)).data.status, 'accepted');
    const progress = { bytes_done: 3, bytes_total: 3, percent: 100, full_path: 'a.txt', sha256: 'a'.repeat(64) };
    const done = await post('fileTransferOfferDone', { ...ids, progress });
    assert.deepEqual([done.data.status, done.data.progress], ['done', progress]);
    assert.deepEqual((await post('fileTransferOfferList', list)).data, [], 'a done offer is no longer active');
    assert.equal((await post('fileTransferOfferFail', { ...ids, reason: 'late' })).err_code, 'offer_bad_status');
  } finally {
    await backend.close();
  }
});
