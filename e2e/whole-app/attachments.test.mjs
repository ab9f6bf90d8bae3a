// Attachments in the real DE Zavu under WebKitWebDriver against the fake backend: the viewer's attachment archive
// (a file the page holds) saved through the shell into the downloads folder; a document of a message downloaded
// through the shell and opened by the desktop's handler (a stub); the same document, with another one the shell
// fetches for the drag, dragged out of the window under Xvfb onto a drop target of the test's own, both arriving
// whole; and a file attached in the composer, uploaded and sent, still shown in its message after a restart.
import assert from 'node:assert/strict';
import { execFile, spawn } from 'node:child_process';
import { createHash } from 'node:crypto';
import fs from 'node:fs';
import path from 'node:path';
import { after, before, describe, test } from 'node:test';
import { fileURLToPath } from 'node:url';
import { promisify } from 'node:util';
import { controlClient, startFakeBackend } from '../fake-backend/server.mjs';
import { attachmentConversation, chatRecord } from '../fake-backend/messages.mjs';
import { binary, closeDriven, installStubOpener, launchDriven, tempEnv, viewableWindows } from '../app/harness.mjs';
import { signIn, type, waitForSelector } from '../app/page-steps.mjs';
import { waitFor } from '../app/webdriver.mjs';

const run = promisify(execFile);
const CHAT = 'SESSION-FILES-1';
const ROW = `[data-qzchat-row-key="${CHAT}"]`;
const COLUMN = `[data-qzchat-target="chat-column"][data-session-id="${CHAT}"]`;
// The field once the chat's access is known: before that a send is refused.
const FIELD = `${COLUMN} [data-qzchat-target="chat-input"][data-write-blocked="false"] textarea[data-qzchat-target="composer-field"]`;
const card = (id) => `${COLUMN} [data-chat-message-id="3"] .qz-msg-doc__card[data-qz-file-id="${id}"]`;
// Both documents of message 3, with bytes of their own past a megabyte so the shell's copies run in many pieces.
const DOCUMENT = {
  id: 21,
  name: 'Акт осмотра №4821.pdf',
  body: 'Акт осмотра: упаковка повреждена, товар цел. '.repeat(24_000),
};
const INSTRUCTION = {
  id: 22,
  name: 'Инструкция по возврату товара для покупателей.docx',
  body: 'Шаг 1. Сложите товар в коробку. Шаг 2. Вызовите курьера. '.repeat(21_000),
};
const ARCHIVE = 'Вложения сообщения.zip';
const ARCHIVE_FILLER = 48 * 1024 * 1024;
const ATTACHED = 'Смета ремонта.pdf';
const ATTACHED_TEXT = 'Смета по ремонту во вложении';

const sha256 = (bytes) => createHash('sha256').update(bytes).digest('hex');

/** A ZIP read whole: the local header at the start and the end of the central directory at the end. */
function wholeZip(file) {
  const bytes = fs.readFileSync(file);
  return (
    bytes.length > 22 && bytes.readUInt32LE(0) === 0x04034b50 && bytes.readUInt32LE(bytes.length - 22) === 0x06054b50
  );
}

// The timeline keeps to its bottom while pictures load, so an element scrolled into view may be moved away again:
// both helpers scroll and look again until the element is where the pointer goes.
const PLACE = `const element = document.querySelector(arguments[0]);
  element.scrollIntoView({ block: 'center' });
  const r = element.getBoundingClientRect();
  const [x, y] = [r.left + r.width / 2, r.top + r.height / 2];
  return element.contains(document.elementFromPoint(x, y)) ? [x, y] : null;`;

/** Clicks the element the way the page's handlers see a user's click (a WebDriver click). */
async function click(session, selector) {
  await waitFor(
    async () => {
      if (!(await session.execute(PLACE, [selector]))) return false;
      const found = await session.driver.request('POST', session.path('/element'), {
        using: 'css selector',
        value: selector,
      });
      try {
        await session.driver.request('POST', session.path(`/element/${Object.values(found)[0]}/click`), {});
        return true;
      } catch {
        return false;
      }
    },
    { what: `a click on ${selector}` },
  );
}

