// bench/user-waits: what the user waits for, in the real app (the dezavu executable through WebKitWebDriver) and in
// the same built page in Chromium (fake shell bridge), against one fake backend, in interleaved rounds whose order
// alternates; each round starts each program afresh (new profile folders), so nothing is cached between rounds.
// Timed in the page, on the page's own clock (epoch milliseconds from performance.timeOrigin):
//   sign-in    the submit button pressed on the sign-in form, to the first chat list row of the page that stays
//              after the reload that follows a sign-in (a watcher set up as soon as the new page answers)
//   open chat  a click on a chat's row, to its last message in the opened chat
//   send       Enter in the composer, to the message shown as sent (the stored copy, no pending mark)
//   burst      1,000 realtime frames sent at once by the backend (the send started on the bench's clock), to the
//              list showing the last frame's effect
// Each wait is watched from the page at every animation frame. Usage: node bench/user-waits-run.mjs [ROUNDS]
/* global document, window, requestAnimationFrame, HTMLInputElement, HTMLTextAreaElement, KeyboardEvent */
import { controlClient, startFakeBackend } from '../e2e/fake-backend/server.mjs';
import { defaultState } from '../e2e/fake-backend/state.mjs';
import { closeDriven, launchDriven, tempEnv } from '../e2e/app/harness.mjs';
import { enterServer } from '../e2e/app/page-steps.mjs';
import { openBrowser } from '../e2e/lib/browser.mjs';
import { manyChats } from '../e2e/lib/chat-fixtures.mjs';
import { attachFakeHost, FakeHost } from '../e2e/lib/fake-host.mjs';
import { DIST } from '../e2e/lib/harness.mjs';
import { fakeProfile } from '../e2e/lib/profiles.mjs';
import { startStaticServer } from '../e2e/lib/static-server.mjs';
import { loadNow, loadSampler, median, spread } from './bench-common.mjs';

const rounds = Number(process.argv[2] ?? 15);
const OPEN = 'SESSION-DEMO-1';
const LAST_OPEN_MESSAGE = 45;
const BURST = 1000;
// Fewer rows than the list virtualises from, so the open chat's row is in the page wherever it sorts.
const BULK_CHATS = 30;
const PROFILE_ID = 'p-benchwaits1';
const FORM = '[data-qzchat-target="auth-widget"] form';
const ROW = '[data-qzchat-row-key]';
const COLUMN = `[data-qzchat-target="chat-column"][data-session-id="${OPEN}"]`;
const FIELD = `${COLUMN} textarea[data-qzchat-target="composer-field"]`;
const GIVE_UP_MS = 60_000;
const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));

// ---- in the page ---------------------------------------------------------------------------------------------

/** Fills the sign-in form and presses submit; answers the epoch time of the press. */
function pressSignIn({ form }) {
  const set = (field, value) => {
    const proto = field instanceof HTMLTextAreaElement ? HTMLTextAreaElement.prototype : HTMLInputElement.prototype;
    Object.getOwnPropertyDescriptor(proto, 'value').set.call(field, value);
    field.dispatchEvent(new Event('input', { bubbles: true }));
  };
  set(document.querySelector(`${form} input[name="login"]`), 'operator@example.org');
  set(document.querySelector(`${form} input[name="password"]`), 'secret-pass');
  window.__beforeSignIn = true;
  const at = performance.timeOrigin + performance.now();
  document.querySelector(`${form} button[type="submit"]`).click();
  return at;
}

/**
 * Watches for `selector` at every animation frame; answers the epoch time it was first seen, and whether it was
 * there already when the watch began.
 */
function watchFor({ selector, text, giveUpMs }) {
  const seen = () => {
    const element = document.querySelector(selector);
    return !!element && (!text || element.innerText.includes(text));
  };
  const now = () => performance.timeOrigin + performance.now();
  if (seen()) return { at: now(), already: true };
  return new Promise((resolve) => {
    const started = now();
    const check = () => {
      if (seen()) resolve({ at: now(), already: false });
      else if (now() - started > giveUpMs) resolve({ at: null, already: false });
      else requestAnimationFrame(check);
    };
    requestAnimationFrame(check);
  });
}

