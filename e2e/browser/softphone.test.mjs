// The softphone against a SIP-over-WebSocket registrar on loopback (e2e/fake-backend/sip.mjs) and a second page
// running JsSIP as the far end, in Chromium with fake media devices: the assigned number registers, a call to the
// peer is answered and audio flows both ways (inbound RTP bytes on both ends), hold and unhold go out as
// re-INVITEs, tones go in band (RTP, no SIP INFO), hang-up sends BYE; a ringing call shows the call screen and the
// incoming card, a taken-over call with the handover header is answered by itself; typed credentials the PBX
// answers 401 show its error and nothing of the password is stored. Screenshots of the panel and the call screens
// in both themes go to e2e/artifacts. The chat header's call button dials a colleague's extension.
import assert from 'node:assert/strict';
import { createServer } from 'node:http';
import { mkdtempSync, readFileSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { test, before, after } from 'node:test';
import { build } from 'vite';
import { startFakeSip } from '../fake-backend/sip.mjs';
import { seriousViolations } from '../lib/a11y.mjs';
import { FAKE_MEDIA_ARGS } from '../lib/browser.mjs';
import { artifactPath, eventually, withWorld } from '../lib/harness.mjs';
import { signedInHost } from '../lib/profiles.mjs';

const PROFILE_ID = 'p-phone0001';
const DOMAIN = 'fake.test';
const RAIL_CALLS = '.qz-rail [data-rail-key="calls"]';
const PANEL = '[data-qz-telephony-panel]';
const SCREEN = 'section[aria-label="Текущий звонок"]';

let sip;
let peerSite;
let jssipDir;

// The far end's page: JsSIP bundled for the browser, served from loopback (a secure context for the microphone).
async function startPeerSite() {
  jssipDir = mkdtempSync(join(tmpdir(), 'dezavu-jssip-'));
  await build({
    configFile: false,
    logLevel: 'silent',
    build: {
      lib: { entry: 'node_modules/jssip/lib/JsSIP.js', name: 'JsSIP', formats: ['iife'], fileName: () => 'jssip.js' },
      outDir: jssipDir,
      emptyOutDir: true,
      minify: true,
    },
  });
  const script = readFileSync(join(jssipDir, 'jssip.js'));
  const html = `<!doctype html><meta charset="utf-8"><title>peer</title><script src="/jssip.js"></script>`;
  const server = createServer((req, res) => {
    const js = req.url === '/jssip.js';
    res.writeHead(200, { 'Content-Type': js ? 'text/javascript' : 'text/html; charset=utf-8' });
    res.end(js ? script : html);
  });
  await new Promise((resolve) => server.listen(0, '127.0.0.2', resolve));
  return { url: `http://127.0.0.2:${server.address().port}/`, close: () => new Promise((r) => server.close(r)) };
}

before(async () => {
  sip = await startFakeSip();
  peerSite = await startPeerSite();
});

after(async () => {
  await sip.close();
  await peerSite.close();
  rmSync(jssipDir, { recursive: true, force: true });
});

// Every peer connection and every in-band tone of a page, for the checks below.
const RECORDER = () => {
  const Native = window.RTCPeerConnection;
  window.__pcs = [];
  window.__dtmf = [];
  window.RTCPeerConnection = class extends Native {
    constructor(...args) {
      super(...args);
      window.__pcs.push(this);
    }
  };
  const insert = RTCDTMFSender.prototype.insertDTMF;
  RTCDTMFSender.prototype.insertDTMF = function (tones, ...rest) {
    window.__dtmf.push(tones);
    return insert.call(this, tones, ...rest);
  };
};

async function inboundBytes(page) {
  return page.evaluate(async () => {
    let total = 0;
    for (const pc of window.__pcs) {
      if (pc.connectionState === 'closed') continue;
      const stats = await pc.getStats();
      stats.forEach((report) => {
        if (report.type === 'inbound-rtp' && report.kind === 'audio') total += report.bytesReceived ?? 0;
      });
    }
    return total;
  });
}

async function openPeer(context, extension) {
  const peer = await context.newPage();
  await peer.goto(peerSite.url);
  await peer.evaluate(
    ({ url, extension, domain }) =>
      new Promise((resolve, reject) => {
        const ua = new window.JsSIP.UA({
          sockets: [new window.JsSIP.WebSocketInterface(url)],
          uri: `sip:${extension}@${domain}`,
          password: 'x',
          register: true,
          session_timers: false,
        });
        window.peer = { ua, session: null, autoAnswer: true, ended: false };
        ua.on('newRTCSession', ({ session, originator }) => {
          window.peer.session = session;
          window.peer.ended = false;
          session.on('ended', () => (window.peer.ended = true));
          session.on('failed', () => (window.peer.ended = true));
          if (originator === 'remote' && window.peer.autoAnswer) {
            session.answer({ mediaConstraints: { audio: true, video: false } });
          }
        });
        ua.on('registered', () => resolve());
        ua.on('registrationFailed', (event) => reject(new Error(event.cause)));
        ua.start();
      }),
    { url: sip.url, extension, domain: DOMAIN },
  );
  return peer;
}

const peerCall = (peer, target, headers = []) =>
  peer.evaluate(
    ({ target, headers }) => {
      window.peer.ua.call(target, { mediaConstraints: { audio: true, video: false }, extraHeaders: headers });
    },
    { target, headers },
  );

function seed(control, origin, telephony = {}) {
  return control.setState({
    telephony: {
      config: { enabled: true, host: origin, api_prefix: '/pbx/api/v1' },
      identity: {
        has_extension: true,
        extension: '101',
        sip_domain: DOMAIN,
        wss_url: sip.url,
        password: 'assigned-secret-101',
        display_name: 'Оператор Пар',
      },
      ...telephony,
    },
  });
}

const world = {
  host: (origin) => signedInHost(origin, PROFILE_ID),
  browser: { viewport: { width: 1280, height: 820 }, args: FAKE_MEDIA_ARGS },
};

async function openCalls(page, site, context) {
  await context.addInitScript(RECORDER);
  await page.goto(site.url);
  await page.locator(RAIL_CALLS).click();
  await page.waitForSelector(PANEL);
}

async function shoot(page, name) {
  const paint = (mode) =>
    page.evaluate((value) => {
      const root = document.documentElement;
      for (const name of ['data-qz-theme', 'data-theme', 'data-theme-mode']) root.setAttribute(name, value);
      root.classList.toggle('dark', value === 'dark');
      root.style.colorScheme = value;
    }, mode);
  await page.mouse.move(900, 780);
  for (const theme of ['light', 'dark']) {
    await paint(theme);
    await page.screenshot({ path: artifactPath(`softphone-${name}-${theme}.png`) });
  }
  await paint('light');
}

const sent = (method, from) => sip.messages.filter((m) => m.method === method && (!from || m.from.includes(from)));

test('the assigned number registers, calls the peer, talks both ways, holds, sends tones and hangs up', async () => {
  await withWorld(world, async ({ page, control, site, backend, context }) => {
    await seed(control, backend.origin, {
      directory: [{ person_id: 21, extension: '202' }],
      peers: { 21: { online: true } },
      recent: [
        {
          id: 71,
          phone: '+79991234567',
          direction: 'in',
          disposition: 'answered',
          durationSec: 75,
          hasRecording: true,
        },
        { id: 72, phone: '202', direction: 'out', disposition: 'no_answer', durationSec: 0 },
        { id: 73, phone: '+79990000000', direction: 'in', live: true, durationSec: 5 },
      ].map((call) => ({ startedAt: new Date().toISOString(), transcriptSegmentCount: 0, ...call })),
    });
    await openCalls(page, site, context);
    const panel = page.locator(PANEL);
    await eventually(async () => assert.match(await panel.locator('.qz-tel-status__label').textContent(), /В сети/));
    assert.equal(await panel.locator('.qz-tel-status__label').textContent(), 'Номер 101 · В сети');
    assert.ok(sip.registered().includes('101'));
    // The recent calls: live ones left out, a missed one marked.
    const recent = panel.getByRole('region', { name: 'Последние' });
    await eventually(async () => assert.equal(await recent.getByRole('listitem').count(), 2));
    assert.match(await recent.getByRole('listitem').nth(1).textContent(), /без ответа/);
    assert.deepEqual(await seriousViolations(page), []);
    await shoot(page, 'panel');

    const peer = await openPeer(context, '202');
    await panel.getByLabel('Номер для набора').fill('202');
    await panel.getByRole('button', { name: 'Позвонить' }).click();
    const screen = page.locator(SCREEN);
    await eventually(async () => assert.match(await screen.locator('[role="status"]').textContent(), /^Разговор/));
    const invite = sent('INVITE', '101')[0];
    assert.match(invite.uri, /^sip:202@fake\.test/);

    await eventually(async () => {
      assert.ok((await inboundBytes(page)) > 0, 'the app receives audio');
      assert.ok((await inboundBytes(peer)) > 0, 'the peer receives audio');
    });
    assert.deepEqual(await seriousViolations(page), []);
    await shoot(page, 'in-call');

    await screen.getByRole('button', { name: 'Удержание' }).click();
    await eventually(async () => assert.match(await screen.locator('[role="status"]').textContent(), /На удержании/));
    await eventually(async () => assert.equal(sent('INVITE', '101').length, 2));
    await eventually(async () => assert.ok(await peer.evaluate(() => window.peer.session.isOnHold().remote)));
    await screen.getByRole('button', { name: 'Продолжить' }).click();
    await eventually(async () => assert.match(await screen.locator('[role="status"]').textContent(), /^Разговор/));
    await eventually(async () => assert.equal(sent('INVITE', '101').length, 3));
    const reinvites = sent('INVITE', '101').slice(1);
    assert.match(reinvites[0].body, /a=sendonly/);
    assert.match(reinvites[1].body, /a=sendrecv/);

    await screen.getByRole('button', { name: 'Набор' }).click();
    const tones = screen.getByRole('group', { name: 'Тоновый набор' });
    await tones.getByRole('button', { name: '5' }).click();
    await tones.getByRole('button', { name: '#' }).click();
    await eventually(async () => assert.deepEqual(await page.evaluate(() => window.__dtmf), ['5', '#']));
    assert.equal(sent('INFO').length, 0, 'tones go in band, not as SIP INFO');

    // Collapsed: the bar with mute, hold and the keypad.
    await screen.getByRole('button', { name: 'Свернуть' }).click();
    const bar = page.locator('.qz-tel-bar');
    await bar.getByRole('button', { name: 'Выключить микрофон' }).waitFor();
    await bar.getByRole('button', { name: 'Поставить на удержание' }).waitFor();
    await shoot(page, 'call-bar');
    await bar.getByRole('button', { name: 'Завершить звонок' }).click();
    await eventually(async () => assert.ok(await peer.evaluate(() => window.peer.ended)));
    assert.equal(sent('BYE', '101').length, 1);
    await eventually(async () => assert.equal(await page.locator('.qz-tel-bar').count(), 0));

    // The chat header's call button dials the colleague's extension.
    await page.locator('.qz-rail [data-rail-key="dialogs"]').click();
    await page.locator('[data-qzchat-row-key="SESSION-DEMO-1"]').click();
    await page.getByRole('button', { name: 'Позвонить на 202' }).click();
    await eventually(async () => assert.match(await screen.locator('[role="status"]').textContent(), /^Разговор/));
    assert.match(sent('INVITE', '101').at(-1).uri, /^sip:202@fake\.test/);
    await screen.getByRole('button', { name: 'Завершить' }).click();
    await eventually(async () => assert.ok(await peer.evaluate(() => window.peer.ended)));
  });
});

test('a ringing call shows the call screen and the incoming card; a taken-over call answers by itself', async () => {
  await withWorld(world, async ({ page, control, site, backend, context }) => {
    await seed(control, backend.origin, {
      live: [{ id: 9001, callUuid: 'uuid-9001', phone: '+79991234567', answeredBy: 'ai_agent', durationSec: 12 }],
      transcripts: { 9001: { live: true, segments: [{ sequence: 1, speakerRole: 'client', text: 'Алло' }] } },
    });
    await openCalls(page, site, context);
    const panel = page.locator(PANEL);
    await eventually(async () => assert.match(await panel.locator('.qz-tel-status__label').textContent(), /В сети/));
    const peer = await openPeer(context, '303');

    await peerCall(peer, `sip:101@${DOMAIN}`);
    const screen = page.locator(SCREEN);
    await eventually(async () =>
      assert.equal(await screen.locator('[role="status"]').textContent(), 'Входящий звонок'),
    );
    await shoot(page, 'ringing');
    await screen.getByRole('button', { name: 'Свернуть' }).click();
    const card = page.getByRole('dialog', { name: 'Входящий звонок' });
    await card.waitFor();
    await shoot(page, 'incoming-card');
    await card.getByRole('button', { name: 'Отклонить' }).click();
    await eventually(async () => assert.ok(await peer.evaluate(() => window.peer.ended)));

    // The robot's call: its transcript, then the take-over; the PBX calls back with the handover header.
    await eventually(async () => assert.equal(await page.locator(SCREEN).count(), 0));
    await panel.getByRole('button', { name: /\+79991234567/ }).click();
    await panel.getByText('Клиент:').waitFor();
    await panel.getByRole('button', { name: 'Забрать себе' }).click();
    await eventually(async () => assert.equal(await panel.getByRole('button', { name: 'Забрать себе' }).count(), 0));
    await peerCall(peer, `sip:101@${DOMAIN}`, ['X-Qz-Handover: 1']);
    await eventually(async () => assert.match(await screen.locator('[role="status"]').textContent(), /^Разговор/));
    await eventually(async () => assert.ok((await inboundBytes(peer)) > 0));
    await screen.getByRole('button', { name: 'Завершить' }).click();
    await eventually(async () => assert.ok(await peer.evaluate(() => window.peer.ended)));
  });
});

test('typed credentials the PBX answers 401 show its error; the password is not stored', async () => {
  await withWorld(world, async ({ page, control, site, backend, context }) => {
    await seed(control, backend.origin, {
      identity: { has_extension: false },
      pbx: { extension: '101', password: 'right', config: {} },
    });
    await openCalls(page, site, context);
    const panel = page.locator(PANEL);
    await panel.getByLabel('Домен АТС').fill(DOMAIN);
    await panel.getByLabel('Внутренний номер').fill('101');
    await panel.getByLabel('SIP-пароль').fill('wrong-password');
    await shoot(page, 'login');
    await panel.getByRole('button', { name: 'Подключить' }).click();
    await eventually(async () =>
      assert.equal(await panel.getByRole('alert').textContent(), 'Неверный домен, внутренний номер или SIP-пароль.'),
    );
    assert.equal(await panel.locator('.qz-tel-status__label').textContent(), 'Не удалось подключиться');
    const stored = await page.evaluate(() => JSON.stringify({ ...localStorage }));
    assert.ok(!stored.includes('wrong-password'));
    await shoot(page, 'login-failed');
  });
});
