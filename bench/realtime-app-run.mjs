// bench/realtime, the app part: the signed-in page with a chat open takes floods of realtime frames over its
// socket, in the real app (the dezavu executable through WebKitWebDriver, on the display the wrapper gives it) and in
// the same built page in Chromium (fake shell bridge), both against one fake backend. Cases:
//   another chat  5,000 new-message frames for a chat that is not open, sent at once, then a card update for it;
//                 ROUNDS rounds, the two programs in alternating order
//   mixed         50,000 mixed frames over 5 s (new, edited and deleted messages in both chats, typing, read
//                 states, unread summaries, card updates, live drafts), ending in a message in the open chat; once
// Timed in the page: from the backend's first send (the bench's clock) to the last frame's effect on screen, and the
// page's longest freeze meanwhile (the longest interval between two animation frames from the send until the effect
// shows), then a script's round trip after the flood (goal <= 1 s). Figures with the load average, no pass or fail.
/* global document, window, requestAnimationFrame */
import { controlClient, startFakeBackend } from '../e2e/fake-backend/server.mjs';
import { closeDriven, launchDriven, tempEnv } from '../e2e/app/harness.mjs';
import { signIn } from '../e2e/app/page-steps.mjs';
import { openBrowser } from '../e2e/lib/browser.mjs';
import { attachFakeHost, FakeHost } from '../e2e/lib/fake-host.mjs';
import { DIST } from '../e2e/lib/harness.mjs';
import { fakeProfile } from '../e2e/lib/profiles.mjs';
import { startStaticServer } from '../e2e/lib/static-server.mjs';
import { loadNow, loadSampler, median, spread } from './bench-common.mjs';

const rounds = Number(process.argv[2] ?? 15);
const withApp = process.env.APP !== '0';
const PROFILE_ID = 'p-benchflood1';
const OPEN = 'SESSION-DEMO-1';
const OTHER = 'SESSION-DEMO-2';
const BUBBLE = (id) => `[data-qzchat-message-shell="true"][data-message-id="${id}"]`;
const GIVE_UP_MS = 300_000;
const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));

const message = (id, session, text = `Поток ${id}`) => ({
  id,
  chat_message_id: id,
  session_id: session,
  text,
  date: new Date(Date.now() + id).toISOString(),
  from: { person_id: 21, name: 'Анна Клиентова', avatar: '' },
  timeline: { version: 1, sort_key: `t${String(id).padStart(9, '0')}` },
});
const newMessage = (id, session, text) => ({
  type: 'chat_new_message',
  session_id: session,
  message: message(id, session, text),
});
const cardUpdate = (session, id, text) => ({
  type: 'chat_card_update',
  message: {
    action: 'update',
    data: { id: session, session_id: session, lastMessage: { id, text, date: new Date().toISOString() } },
  },
});

function anotherChatFlood(round) {
  const first = 1_000_000 + round * 10_000;
  const frames = Array.from({ length: 5000 }, (_, index) => newMessage(first + index, OTHER));
  const last = `Последнее из пяти тысяч, ${round + 1}`;
  frames.push(cardUpdate(OTHER, first + 4999, last));
  return { frames, spreadMs: 0, visible: { selector: `[data-qzchat-row-key="${OTHER}"]`, text: last } };
}

function mixedFlood() {
  const frames = [];
  for (let index = 0; index < 50_000; index += 1) {
    const slot = index % 20;
    const id = 200_000 + index;
    if (slot < 6) frames.push(newMessage(id, OTHER));
    else if (slot === 6 && index % 40 === 6) frames.push(newMessage(id, OPEN));
    else if (slot === 6)
      frames.push({ type: 'chat_typing', message: { session_id: OPEN, actor_type: 'bot', state: 'started' } });
    else if (slot < 9)
      frames.push({
        type: 'chat_edit_message',
        session_id: OTHER,
        message: { ...message(id - 20, OTHER), text: `правка ${index}` },
      });
    else if (slot === 9)
      frames.push({
        type: 'chat_delete_message',
        session_id: OTHER,
        message: { message_id: id - 60, session_id: OTHER },
      });
    else if (slot < 12)
      frames.push({ type: 'chat_typing', message: { session_id: OTHER, actor_type: 'user', state: 'started' } });
    else if (slot < 14) frames.push(cardUpdate(OTHER, id, `Последнее ${index}`));
    else if (slot < 16)
      frames.push({
        type: 'chat_read_state_update',
        message: {
          session_id: OTHER,
          unread: { has_unread: true, count: index % 97 },
          ...(slot === 15 ? { unread_summary: { chats_count: 1 } } : {}),
        },
      });
    else if (slot === 16)
      frames.push({
        type: 'chat_unread_summary_update',
        message: { unread_summary: { chats_count: 1, messages_count: index } },
      });
    else if (slot === 17)
      frames.push({
        type: 'chat_message_draft',
        message: { session_id: OPEN, draft_id: `d${index % 5}`, version: index, text: `черновик ${index}` },
      });
    else
      frames.push({ type: 'chat_read_state_update', message: { session_id: OPEN, read_state: { last_read_id: 45 } } });
  }
  frames.push(newMessage(900_001, OPEN, 'Финал смешанного потока'));
  return { frames, spreadMs: 5000, visible: { selector: BUBBLE(900_001), text: '' } };
}

