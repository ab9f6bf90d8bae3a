// The real DE Zavu against the fake backend, under the attacks of a hostile backend and hostile message content:
// a provider script from a package CDN, message and bot links that must reach the desktop's opener, a sign-in and a
// Chat API redirect to another host, and remote images in message HTML. A second server stands for the other host: it
// answers everything (CORS included), as an attacker's would, and records what reaches it.
import assert from 'node:assert/strict';
import fs from 'node:fs';
import http from 'node:http';
import path from 'node:path';
import { after, before, describe, test } from 'node:test';
import { controlClient, startFakeBackend } from '../fake-backend/server.mjs';
import { chatRecord, message } from '../fake-backend/messages.mjs';
import { closeDriven, launchDriven, tempEnv } from '../app/harness.mjs';
import { SHELL, enterServer, submitSignIn, type, waitForSelector } from '../app/page-steps.mjs';
import { waitFor } from '../app/webdriver.mjs';

const ELEMENT = 'element-6066-11e4-a52e-4f735466cecf';
const CHAT = 'SESSION-PROBE-1';
const ROW = `[data-qzchat-row-key="${CHAT}"]`;
const OTHER_CHAT = 'SESSION-PROBE-2';
const OTHER_ROW = `[data-qzchat-row-key="${OTHER_CHAT}"]`;
const COLUMN = `[data-qzchat-target="chat-column"][data-session-id="${CHAT}"]`;
const FIELD = `${COLUMN} textarea[data-qzchat-target="composer-field"]`;
const ICON = 'data:image/svg+xml,%3Csvg xmlns="http://www.w3.org/2000/svg" width="24" height="24"/%3E';
const CDN_SCRIPT = 'https://unpkg.com/any-package@1.0.0/dist/index.js';
const REDIRECTED = 'Сервер перенаправил запрос на другой адрес. Запрос остановлен.';

// The desktop's opener for web, mail and telephone addresses: a stub registered as the default handler in the
// test's own XDG folders, which writes down what it is asked to open.
function installStubOpener(env, home) {
  const log = path.join(home, 'opener.log');
  const script = path.join(home, 'opener.sh');
  fs.writeFileSync(script, `#!/bin/sh\nprintf '%s\\n' "$1" >> '${log}'\n`, { mode: 0o755 });
  const schemes = ['http', 'https', 'mailto', 'tel'];
  const apps = path.join(env.XDG_DATA_HOME, 'applications');
  fs.mkdirSync(apps, { recursive: true });
  fs.writeFileSync(
    path.join(apps, 'dezavu-test-opener.desktop'),
    `[Desktop Entry]\nType=Application\nName=Test opener\nExec=${script} %u\n` +
      `MimeType=${schemes.map((scheme) => `x-scheme-handler/${scheme};`).join('')}\n`,
  );
  fs.writeFileSync(
    path.join(env.XDG_CONFIG_HOME, 'mimeapps.list'),
    `[Default Applications]\n${schemes.map((scheme) => `x-scheme-handler/${scheme}=dezavu-test-opener.desktop\n`).join('')}`,
  );
  return () => (fs.existsSync(log) ? fs.readFileSync(log, 'utf8').split('\n').filter(Boolean) : []);
}

// The other host: answers every request and its preflight, and records them.
async function startOtherHost() {
  const seen = [];
  const server = http.createServer((req, res) => {
    seen.push({ method: req.method, url: req.url, session: req.headers['x-qz-session'] ?? null });
    res.setHeader('Access-Control-Allow-Origin', req.headers.origin ?? '*');
    res.setHeader('Access-Control-Allow-Credentials', 'true');
    res.setHeader('Access-Control-Allow-Headers', req.headers['access-control-request-headers'] ?? '*');
    res.setHeader('Access-Control-Allow-Methods', 'GET, POST, OPTIONS');
    res.end(req.method === 'OPTIONS' ? '' : '{"success":true,"data":{}}');
  });
  await new Promise((resolve) => server.listen(0, '127.0.0.2', resolve));
  return { origin: `http://127.0.0.2:${server.address().port}`, seen, close: () => server.close() };
}

