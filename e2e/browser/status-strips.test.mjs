// The chat window's status strips and the audio player against the fake backend: a down channel and how long it
// has been down, the handling bar's actions (a success reloads the chat's capabilities, a refusal shows its text
// and reloads nothing, the panel item opens the side panel), handling endpoints that are not plain Chat API methods
// ("../x") never requested, the call-recording strip's download, and two call cards whose players never play at
// the same time.
import assert from 'node:assert/strict';
import { test } from 'node:test';
import { RECORDING_PATH, RECORDINGS_PATH } from '../fake-backend/calls.mjs';
import { chatRecord, message } from '../fake-backend/messages.mjs';
import { seriousViolations } from '../lib/a11y.mjs';
import { eventually, withWorld } from '../lib/harness.mjs';
import { backendDate } from '../lib/chat-fixtures.mjs';
import { signedInHost } from '../lib/profiles.mjs';

const PROFILE_ID = 'p-strips001';
const CHAT = 'SESSION-STRIP-1';
const CALLS = 'SESSION-STRIP-2';
const WINDOW = '[data-qzchat-target="chat-window"]';
const BAR = '[data-qzchat-handling]';

const world = {
  host: (origin) => signedInHost(origin, PROFILE_ID),
  browser: { viewport: { width: 1280, height: 820 } },
};

const unassigned = {
  status: 'unassigned',
  title: 'Диалог ждёт оператора',
  note: 'Клиент ждёт ответа 6 минут',
  primary: { label: 'Взять в работу', endpoint: 'workflowTake', outcomeCode: 'take', tone: 'primary' },
  menu: {
    label: 'Завершить диалог',
    endpoint: 'workflowResolve',
    options: [
      { code: 'solved', label: 'Вопрос решён' },
      { code: 'spam', label: 'Спам' },
    ],
  },
  panel: { label: 'Открыть карточку диалога', module: 'QzConversationWorkflow' },
};

const mine = {
  status: 'mine',
  title: 'Вы ведёте диалог',
  menu: unassigned.menu,
};

function callMessage(id, callId) {
  return message(id, 'Звонок', {
    meta: { call_card: 1, call: { id: callId, phone: '+7 999 123-45-67', direction: 'in' } },
  });
}

async function seed(control, { handling = unassigned, actions = {} } = {}) {
  await control.setState({
    chats: [
      chatRecord(CHAT, 601, {
        channel_health: {
          state: 'down',
          channel_title: 'Telegram',
          human_text: 'бот отключён',
          since: backendDate((2 * 60 + 5) * 60_000),
          error_text: 'Bot token revoked',
        },
      }),
      chatRecord(CALLS, 602, {
        channel_health: { state: 'degraded', channel_title: 'WhatsApp', since: backendDate(90_000) },
        users: [
          { person_id: 7, user_name: 'Оператор Пар', role: 'operator', active: 1 },
          { person_id: 44, user_name: 'Пётр Звонков', role: 'customer', active: 1 },
        ],
      }),
    ],
    messages: {
      [CHAT]: [message(1, 'Здравствуйте'), message(2, 'Ответьте, пожалуйста')],
      [CALLS]: [message(1, 'Перезвоните мне'), callMessage(2, 7000), callMessage(3, 7002)],
    },
    handling: { [CHAT]: handling, [CALLS]: mine },
    handlingActions: {
      workflowTake: { next: mine },
      workflowResolve: { next: { status: 'resolved', title: 'Диалог завершён' } },
      ...actions,
    },
    callCards: {
      7000: {
        call: { id: 7000, phone: '+7 495 765-43-21', direction: 'out', disposition: 'answered', durationSec: 4 },
        recording: { durationSec: 4, mimeType: 'audio/wav' },
      },
      7002: {
        call: { id: 7002, phone: '+7 999 123-45-67', direction: 'in', disposition: 'answered', durationSec: 5 },
        recording: { durationSec: 5, mimeType: 'audio/wav' },
      },
    },
    recordings: [
      { id: 7000, call_id: 7000, seconds: 4 },
      { id: 7002, call_id: 7002, seconds: 5 },
      { id: 501, session_key: CALLS, durationSec: 6, seconds: 6, fileName: 'razgovor-501.wav' },
    ],
  });
}