async function openChat(session) {
  await waitForSelector(session, ROW, 'the chat in the list');
  await session.execute(`document.querySelector(arguments[0]).click();`, [ROW]);
  await waitForSelector(session, `${COLUMN} [data-chat-message-id="3"] .qz-msg-doc`, 'the opened chat with its files');
}

async function geometry(id) {
  const { stdout } = await run('xdotool', ['getwindowgeometry', '--shell', String(Number(id))]);
  return Object.fromEntries(
    stdout
      .trim()
      .split('\n')
      .map((line) => line.split('=').map((value, i) => (i ? Number(value) : value))),
  );
}

// The main window: the largest of our shown windows (GTK keeps small helper windows of a drag around).
async function mainWindow() {
  let best = null;
  for (const w of await viewableWindows()) {
    const geo = await geometry(w.id);
    if (!best || geo.WIDTH * geo.HEIGHT > best.WIDTH * best.HEIGHT) best = geo;
  }
  return best;
}

const moveTo = (x, y) => run('xdotool', ['mousemove', String(Math.round(x)), String(Math.round(y))]);

/** Where the page's point (0, 0) is on the screen, from the pointer moved into the window as the page saw it. */
async function pageOrigin(session) {
  await session.execute(`window.__pageOrigin = null;
    addEventListener('mousemove', (e) => { window.__pageOrigin = [e.screenX - e.clientX, e.screenY - e.clientY]; },
      { capture: true, once: true });`);
  const win = await mainWindow();
  const [x, y] = [win.X + Math.floor(win.WIDTH / 2), win.Y + Math.floor(win.HEIGHT / 2)];
  await moveTo(x - 1, y);
  await moveTo(x, y);
  const [left, top] = await waitFor(() => session.execute('return window.__pageOrigin;'), {
    what: 'the pointer in the page',
  });
  return { x: left, y: top };
}

/** The centre of the page's element on the screen. */
async function screenCentre(session, selector) {
  const origin = await pageOrigin(session);
  const [x, y] = await waitFor(() => session.execute(PLACE, [selector]), { what: `${selector} in view` });
  return { x: origin.x + x, y: origin.y + y };
}

// Collects the shell's drag statuses in window.__dragEvents.
async function listenToDrags(session) {
  const answer = await session.executeAsync(`const done = arguments[0];
    const ipc = window.__DEZAVU_IPC__;
    window.__dragEvents = [];
    ipc.listen('qz-file-drag', (e) => window.__dragEvents.push(e.payload));
    ipc.invoke('plugin:event|listen', { event: 'qz-file-drag' }).then(() => done('ok'), (e) => done(String(e)));`);
  assert.equal(answer, 'ok');
}

function startDropTarget(x, y) {
  const child = spawn(path.join(path.dirname(binary), 'dezavu-test-drop-target'), [String(x), String(y)], {
    stdio: ['ignore', 'pipe', 'inherit'],
  });
  const lines = [];
  child.stdout.on('data', (d) => lines.push(...String(d).split('\n').filter(Boolean)));
  return { child, lines };
}