/** Runs an action in the page and watches for its effect from the same animation frames; answers the wait in ms. */
function actAndWatch({ action, selector, text, sentText, giveUpMs }) {
  const seen = () => {
    if (sentText) {
      return [...document.querySelectorAll(selector)].some(
        (bubble) =>
          bubble.innerText.includes(sentText) &&
          !['pending', 'failed'].includes(bubble.getAttribute('data-outbox-status') ?? ''),
      );
    }
    const element = document.querySelector(selector);
    return !!element && (!text || element.innerText.includes(text));
  };
  return new Promise((resolve) => {
    let start = 0;
    const check = (now) => {
      if (seen()) resolve(now - start);
      else if (now - start > giveUpMs) resolve(null);
      else requestAnimationFrame(check);
    };
    if (action.kind === 'click') {
      start = performance.now();
      document.querySelector(action.selector).click();
    } else {
      const field = document.querySelector(action.selector);
      field.focus();
      Object.getOwnPropertyDescriptor(HTMLTextAreaElement.prototype, 'value').set.call(field, action.text);
      field.dispatchEvent(new Event('input', { bubbles: true }));
      start = performance.now();
      field.dispatchEvent(
        new KeyboardEvent('keydown', { key: 'Enter', code: 'Enter', bubbles: true, cancelable: true }),
      );
    }
    requestAnimationFrame(check);
  });
}

// ---- the two programs ----------------------------------------------------------------------------------------

/** The same page in Chromium, with the fake shell bridge: its profile names the backend, no session is stored. */
async function chromiumProgram(site, origin) {
  const host = new FakeHost({ profiles: [fakeProfile(origin, PROFILE_ID)], activeProfileId: PROFILE_ID, sessions: {} });
  const browser = await openBrowser({ viewport: { width: 1280, height: 800 } });
  await attachFakeHost(browser.context, host);
  const page = await browser.context.newPage();
  await page.goto(site.url);
  await page.waitForSelector(FORM, { timeout: GIVE_UP_MS });
  return {
    run: (fn, arg) => page.evaluate(fn, arg),
    close: async () => {
      await browser.close();
      await host.close();
    },
  };
}

/** The real app through WebKitWebDriver: the server is added on the profile screen, then the sign-in form shows. */
async function appProgram(origin) {
  const { env } = tempEnv();
  const app = await launchDriven(env);
  await enterServer(app.session, origin);
  return {
    run: (fn, arg) => app.session.run(fn, arg),
    close: () => closeDriven(app),
  };
}

// ---- one round -----------------------------------------------------------------------------------------------

const cardUpdate = (session, id, text) => ({
  type: 'chat_card_update',
  message: {
    action: 'update',
    data: {
      id: session,
      session_id: session,
      lastMessage: { id, text, date: new Date(Date.now() + id).toISOString() },
    },
  },
});

function burstFrames(round) {
  const frames = [];
  for (let index = 0; index < BURST - 1; index += 1) {
    const chat = `SESSION-BULK-${String((index % BULK_CHATS) + 1).padStart(5, '0')}`;
    frames.push(cardUpdate(chat, 500_000 + index, `Пачка ${round}: ${index}`));
  }
  const last = `Итог пачки ${round}`;
  frames.push(cardUpdate('SESSION-BULK-00001', 500_000 + BURST, last));
  return { frames, last };
}

/** Polls for the page that stays after the sign-in's reload, then watches it for the first row. */
async function signedInRows(program) {
  const deadline = Date.now() + GIVE_UP_MS;
  while (Date.now() < deadline) {
    const fresh = await program
      .run(() => window.__beforeSignIn !== true && document.readyState !== 'loading', null)
      .catch(() => false);
    if (fresh) return program.run(watchFor, { selector: ROW, giveUpMs: GIVE_UP_MS });
    await sleep(5);
  }
  return { at: null, already: false };
}