async function open(page, chat) {
  await page.locator(`[data-qzchat-row-key="${chat}"]`).click();
  await page.waitForSelector(
    `${WINDOW}[data-chat-status="success"] [data-session-id="${chat}"]:not([data-chat-loading])`,
  );
}

const callsTo = async (control, name) => (await control.calls()).filter((call) => call.chatMethod === name);

test('a down channel says so and since when; the handling bar takes, resolves and opens the panel', async () => {
  await withWorld(world, async ({ page, control, site }) => {
    await seed(control);
    await page.goto(site.url);
    await open(page, CHAT);

    const health = page.locator('[data-qzchat-channel-health]');
    assert.equal(await health.getAttribute('data-qzchat-channel-health'), 'down');
    assert.equal(
      await health.locator('.qz-strip__text').textContent(),
      'Канал недоступен: Telegram (бот отключён) — сообщения могут не доходить',
    );
    assert.equal(await health.getAttribute('title'), 'Bot token revoked');
    assert.equal(await health.locator('.qz-strip__since').textContent(), '2 ч 05');

    const bar = page.locator(BAR);
    assert.equal(await bar.getAttribute('data-qzchat-handling'), 'unassigned');
    assert.deepEqual(await seriousViolations(page), []);
    assert.equal(await bar.locator('.qz-handling__title').textContent(), 'Диалог ждёт оператора');
    const before = (await callsTo(control, 'sessionCapabilities')).length;
    await bar.getByRole('button', { name: 'Взять в работу' }).click();
    await eventually(async () => assert.equal(await bar.getAttribute('data-qzchat-handling'), 'mine'));
    const [take] = await callsTo(control, 'workflowTake');
    assert.deepEqual([take.fields.session_id, take.fields.outcome_code], [CHAT, 'take']);
    assert.ok((await callsTo(control, 'sessionCapabilities')).length > before);

    // Without a primary action the caret stands alone; its menu names the options.
    await bar.getByRole('button', { name: 'Другие действия с диалогом' }).click();
    await page.getByRole('menuitem', { name: 'Спам' }).click();
    await eventually(async () => assert.equal(await bar.getAttribute('data-qzchat-handling'), 'resolved'));
    const [resolve] = await callsTo(control, 'workflowResolve');
    assert.deepEqual([resolve.fields.session_id, resolve.fields.outcome_code], [CHAT, 'spam']);
    // A resolved dialog has no actions left.
    assert.equal(await bar.locator('button').count(), 0);

    await control.setState({ handling: { [CHAT]: unassigned } });
    await page.evaluate((sessionId) => {
      window.dispatchEvent(new CustomEvent('qz:chat:timeline-changed', { detail: { sessionId } }));
    }, CHAT);
    await eventually(async () => assert.equal(await bar.getAttribute('data-qzchat-handling'), 'unassigned'));
    await bar.getByRole('button', { name: 'Другие действия с диалогом' }).click();
    await page.getByRole('menuitem', { name: 'Открыть карточку диалога' }).click();
    await page.locator('[data-qzchat-target="chat-sidebar"]').waitFor();
  });
});