describe('attachments in the driven app', { timeout: 300000 }, () => {
  let backend;
  let control;
  let env;
  let home;
  let opened;
  let app;

  before(async () => {
    backend = await startFakeBackend();
    control = controlClient(backend.origin);
    // The records tell the documents' sizes as the fake serves them: the shell checks what it fetches against them.
    const messages = attachmentConversation();
    for (const doc of [DOCUMENT, INSTRUCTION]) {
      const record = messages.flatMap((m) => m.files ?? []).find((f) => f.id === doc.id);
      record.file_size = Buffer.byteLength(doc.body);
      await control.override({ path: `/files/${doc.id}/${encodeURIComponent(doc.name)}`, body: doc.body });
    }
    await control.setState({
      chats: [chatRecord(CHAT, 901)],
      messages: { [CHAT]: messages },
      // A large archive: the page's blob of it must be whole on the web view's network side before the shell saves it.
      exportPlan: { fileName: ARCHIVE, fillerBytes: ARCHIVE_FILLER },
      fileCapabilities: { upload: { chunk: { enabled: true } } },
    });
    ({ env, home } = tempEnv());
    opened = installStubOpener(env, home, [], ['application/pdf']);
    app = await launchDriven(env);
    await signIn(app.session, backend.origin);
    await openChat(app.session);
  });
  after(async () => {
    if (app) await closeDriven(app);
    await backend?.close();
  });

  const downloads = () => path.join(home, 'Downloads');

  test("the viewer's archive of a message's pictures is saved whole into the downloads folder", async () => {
    const s = app.session;
    await click(s, `${COLUMN} [data-chat-message-id="2"] .qz-msg-image`);
    await waitForSelector(s, '[data-qz-media-viewer] .qz-media-viewer__slide img', 'the media viewer');
    await s.execute(
      `const image = document.querySelector('[data-qz-media-viewer] .qz-media-viewer__slide img');
       const r = image.getBoundingClientRect();
       image.dispatchEvent(new MouseEvent('contextmenu', { bubbles: true, cancelable: true, button: 2,
         clientX: r.left + r.width / 2, clientY: r.top + r.height / 2 }));`,
    );
    await waitForSelector(s, '[role="menu"] [role="menuitem"]', 'the image menu');
    const entry = await s.execute(
      `const item = [...document.querySelectorAll('[role="menu"] [role="menuitem"]')]
         .find((element) => element.textContent === 'Скачать все вложения ZIP (3)');
       if (!item) return null;
       item.click();
       return item.textContent;`,
    );
    assert.equal(entry, 'Скачать все вложения ZIP (3)');
    const saved = path.join(downloads(), ARCHIVE);
    await waitFor(() => fs.existsSync(saved) && wholeZip(saved), { what: 'the archive in the downloads folder' });
    assert.deepEqual(fs.readdirSync(downloads()), [ARCHIVE]);
    const { jobs } = await control.exports();
    assert.deepEqual(
      jobs.map((job) => [job.fields.message_ids, job.size]),
      [[[2], fs.statSync(saved).size]],
    );
    assert.ok(jobs[0].size > ARCHIVE_FILLER);
    await s.execute(`document.dispatchEvent(new KeyboardEvent('keydown', { key: 'Escape', bubbles: true }));`);
    await waitFor(async () => !(await s.execute('return !!document.querySelector("[data-qz-media-viewer]");')), {
      what: 'the viewer to close',
    });
  });

  test('a document of a message is downloaded through the shell and opened by the desktop', async () => {
    const s = app.session;
    await click(s, card(DOCUMENT.id));
    const saved = path.join(downloads(), DOCUMENT.name);
    const uri = `file://${saved.split('/').map(encodeURIComponent).join('/')}`;
    await waitFor(() => opened().split('\n').includes(uri) || opened().split('\n').includes(saved), {
      what: `the desktop's handler to get ${uri}`,
    });
    assert.equal(sha256(fs.readFileSync(saved)), sha256(DOCUMENT.body));
    await waitFor(
      () =>
        s.execute(
          `return document.querySelector(arguments[0]).closest('.qz-msg-doc').dataset.qzDocState === 'saved';`,
          [card(DOCUMENT.id)],
        ),
      { what: 'the row to know the saved copy' },
    );
  });

  test('the same document and another one, dragged out onto a drop target, arrive whole', async () => {
    const s = app.session;
    const [width, height] = (await run('xdotool', ['getdisplaygeometry'])).stdout.trim().split(/\s+/).map(Number);
    const target = startDropTarget(width - 240, height - 240);
    try {
      await waitFor(() => target.lines.includes('ready'), { what: 'the drop target' });
      const { stdout } = await run('xdotool', ['search', '--onlyvisible', '--name', '^dezavu-test-drop-target$']);
      const drop = await geometry(stdout.trim().split('\n')[0]);
      const dropAt = { x: drop.X + drop.WIDTH / 2, y: drop.Y + drop.HEIGHT / 2 };
      await listenToDrags(s);
      // Ctrl+click selects both documents; dragging one of them takes the selection.
      for (const doc of [DOCUMENT, INSTRUCTION])
        await s.execute(
          `document.querySelector(arguments[0]).dispatchEvent(
             new MouseEvent('click', { bubbles: true, cancelable: true, ctrlKey: true }));`,
          [card(doc.id)],
        );
      const start = await screenCentre(s, card(DOCUMENT.id));
      await moveTo(start.x, start.y);
      await run('xdotool', ['mousedown', '1']);
      for (let step = 1; step <= 12; step += 1)
        await moveTo(start.x + ((dropAt.x - start.x) * step) / 12, start.y + ((dropAt.y - start.y) * step) / 12);
      // The shell's drag begins once the page has asked for it: the pointer keeps moving over the target until
      // the target sees the drag.
      let nudge = 0;
      await waitFor(
        async () => {
          nudge += 1;
          await moveTo(dropAt.x + (nudge % 2 ? 3 : -3), dropAt.y);
          return target.lines.includes('over');
        },
        { what: 'the drag over the drop target' },
      );
      await run('xdotool', ['mouseup', '1']);
      await waitFor(() => target.lines.some((line) => line.startsWith('drop ')), {
        what: 'the dropped files',
        timeout: 60000,
      });
      const uris = JSON.parse(target.lines.find((line) => line.startsWith('drop ')).slice(5))
        .split('\r\n')
        .filter(Boolean);
      const dropped = uris.map((uri) => fileURLToPath(uri));
      // The saved copy goes as it is; the other one the shell fetched for the drag.
      assert.deepEqual(
        dropped.map((file) => path.basename(file)),
        [DOCUMENT.name, INSTRUCTION.name],
      );
      assert.equal(dropped[0], path.join(downloads(), DOCUMENT.name));
      for (const [file, doc] of dropped.map((file, i) => [file, [DOCUMENT, INSTRUCTION][i]]))
        assert.equal(sha256(fs.readFileSync(file)), sha256(doc.body), doc.name);
      const states = await waitFor(
        async () => {
          const events = await s.execute('return window.__dragEvents;');
          return events.some((e) => ['completed', 'failed', 'cancelled'].includes(e.state)) && events;
        },
        { what: 'the final status of the drag' },
      );
      assert.equal(states.at(-1).state, 'completed', JSON.stringify(states));
    } finally {
      target.child.kill('SIGTERM');
    }
  });

  test('a file attached in the composer is uploaded, sent, and shown in its message after a restart', async () => {
    const bytes = Buffer.alloc(3 * 1024 * 1024 + 517);
    for (let i = 0; i < bytes.length; i += 1) bytes[i] = (i * 2654435761) >>> 24;
    const file = path.join(home, ATTACHED);
    fs.writeFileSync(file, bytes);
    let s = app.session;
    const input = await s.driver.request('POST', s.path('/element'), {
      using: 'css selector',
      value: `${COLUMN} input[data-qzchat-target="file-input"]`,
    });
    await s.driver.request('POST', s.path(`/element/${Object.values(input)[0]}/value`), { text: file });
    await waitForSelector(
      s,
      `${COLUMN} [data-qzchat-target="file-previews"] [data-qzchat-file="doc"]`,
      'the uploaded file',
    );
    const calls = await control.calls();
    const init = calls.find((call) => call.path === '/api/files/chunkInit');
    assert.ok(init, 'the upload went in chunks');
    assert.equal(init.fields.sha256, sha256(bytes));
    assert.ok(calls.some((call) => call.path === '/api/files/chunkComplete'));

    await type(s, FIELD, ATTACHED_TEXT);
    await s.execute(
      `document.querySelector(arguments[0]).dispatchEvent(
         new KeyboardEvent('keydown', { key: 'Enter', code: 'Enter', bubbles: true, cancelable: true }));`,
      [FIELD],
    );
    const shown = `return [...document.querySelectorAll('${COLUMN} [data-qzchat-message-shell="true"]')]
      .filter((shell) => shell.innerText.includes(arguments[0]) && Number(shell.getAttribute('data-chat-message-id')) > 0)
      .map((shell) => [...shell.querySelectorAll('.qz-msg-doc__name')].map((name) => name.getAttribute('title')));`;
    await waitFor(async () => (await s.execute(shown, [ATTACHED_TEXT])).flat().includes(ATTACHED), {
      what: 'the sent message with its file',
    });
    const sent = (await control.calls()).filter((call) => call.chatMethod === 'message/send');
    assert.equal(sent.length, 1);
    assert.ok(Number(sent[0].fields.files) > 0, `the message carries the group: ${sent[0].fields.files}`);

    await closeDriven(app);
    app = null;
    app = await launchDriven(env);
    s = app.session;
    await openChat(s);
    await waitFor(async () => (await s.execute(shown, [ATTACHED_TEXT])).flat().includes(ATTACHED), {
      what: 'the message with its file after a restart',
    });
  });
});