// ---- in the page ---------------------------------------------------------------------------------------------

/** Starts counting the intervals between animation frames (the page's freezes). */
function startHeartbeat() {
  const beat = { last: performance.now(), longest: 0, frames: 0, on: true };
  window.__benchBeat = beat;
  const tick = (now) => {
    if (!beat.on) return;
    beat.longest = Math.max(beat.longest, now - beat.last);
    beat.last = now;
    beat.frames += 1;
    requestAnimationFrame(tick);
  };
  requestAnimationFrame(tick);
  return true;
}

/**
 * Watches for the effect at every animation frame; once seen (or given up), `window.__benchEffect` holds its epoch
 * time, the longest interval between frames until then and the frames counted.
 */
function watchEffect({ selector, text, giveUpMs }) {
  const beat = window.__benchBeat;
  window.__benchEffect = null;
  const seen = () => {
    const element = document.querySelector(selector);
    return !!element && (!text || element.innerText.includes(text));
  };
  const started = performance.now();
  const check = () => {
    if (seen() || performance.now() - started > giveUpMs) {
      beat.on = false;
      window.__benchEffect = {
        at: seen() ? performance.timeOrigin + performance.now() : null,
        longest: Math.max(beat.longest, performance.now() - beat.last),
        frames: beat.frames,
      };
    } else requestAnimationFrame(check);
  };
  requestAnimationFrame(check);
  return true;
}

// ---- the two programs ----------------------------------------------------------------------------------------

async function chromiumProgram(site, origin) {
  const host = new FakeHost({
    profiles: [fakeProfile(origin, PROFILE_ID)],
    activeProfileId: PROFILE_ID,
    sessions: { [PROFILE_ID]: { sessionToken: 'PAIRsession000000000001' } },
  });
  await host.start();
  const browser = await openBrowser();
  await attachFakeHost(browser.context, host);
  const page = await browser.context.newPage();
  await page.goto(site.url);
  return {
    run: (fn, arg) => page.evaluate(fn, arg),
    close: async () => {
      await browser.close();
      await host.close();
    },
  };
}

async function appProgram(origin) {
  const { env } = tempEnv();
  const app = await launchDriven(env);
  await signIn(app.session, origin);
  return {
    run: (fn, arg) => app.session.run(fn, arg),
    close: () => closeDriven(app),
  };
}

function shown({ selector, giveUpMs }) {
  return new Promise((resolve) => {
    const started = performance.now();
    const check = () => {
      if (document.querySelector(selector)) resolve(true);
      else if (performance.now() - started > giveUpMs) resolve(false);
      else requestAnimationFrame(check);
    };
    check();
  });
}

/** Opens the chat and waits for its socket (a ping reaches a page). */
async function openChat(program, control) {
  await program.run(shown, { selector: `[data-qzchat-row-key="${OPEN}"]`, giveUpMs: 60_000 });
  await program.run((selector) => document.querySelector(selector).click(), `[data-qzchat-row-key="${OPEN}"]`);
  if (!(await program.run(shown, { selector: BUBBLE(45), giveUpMs: 60_000 }))) throw new Error('the chat never opened');
  for (let tries = 0; (await control.push({ type: 'ping' })).sent === 0; tries += 1) {
    if (tries > 600) throw new Error('the page never opened its socket');
    await sleep(50);
  }
}