// A second private chat, with another customer.
function otherChat() {
  const chat = chatRecord(OTHER_CHAT, 902);
  const users = chat.users.map((user) =>
    user.role === 'customer' ? { ...user, person_id: 22, user_name: 'Борис Покупатель' } : user,
  );
  return { ...chat, users };
}

function messages(other) {
  return [
    message(1, 'Оплатить заказ: https://pay.example.org/order/7', { at: Date.parse('2026-03-10T07:00:00Z') }),
    message(2, 'Вопросы — на billing@example.org или по телефону +7 (495) 123-45-67', {
      at: Date.parse('2026-03-10T07:01:00Z'),
    }),
    message(
      3,
      `<b>Счёт</b> <img src="/files/logo.png" alt=""> <img src="${other}/pixel.gif?u=42" width="1" height="1">`,
      {
        at: Date.parse('2026-03-10T07:02:00Z'),
        parse_mode: 'html',
      },
    ),
  ];
}

async function clickElement(session, selector) {
  await waitFor(
    async () => {
      try {
        const found = await session.driver.request('POST', session.path('/element'), {
          using: 'css selector',
          value: selector,
        });
        await session.driver.request('POST', session.path(`/element/${found[ELEMENT]}/click`), {});
        return true;
      } catch {
        return false;
      }
    },
    { what: `a click on ${selector}`, timeout: 30000 },
  );
}

