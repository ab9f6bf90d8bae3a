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

    const ws = new WebSocket(`${backend.origin.replace('http', 'ws')}/ws?sessid=x`);
    await new Promise((resolve) => ws.once('open', resolve));
    const received = new Promise((resolve) => ws.once('message', (data) => resolve(JSON.parse(String(data)))));
    assert.deepEqual(await control.push({ type: 'ping' }), { sent: 1 });
    assert.deepEqual(await received, { type: 'ping' });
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