test('a refused action shows its text and reloads nothing; "../x" endpoints are never requested', async () => {
  await withWorld(world, async ({ page, control, site }) => {
    await seed(control, {
      actions: { workflowTake: { err: 'Диалог уже взял другой оператор', err_code: 'conversation_locked' } },
    });
    await page.goto(site.url);
    await open(page, CHAT);
    const bar = page.locator(BAR);
    await bar.waitFor();
    const before = (await callsTo(control, 'sessionCapabilities')).length;
    await bar.getByRole('button', { name: 'Взять в работу' }).click();
    await page.getByText('Диалог уже взял другой оператор').waitFor();
    assert.equal((await callsTo(control, 'sessionCapabilities')).length, before);
    assert.equal(await bar.getAttribute('data-qzchat-handling'), 'unassigned');

    // A code alone is no text for the user.
    await control.setState({ handlingActions: { workflowTake: { err: 'conversation_locked' } } });
    await bar.getByRole('button', { name: 'Взять в работу' }).click();
    await page.getByText('Не удалось выполнить действие').waitFor();

    const escaping = {
      ...unassigned,
      primary: { ...unassigned.primary, endpoint: '../x' },
      menu: { ...unassigned.menu, endpoint: '../x' },
      panel: null,
    };
    await control.setState({ handling: { [CHAT]: escaping } });
    await page.evaluate((sessionId) => {
      window.dispatchEvent(new CustomEvent('qz:chat:timeline-changed', { detail: { sessionId } }));
    }, CHAT);
    await eventually(async () => assert.equal(await bar.getByRole('button', { name: 'Взять в работу' }).count(), 0));
    assert.equal(await bar.locator('.qz-handling__title').textContent(), 'Диалог ждёт оператора');
    assert.equal(await bar.locator('button').count(), 0);
    const calls = await control.calls();
    assert.deepEqual(
      calls.filter((call) => call.path === '/api/x' || /(^|\/)\.\.?(\/|$)/.test(call.chatMethod ?? '')),
      [],
    );
  });
});

test("starting one audio player pauses the other (dark); the recording strip downloads under the backend's name", async () => {
  const dark = { ...world, browser: { ...world.browser, colorScheme: 'dark' } };
  await withWorld(dark, async ({ page, control, site, host }) => {
    await seed(control);
    await page.goto(site.url);
    await page.evaluate(() => localStorage.setItem('theme', 'dark'));
    await page.reload();
    await open(page, CALLS);
    const player = (callId) => page.locator(`[data-qz-call-card="${callId}"] [data-qz-audio-player]`);
    const first = player(7000);
    const second = player(7002);
    await first.waitFor();
    await second.waitFor();
    assert.equal(await first.locator('.qz-audio__time').textContent(), '0:00 / 0:04');
    assert.equal(await page.locator('[data-qzchat-channel-health] .qz-strip__since').textContent(), 'только что');
    assert.deepEqual(await seriousViolations(page), []);

    await first.getByRole('button', { name: 'Воспроизвести' }).click();
    await eventually(async () => assert.equal(await first.getAttribute('data-playing'), 'true'));
    await second.getByRole('button', { name: 'Воспроизвести' }).click();
    await eventually(async () => assert.equal(await second.getAttribute('data-playing'), 'true'));
    assert.equal(await first.getAttribute('data-playing'), 'false');
    assert.equal(await first.getByRole('button', { name: 'Воспроизвести' }).count(), 1);

    const query = (call, name) => new URLSearchParams(call.query).get(name);
    const downloads = (await control.calls()).filter((call) => call.path === RECORDING_PATH);
    assert.deepEqual(
      downloads.map((call) => query(call, 'call_id')),
      ['7000', '7002'],
    );

    // The chat's own recording: its strip, and its download saved under the name the backend gave.
    const strip = page.locator('[data-qzchat-call-recording]');
    assert.equal(await strip.locator('.qz-strip__label').textContent(), 'Запись разговора');
    assert.ok(
      (await control.calls()).some((call) => call.path === RECORDINGS_PATH && query(call, 'session_key') === CALLS),
    );
    await strip.getByRole('button', { name: 'Скачать запись' }).click();
    await eventually(() => assert.equal(host.callsOf('plugin:download|start').length, 1));
    const [start] = host.callsOf('plugin:download|start');
    assert.equal(start.payload.name, 'razgovor-501.wav');
    await page.evaluate((url) => {
      window.__fakeHostEmit('qz-chat-download', { url, phase: 'started' });
      window.__fakeHostEmit('qz-chat-download', { url, phase: 'finished', success: true, path: '/home/u/r.wav' });
    }, start.payload.url);

    // Starting the strip's player pauses the card that plays.
    await strip.getByRole('button', { name: 'Воспроизвести' }).click();
    await eventually(async () =>
      assert.equal(await strip.locator('[data-qz-audio-player]').getAttribute('data-playing'), 'true'),
    );
    assert.equal(await second.getAttribute('data-playing'), 'false');
  });
});