async function waitsOf(program, control, round) {
  const pressed = await program.run(pressSignIn, { form: FORM });
  const rows = await signedInRows(program);
  const signIn = rows.at === null ? null : rows.at - pressed;
  await program.run(watchFor, { selector: `[data-qzchat-row-key="${OPEN}"]`, giveUpMs: GIVE_UP_MS });
  const open = await program.run(actAndWatch, {
    action: { kind: 'click', selector: `[data-qzchat-row-key="${OPEN}"]` },
    selector: `${COLUMN} [data-qzchat-message-shell="true"][data-message-id="${LAST_OPEN_MESSAGE}"]`,
    giveUpMs: GIVE_UP_MS,
  });
  const sentText = `Ответ ${round}: ${Date.now()}`;
  const send = await program.run(actAndWatch, {
    action: { kind: 'enter', selector: FIELD, text: sentText },
    selector: `${COLUMN} [data-qzchat-message-bubble="true"]`,
    sentText,
    giveUpMs: GIVE_UP_MS,
  });
  for (let tries = 0; (await control.push({ type: 'ping' })).sent === 0; tries += 1) {
    if (tries > 600) throw new Error('the page never opened its socket');
    await sleep(50);
  }
  const { frames, last } = burstFrames(round);
  const started = Date.now();
  const flood = control.flood(frames, { record: false });
  const settled = await program.run(watchFor, {
    selector: '[data-qzchat-row-key="SESSION-BULK-00001"]',
    text: last,
    giveUpMs: GIVE_UP_MS,
  });
  await flood;
  const burst = settled.at === null ? null : settled.at - started;
  return { signIn, signInLate: rows.already, open, send, burst };
}

// ---- the bench -----------------------------------------------------------------------------------------------

const backend = await startFakeBackend();
const control = controlClient(backend.origin);
const site = await startStaticServer(DIST);
const PROGRAMS = {
  app: () => appProgram(backend.origin),
  chromium: () => chromiumProgram(site, backend.origin),
};
const results = { app: [], chromium: [] };
const load = loadSampler();
console.log(`load average before: ${loadNow()}`);
try {
  for (let round = 0; round < rounds; round += 1) {
    const order = round % 2 === 0 ? ['app', 'chromium'] : ['chromium', 'app'];
    for (const name of order) {
      await control.reset();
      await control.setState({ chats: [...defaultState(backend.origin).chats, ...manyChats(BULK_CHATS)] });
      const program = await PROGRAMS[name]();
      try {
        results[name].push(await waitsOf(program, control, round));
      } finally {
        await program.close();
      }
    }
    process.stderr.write(`round ${round + 1}/${rounds} done (load ${loadNow()})\n`);
  }
} finally {
  load.stop();
  await site.close();
  await backend.close();
}

const WAITS = [
  ['signIn', 'sign-in submit to the chat list'],
  ['open', 'click on a row to its last messages'],
  ['send', 'Enter to the message shown as sent'],
  ['burst', `${BURST}-frame burst to the list settled`],
];
console.log(
  `\n${rounds} interleaved rounds (order alternating), each program started afresh each round; medians [min-max] in ms`,
);
console.log('wait'.padEnd(40), 'app (WebKit)'.padEnd(24), 'Chromium (floor)'.padEnd(24), 'app/Chromium');
for (const [key, label] of WAITS) {
  const app = results.app.map((entry) => entry[key]).filter((value) => value !== null);
  const floor = results.chromium.map((entry) => entry[key]).filter((value) => value !== null);
  const missing = 2 * rounds - app.length - floor.length;
  const cell = (values) => (values.length ? spread(values, 0) : 'none').padEnd(24);
  const ratio = app.length && floor.length ? `${(median(app) / median(floor)).toFixed(2)}x` : '-';
  console.log(label.padEnd(40), cell(app), cell(floor), ratio, missing ? `(${missing} not seen in time)` : '');
}
const late = [...results.app, ...results.chromium].filter((entry) => entry.signInLate).length;
if (late) console.log(`sign-in: in ${late} run(s) the rows were there before the watch began (upper bounds)`);
console.log(load.summary());
console.log(`load average after: ${loadNow()}`);
process.exit(0);