describe('a hostile backend and hostile message content in the signed-in app', { timeout: 300000 }, () => {
  let app;
  let backend;
  let control;
  let other;
  let opened;

  before(async () => {
    backend = await startFakeBackend();
    control = controlClient(backend.origin);
    other = await startOtherHost();
    await control.setState({
      authSettings: {
        signin: {},
        providers: {
          telegram: { enabled: true, icon: ICON, script: CDN_SCRIPT },
          vk: { enabled: true, icon: ICON, script: 'https://unpkg.com/@vkid/sdk@2/dist-sdk/umd/index.js' },
        },
      },
      chats: [chatRecord(CHAT, 901), otherChat()],
      messages: { [CHAT]: messages(other.origin), [OTHER_CHAT]: [message(1, 'Добрый день')] },
    });
    const { env, home } = tempEnv();
    opened = installStubOpener(env, home);
    app = await launchDriven(env);
  });
  after(async () => {
    if (app) await closeDriven(app);
    other?.close();
    await backend?.close();
  });

  test('a provider script from a package CDN never runs in the page; the policy refuses it too', async () => {
    const s = app.session;
    await enterServer(s, backend.origin);
    await waitFor(() => s.execute(`return !!document.querySelector('button[aria-label="Войти через Telegram"]');`), {
      what: 'the Telegram icon in place of its script',
    });
    assert.deepEqual(
      await s.execute(`return [...document.scripts].map((script) => script.src).filter((src) => /unpkg/.test(src));`),
      [],
    );
    assert.equal(
      await s.execute(`return document.querySelector('meta[http-equiv="Content-Security-Policy"]').content;`),
      "script-src 'self' 'wasm-unsafe-eval' https://telegram.org/js/telegram-widget.js https://accounts.google.com/gsi/client; " +
        "object-src 'none'; base-uri 'self'",
    );
    // Put in by hand, the same scripts are refused before any request leaves: the CDN's and the other host's.
    await s.execute(
      `window.__violations = [];
       document.addEventListener('securitypolicyviolation', (event) => window.__violations.push(event.blockedURI));
       for (const src of arguments[0]) {
         const script = document.createElement('script');
         script.src = src;
         document.head.appendChild(script);
       }`,
      [[CDN_SCRIPT, `${other.origin}/evil.js`]],
    );
    const violations = await waitFor(
      async () => {
        const found = await s.execute('return window.__violations;');
        return found.length === 2 ? found : null;
      },
      { what: 'both scripts refused by the policy' },
    );
    assert.ok(
      violations.some((uri) => uri.startsWith('https://unpkg.com')),
      violations,
    );
    assert.ok(
      violations.some((uri) => uri.startsWith(other.origin)),
      violations,
    );
    assert.deepEqual(other.seen, []);
  });

  test('the policy lets WebAssembly compile (the upload hash runs in it) and still refuses code from strings', async () => {
    // A module whose one function answers 42, compiled and run at once; then eval and Function on a string.
    const outcome = await app.session.execute(
      `const bytes = new Uint8Array([0, 97, 115, 109, 1, 0, 0, 0, 1, 5, 1, 96, 0, 1, 127, 3, 2, 1, 0, 7, 5, 1, 1,
         102, 0, 0, 10, 6, 1, 4, 0, 65, 42, 11]);
       const tryIt = (run) => { try { return String(run()); } catch (error) { return error.name; } };
       return {
         wasm: tryIt(() => new WebAssembly.Instance(new WebAssembly.Module(bytes)).exports.f()),
         eval: tryIt(() => eval('1 + 1')),
         fn: tryIt(() => new Function('return 2')()),
       };`,
    );
    assert.deepEqual(outcome, { wasm: '42', eval: 'EvalError', fn: 'EvalError' });
  });

  test('a sign-in answered with a redirect to another host is not followed: the password stays home', async () => {
    const s = app.session;
    await control.override({
      method: 'POST',
      path: '/api/user/auth',
      status: 307,
      headers: { Location: `${other.origin}/api/user/auth` },
      times: 1,
    });
    await submitSignIn(s);
    await waitFor(() => s.execute('return document.body.innerText.includes(arguments[0]);', [REDIRECTED]), {
      what: 'the sign-in form to report the redirect',
    });
    assert.equal((await control.calls()).filter((call) => call.path === '/api/user/auth').length, 1);
    assert.deepEqual(other.seen, []);
  });

  test('links in messages and a bot callback link reach the desktop opener with their address', async () => {
    const s = app.session;
    await s.execute('window.__beforeSignIn = true;');
    await submitSignIn(s);
    await waitFor(
      () =>
        s.execute(
          'return window.__beforeSignIn !== true && !!(window.QZ_CHAT_RUNTIME || {}).authorizationToken && !!document.querySelector(arguments[0]);',
          [SHELL],
        ),
      { timeout: 60000, what: 'the shell of the signed-in page' },
    );
    await waitForSelector(s, ROW, 'the chat in the list');
    await s.execute(`document.querySelector('${ROW}').click();`);
    await waitForSelector(s, `${COLUMN} .qz-msg-text a[href^="tel:"]`, 'the messages with their links');

    await clickElement(s, `${COLUMN} .qz-msg-text a[href="https://pay.example.org/order/7"]`);
    await clickElement(s, `${COLUMN} .qz-msg-text a[href="mailto:billing@example.org"]`);
    await clickElement(s, `${COLUMN} .qz-msg-text a[href="tel:+74951234567"]`);
    await waitFor(() => opened().length >= 3, { what: 'the opener to receive the three links' });
    // Each goes to a program of its own, so they may be written down in any order.
    assert.deepEqual(opened().sort(), [
      'https://pay.example.org/order/7',
      'mailto:billing@example.org',
      'tel:+74951234567',
    ]);

    // A bot's callback link arrives with the acknowledgement over the socket, with no click to open it. The page
    // acts only on acknowledgements for its own client instance id, which it makes on the first one it reads.
    const stranger = { type: 'chat_callback_ack', message: { client_instance_id: 'qzcid:another-tab', text: 'x' } };
    assert.ok((await control.push(stranger)).sent > 0, 'the page holds a socket');
    const client = await waitFor(
      () =>
        s.execute(
          `const key = Object.keys(sessionStorage).find((name) => name.endsWith('dezavu.client_instance_id'));
           return key ? sessionStorage.getItem(key) : null;`,
        ),
      { what: 'the page’s client instance id' },
    );
    const frame = {
      type: 'chat_callback_ack',
      message: {
        client_instance_id: client,
        url: 'https://bot.example.org/pay?order=7',
        created_at: Math.floor(Date.now() / 1000),
      },
    };
    await control.push(frame);
    await waitFor(() => opened().length === 4, { what: 'the opener to receive the callback link' });
    assert.equal(opened().at(-1), 'https://bot.example.org/pay?order=7');
    assert.ok((await s.url()).startsWith('dezavu://dezavu.localhost/index-desktop.html'), 'the page itself stayed');
  });

  test('an image on another host becomes a link and loads nothing; the backend’s own image loads', async () => {
    const s = app.session;
    await waitFor(
      async () => (await control.calls()).some((call) => call.method === 'GET' && call.path === '/files/logo.png'),
      { what: 'the backend image to load' },
    );
    const shown = await s.execute(
      `const text = [...document.querySelectorAll(arguments[0])].find((node) => node.textContent.includes('Счёт'));
       return { images: [...text.querySelectorAll('img')].map((image) => image.getAttribute('src')),
                links: [...text.querySelectorAll('a')].map((link) => [link.getAttribute('href'), link.textContent]) };`,
      [`${COLUMN} .qz-msg-text`],
    );
    assert.deepEqual(shown, {
      images: [`${backend.origin}/files/logo.png`],
      links: [[`${other.origin}/pixel.gif?u=42`, `Изображение (${new URL(other.origin).host})`]],
    });
    assert.deepEqual(other.seen, []);
  });

  test('a Chat API answer redirecting to another host is not followed: the session stays home', async () => {
    const s = app.session;
    const redirect = (method) =>
      control.override({
        method: 'POST',
        path: `/api/Chat/${method}`,
        status: 307,
        headers: { Location: `${other.origin}/api/Chat/${method}` },
        times: 1,
      });
    // A message send: the session goes in its header and its body.
    await redirect('message/send');
    await type(s, FIELD, 'Проверка перенаправления');
    await s.execute(
      `document.querySelector(arguments[0]).dispatchEvent(
         new KeyboardEvent('keydown', { key: 'Enter', code: 'Enter', bubbles: true, cancelable: true }));`,
      [FIELD],
    );
    // The refused message stays in the timeline with our words for the refusal.
    await waitFor(
      () =>
        s.execute(
          `const failed = document.querySelector('[data-qzchat-outbox-failure="true"]');
           return Boolean(failed) && failed.innerText.includes(arguments[0]);`,
          [REDIRECTED],
        ),
      { what: 'the failed message to say the send was redirected' },
    );
    const sent = (await control.calls()).filter((call) => call.chatMethod === 'message/send');
    assert.equal(sent.length, 1);
    assert.ok(sent[0].carriers.length > 0, 'the backend itself received the session');
    assert.doesNotMatch(sent[0].headers['user-agent'], /axios/, 'the web view’s own User-Agent');
    // Its text is not lost: the failed message holds it (the field is free for the next one).
    assert.equal(
      await s.execute(
        `const failed = document.querySelector('[data-qzchat-outbox-failure="true"]');
         return failed.closest('[data-message-id]').innerText.includes(arguments[0]);`,
        ['Проверка перенаправления'],
      ),
      true,
    );

    // Opening another chat: its first request is redirected too.
    await redirect('data');
    await s.execute(`document.querySelector('${OTHER_ROW}').click();`);
    await waitFor(
      async () =>
        (await control.calls()).some((call) => call.chatMethod === 'data' && call.fields.session_id === OTHER_CHAT),
      { what: 'the other chat’s request' },
    );
    assert.deepEqual(other.seen, []);
  });
});