async function floodCase(program, control, { frames, spreadMs, visible }) {
  await program.run(startHeartbeat, null);
  const started = Date.now();
  const flood = control.flood(frames, { spreadMs, record: false });
  await program.run(watchEffect, { ...visible, giveUpMs: GIVE_UP_MS });
  // Polled in short calls (a driver's call has a time limit of its own); the times are the page's.
  let effect = null;
  while (!effect) {
    await sleep(100);
    effect = await program.run(() => window.__benchEffect, null);
  }
  const answer = await flood;
  const roundTrip = performance.now();
  await program.run(() => 0, null);
  return {
    frames: answer.frames,
    sent: answer.sent,
    visibleMs: effect.at === null ? null : effect.at - started,
    longestMs: effect.longest,
    afterMs: performance.now() - roundTrip,
  };
}

// ---- the bench -----------------------------------------------------------------------------------------------

// Each program has a backend of its own, so a flood reaches only the page it measures.
const backends = {};
const site = await startStaticServer(DIST);
const load = loadSampler();
const programs = {};
const another = { app: [], chromium: [] };
const mixed = {};
console.log(`\napp part: load average before: ${loadNow()}`);
try {
  const start = { chromium: (origin) => chromiumProgram(site, origin), app: appProgram };
  for (const name of withApp ? ['chromium', 'app'] : ['chromium']) {
    const backend = await startFakeBackend();
    backends[name] = { backend, control: controlClient(backend.origin) };
    programs[name] = await start[name](backend.origin);
    await openChat(programs[name], backends[name].control);
  }
  const names = Object.keys(programs);
  for (let round = 0; round < rounds; round += 1) {
    const order = round % 2 === 0 ? names : [...names].reverse();
    for (const name of order) {
      another[name].push(await floodCase(programs[name], backends[name].control, anotherChatFlood(round)));
    }
    process.stderr.write(`round ${round + 1}/${rounds} done (load ${loadNow()})\n`);
  }
  for (const name of names) mixed[name] = await floodCase(programs[name], backends[name].control, mixedFlood());
} finally {
  load.stop();
  for (const program of Object.values(programs)) await program.close();
  await site.close();
  for (const { backend } of Object.values(backends)) await backend.close();
}

const PROGRAM_NAMES = { app: 'app (WebKit)', chromium: 'Chromium' };
console.log(
  `\nanother chat: 5,000 new-message frames for a chat that is not open, sent at once; ${rounds} rounds, medians [min-max] in ms`,
);
console.log(
  'program'.padEnd(16),
  'effect shown after'.padEnd(26),
  'longest freeze'.padEnd(26),
  'script answer after the flood',
);
for (const [name, list] of Object.entries(another)) {
  if (!list.length) continue;
  const visible = list.map((entry) => entry.visibleMs).filter((value) => value !== null);
  const missing = list.length - visible.length;
  console.log(
    PROGRAM_NAMES[name].padEnd(16),
    `${visible.length ? spread(visible, 0) : 'never'}${missing ? ` (${missing} not within ${GIVE_UP_MS} ms)` : ''}`.padEnd(
      26,
    ),
    spread(
      list.map((entry) => entry.longestMs),
      0,
    ).padEnd(26),
    spread(
      list.map((entry) => entry.afterMs),
      0,
    ),
  );
}
if (another.app.length && another.chromium.length) {
  const ratio = (read) => median(another.app.map(read)) / median(another.chromium.map(read));
  console.log(
    `app/Chromium: effect ${ratio((entry) => entry.visibleMs ?? GIVE_UP_MS).toFixed(2)}x, longest freeze ${ratio((entry) => entry.longestMs).toFixed(2)}x`,
  );
}
console.log('\nmixed: 50,000 mixed frames over 5 s, ending in a message in the open chat (once)');
for (const [name, entry] of Object.entries(mixed)) {
  console.log(
    `  ${PROGRAM_NAMES[name].padEnd(14)} ${entry.sent}/${entry.frames} sent; last effect after ${entry.visibleMs === null ? `more than ${GIVE_UP_MS}` : entry.visibleMs.toFixed(0)} ms; longest freeze ${entry.longestMs.toFixed(0)} ms; script answer after the flood ${entry.afterMs.toFixed(0)} ms (goal <= 1000 ms)`,
  );
}
console.log(load.summary());
console.log(`app part: load average after: ${loadNow()}`);
process.exit(0);
