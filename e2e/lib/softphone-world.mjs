/* global document, RTCDTMFSender, window */
// The softphone's browser test world: a SIP-over-WebSocket registrar on loopback (e2e/fake-backend/sip.mjs), a
// second page running JsSIP as the far end, fake media devices, the signed-in page with telephony configured.
import { createServer } from 'node:http';
import { mkdtempSync, readFileSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { before, after } from 'node:test';
import { build } from 'vite';
import { startFakeSip } from '../fake-backend/sip.mjs';
import { FAKE_MEDIA_ARGS } from './browser.mjs';
import { artifactPath } from './harness.mjs';
import { signedInHost } from './profiles.mjs';

export const PROFILE_ID = 'p-phone0001';
export const DOMAIN = 'fake.test';
export const RAIL_CALLS = '.qz-rail [data-rail-key="calls"]';
export const PANEL = '[data-qz-telephony-panel]';
export const SCREEN = 'section[aria-label="Текущий звонок"]';

export let sip;
export let peerSite;
export let jssipDir;

// The far end's page: JsSIP bundled for the browser, served from loopback (a secure context for the microphone).
export async function startPeerSite() {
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

/** Registers the file's registrar and far-end site for its tests. */
export function useSoftphoneWorld() {
  before(async () => {
    sip = await startFakeSip();
    peerSite = await startPeerSite();
  });
  after(async () => {
    await sip.close();
    await peerSite.close();
    rmSync(jssipDir, { recursive: true, force: true });
  });
}

// Every peer connection and every in-band tone of a page, for the checks below.
export const RECORDER = () => {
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

export async function inboundBytes(page) {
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

export async function openPeer(context, extension) {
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

export const peerCall = (peer, target, headers = []) =>
  peer.evaluate(
    ({ target, headers }) => {
      window.peer.ua.call(target, { mediaConstraints: { audio: true, video: false }, extraHeaders: headers });
    },
    { target, headers },
  );

export function seed(control, origin, telephony = {}) {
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

export const world = {
  host: (origin) => signedInHost(origin, PROFILE_ID),
  browser: { viewport: { width: 1280, height: 820 }, args: FAKE_MEDIA_ARGS },
};

export async function openCalls(page, site, context) {
  await context.addInitScript(RECORDER);
  await page.goto(site.url);
  await page.locator(RAIL_CALLS).click();
  await page.waitForSelector(PANEL);
}

export async function shoot(page, name) {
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

export const sent = (method, from) =>
  sip.messages.filter((m) => m.method === method && (!from || m.from.includes(from)));
