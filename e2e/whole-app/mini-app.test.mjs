// The real DE Zavu under WebKitWebDriver against the fake backend: a bot's mini app on a second loopback origin
// opens in its sandboxed frame, cannot reach its parent's objects or the shell's command road, and its send-data
// reaches the backend as one event followed by one close report.
import assert from 'node:assert/strict';
import { test } from 'node:test';
import { keyboardConversation } from '../fake-backend/keyboards.mjs';
import { chatRecord } from '../fake-backend/messages.mjs';
import { controlClient, startFakeBackend } from '../fake-backend/server.mjs';
import { closeDriven, launchDriven, tempEnv } from '../app/harness.mjs';
import { signIn, waitForSelector } from '../app/page-steps.mjs';
import { waitFor } from '../app/webdriver.mjs';
import { startMiniAppServer } from '../lib/mini-app-server.mjs';

const ELEMENT = 'element-6066-11e4-a52e-4f735466cecf';
const CHAT = 'SESSION-MINIAPP-1';
const ROW = `[data-qzchat-row-key="${CHAT}"]`;
const FIELD = `[data-qzchat-target="chat-column"][data-session-id="${CHAT}"] textarea[data-qzchat-target="composer-field"]`;
const BUTTON = '[data-chat-message-id="2"] [data-kb-kind="mini_app"]';
const FRAME = '[data-qzchat-target="mini-app"] iframe[data-loaded="true"]';

const callsTo = async (control, name) => (await control.calls()).filter((call) => call.chatMethod === name);

test('a mini app on another loopback origin is fenced off from the page and the shell; its data reaches the backend', async () => {
  const backend = await startFakeBackend();
  const control = controlClient(backend.origin);
  const miniApp = await startMiniAppServer();
  const { env } = tempEnv();
  let app = null;
  try {
    await control.setState({
      chats: [chatRecord(CHAT, 801, { chat_name: 'Бот магазина' })],
      messages: { [CHAT]: keyboardConversation() },
      miniApps: { 'launch-shop-1': miniApp.url },
    });
    app = await launchDriven(env);
    const { session } = app;
    await signIn(session, backend.origin);
    await waitForSelector(session, ROW, 'the chat in the list');
    await session.execute(`document.querySelector('${ROW}').click();`);
    await waitForSelector(session, FIELD, 'the opened chat');
    await waitForSelector(session, BUTTON, 'the mini-app button');
    await session.execute(`document.querySelector('${BUTTON}').click();`);
    await waitForSelector(session, FRAME, 'the mini app loaded in its frame');

    const frame = await session.driver.request('POST', session.path('/element'), {
      using: 'css selector',
      value: FRAME,
    });
    await session.driver.request('POST', session.path('/frame'), { id: { [ELEMENT]: frame[ELEMENT] } });
    const probe = await waitFor(
      () =>
        session.execute(
          'return window.__ipcResult && window.__init && window.__init.length ? { reach: window.__reach, ipc: window.__ipcResult, init: window.__init[0].data.session_uuid } : null;',
        ),
      { timeout: 20000, what: "the mini app's probes" },
    );
    assert.equal(probe.init, 'mas-1');
    assert.equal(probe.reach.parentDocument, 'blocked');
    assert.equal(probe.reach.parentStore, 'blocked');
    assert.equal(probe.reach.top, 'blocked');
    assert.equal(probe.reach.bridge, 'undefined');
    assert.ok(!/^status 2/.test(probe.ipc), `the command road refused the frame (${probe.ipc})`);
    await session.execute("window.parent.postMessage({ type: 'qz-miniapp:send-data', data: { item: 'кофе' } }, '*');");
    await session.driver.request('POST', session.path('/frame/parent'), {});

    await waitFor(async () => (await callsTo(control, 'miniAppClose')).length === 1, {
      timeout: 20000,
      what: 'the close report',
    });
    const data = (await callsTo(control, 'miniAppEvent')).filter((call) => call.fields.event_code === 'miniapp.data');
    assert.equal(data.length, 1);
    assert.equal(data[0].fields.payload.item, 'кофе');
    const [close] = await callsTo(control, 'miniAppClose');
    assert.equal(close.fields.payload.reason, 'event_requested_close');
  } finally {
    if (app) await closeDriven(app);
    await miniApp.close();
    await backend.close();
  }
});
