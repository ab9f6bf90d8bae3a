// bench/realtime, the app part: the built page (fake shell, fake backend, signed in) with a chat open takes floods
// of realtime frames over its socket, while a probe keeps asking it for input: a key pressed in the open chat's
// composer (time until the field shows it) and a script round trip. Two cases:
//   another chat  5,000 new-message frames for a chat that is not open, sent at once, then a card update for it
//   mixed         50,000 mixed frames over 5 s (new, edited and deleted messages in both chats, typing, read
//                 states, unread summaries, card updates, live drafts), ending in a message in the open chat
// Prints, per case: how long the backend took to send, when the last frame's effect became visible, the slowest
// answers to input during the flood and the first answer after it (goal <= 1 s). Figures, no pass or fail.
/* global document */
import { loadavg } from 'node:os';
import { controlClient, startFakeBackend } from '../e2e/fake-backend/server.mjs';
import { openBrowser } from '../e2e/lib/browser.mjs';
import { attachFakeHost, FakeHost } from '../e2e/lib/fake-host.mjs';
import { DIST } from '../e2e/lib/harness.mjs';
import { fakeProfile } from '../e2e/lib/profiles.mjs';
import { startStaticServer } from '../e2e/lib/static-server.mjs';

const PROFILE_ID = 'p-benchflood1';
const OPEN = 'SESSION-DEMO-1';
const OTHER = 'SESSION-DEMO-2';
const FIELD = `[data-qzchat-target="chat-column"][data-session-id="${OPEN}"] textarea[data-qzchat-target="composer-field"]`;
const BUBBLE = (id) => `[data-qzchat-message-shell="true"][data-message-id="${id}"]`;
const PROBE_EVERY_MS = 100;
const GIVE_UP_MS = 300_000;
const load = () =>
  loadavg()
    .map((value) => value.toFixed(2))
    .join(' ');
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

function anotherChatFlood() {
  const frames = Array.from({ length: 5000 }, (_, index) => newMessage(100_000 + index, OTHER));
  const last = 'Последнее из пяти тысяч';
  frames.push(cardUpdate(OTHER, 104_999, last));
  return { frames, spreadMs: 0, visible: { row: OTHER, text: last } };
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
  const last = 'Финал смешанного потока';
  frames.push(newMessage(900_001, OPEN, last));
  return { frames, spreadMs: 5000, visible: { bubble: 900_001 } };
}

/** A key pressed in the composer: time until the field shows it. */
async function keyAnswer(page) {
  const before = await page.locator(FIELD).evaluate((field) => field.value.length, undefined, { timeout: GIVE_UP_MS });
  const start = performance.now();
  await page.keyboard.press('x');
  await page.waitForFunction(
    ({ selector, length }) => (document.querySelector(selector)?.value.length ?? 0) > length,
    { selector: FIELD, length: before },
    { polling: 5, timeout: GIVE_UP_MS },
  );
  return performance.now() - start;
}

async function scriptAnswer(page) {
  const start = performance.now();
  await page.evaluate(() => 0);
  return performance.now() - start;
}

function visibleCheck(page, visible) {
  if (visible.bubble)
    return () =>
      page
        .locator(BUBBLE(visible.bubble))
        .count()
        .then((count) => count > 0);
  return () =>
    page
      .locator(`[data-qzchat-row-key="${visible.row}"]`)
      .first()
      .innerText({ timeout: GIVE_UP_MS })
      .then((text) => text.includes(visible.text));
}

async function runCase(page, control, name, { frames, spreadMs, visible }) {
  await page.locator(FIELD).click();
  await page.locator(FIELD).fill('');
  const keys = [];
  const scripts = [];
  const start = performance.now();
  let sentMs = null;
  const flood = control.flood(frames, { spreadMs, record: false }).then((answer) => {
    sentMs = performance.now() - start;
    return answer;
  });
  const isVisible = visibleCheck(page, visible);
  let visibleMs = null;
  while (visibleMs === null && performance.now() - start < GIVE_UP_MS) {
    scripts.push(await scriptAnswer(page));
    keys.push(await keyAnswer(page));
    if (sentMs !== null && (await isVisible())) visibleMs = performance.now() - start;
    else await sleep(PROBE_EVERY_MS);
  }
  const answer = await flood;
  const after = await keyAnswer(page);
  const max = (values) => Math.max(0, ...values).toFixed(0);
  console.log(`\n${name}: ${answer.frames} frames, ${answer.sent} sent to the page`);
  console.log(`  backend sent them in:                 ${sentMs.toFixed(0)} ms`);
  console.log(
    `  last frame's effect visible after:    ${visibleMs === null ? `not within ${GIVE_UP_MS} ms` : `${visibleMs.toFixed(0)} ms`} (from the start of the flood)`,
  );
  console.log(`  key press answered, slowest:          ${max(keys)} ms over ${keys.length} probes`);
  console.log(`  script round trip, slowest:           ${max(scripts)} ms`);
  console.log(`  first key press after the flood:      ${after.toFixed(0)} ms (goal <= 1000 ms)`);
}

const backend = await startFakeBackend();
const control = controlClient(backend.origin);
const site = await startStaticServer(DIST);
const host = new FakeHost({
  profiles: [fakeProfile(backend.origin, PROFILE_ID)],
  activeProfileId: PROFILE_ID,
  sessions: { [PROFILE_ID]: { sessionToken: 'PAIRsession000000000001' } },
});
const browser = await openBrowser();
try {
  await host.start();
  await attachFakeHost(browser.context, host);
  const page = await browser.context.newPage();
  console.log(`\napp part: load average before: ${load()}`);
  await page.goto(site.url);
  await page.locator(`[data-qzchat-row-key="${OPEN}"]`).click();
  await page.locator(BUBBLE(45)).waitFor({ timeout: 60_000 });
  for (let tries = 0; (await control.push({ type: 'ping' })).sent === 0; tries += 1) {
    if (tries > 600) throw new Error('the page never opened its socket');
    await sleep(50);
  }
  await runCase(page, control, 'another chat', anotherChatFlood());
  await runCase(page, control, 'mixed, 5 s', mixedFlood());
  console.log(`\napp part: load average after: ${load()}`);
} finally {
  await browser.close();
  await host.close();
  await site.close();
  await backend.close();
}
