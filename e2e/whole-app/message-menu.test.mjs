// The real DE Zavu under WebKitWebDriver against the fake backend: a reply, an edit and a deletion made from the
// message menu (a right click on the bubble, or its actions button) are still what the timeline shows after a
// restart; the chat window's header names the open chat and tells whether the customer is online.
import assert from 'node:assert/strict';
import { test } from 'node:test';
import { controlClient, startFakeBackend } from '../fake-backend/server.mjs';
import { OPERATOR_PERSON_ID } from '../fake-backend/state.mjs';
import { chatRecord } from '../fake-backend/messages.mjs';
import { closeDriven, launchDriven, tempEnv } from '../app/harness.mjs';
import { signIn, type, waitForSelector } from '../app/page-steps.mjs';
import { waitFor } from '../app/webdriver.mjs';
import { MENU_CHAT, menuConversation, TARGET_A } from '../lib/menu-fixtures.mjs';

const WINDOW = '[data-qzchat-target="chat-window"][data-chat-status="success"]';
const columnOf = (session) => `${WINDOW} [data-qzchat-target="chat-column"][data-session-id="${session}"]`;
const COLUMN = columnOf(MENU_CHAT);
// The field once the chat's access is known: before that a send is refused.
const FIELD = `${COLUMN} [data-qzchat-target="chat-input"][data-write-blocked="false"] textarea[data-qzchat-target="composer-field"]`;
const BUBBLE = (id) => `${COLUMN} [data-message-id="${id}"] [data-qzchat-message-bubble]`;
const MENU = '[role="menu"][aria-label="Действия с сообщением"]';

const REPLY = 'Да, номер 48213 нашёл, отправим сегодня.';
const EDITED = 'Вижу заказ. Курьер привезёт его завтра с 12 до 16.';

// The customer of the menu chat is online; the second chat's customer is not.
function chats() {
  const operator = { person_id: OPERATOR_PERSON_ID, user_name: 'Оператор Пар', role: 'operator', active: 1 };
  return [
    chatRecord(MENU_CHAT, 601, {
      users: [operator, { person_id: 21, user_name: 'Анна Клиентова', role: 'customer', active: 1, is_online: true }],
    }),
    chatRecord(TARGET_A, 602, {
      users: [operator, { person_id: 31, user_name: 'Борис Складов', role: 'customer', active: 1, is_online: false }],
    }),
  ];
}

async function openChat(session, chat, lastId) {
  const row = `[data-qzchat-row-key="${chat}"]`;
  await waitForSelector(session, row, `the chat ${chat} in the list`);
  await session.execute('document.querySelector(arguments[0]).click();', [row]);
  if (lastId) await waitForSelector(session, `${columnOf(chat)} [data-message-id="${lastId}"]`, 'the last message');
}

/** Opens the menu of a message by a right click on its bubble, or by its actions button. */
async function openMenu(session, id, how) {
  await waitForSelector(session, BUBBLE(id), `the bubble of message ${id}`);
  await session.execute(
    `const bubble = document.querySelector(arguments[0]);
     if (arguments[1] === 'button') {
       bubble.closest('[data-message-id]').querySelector('button[aria-label="Действия с сообщением"]').click();
     } else {
       const box = bubble.getBoundingClientRect();
       bubble.dispatchEvent(new MouseEvent('contextmenu', { bubbles: true, cancelable: true, button: 2,
         clientX: box.left + 10, clientY: box.top + 10 }));
     }`,
    [BUBBLE(id), how],
  );
  await waitForSelector(session, MENU, `the menu of message ${id}`);
}

async function chooseItem(session, label) {
  const clicked = await session.execute(
    `const item = [...document.querySelectorAll(arguments[0] + ' [role="menuitem"]')]
       .find((element) => element.textContent.trim() === arguments[1]);
     if (item) item.click();
     return !!item;`,
    [MENU, label],
  );
  assert.ok(clicked, `the menu offers "${label}"`);
}

const pressEnter = (session) =>
  session.execute(
    `document.querySelector(arguments[0]).dispatchEvent(
       new KeyboardEvent('keydown', { key: 'Enter', code: 'Enter', bubbles: true, cancelable: true }));`,
    [FIELD],
  );

/** What the timeline shows: each message's id, text, quote and edit mark. */
const timeline = (session) =>
  session.execute(
    `return [...document.querySelectorAll(arguments[0] + ' [data-message-id]')].map((row) => ({
       id: Number(row.getAttribute('data-message-id')),
       text: row.querySelector('[data-qzchat-message-bubble]')?.innerText ?? '',
       quote: row.querySelector('.qz-msg__reply-text')?.textContent ?? null,
       edited: !!row.querySelector('.qz-msg__edited'),
     }));`,
    [COLUMN],
  );

const rowWith = async (session, text) => (await timeline(session)).find((row) => row.text.includes(text)) ?? null;

async function replyToFour(app, control) {
  await openMenu(app.session, 4, 'right-click');
  await chooseItem(app.session, 'Ответить');
  await type(app.session, FIELD, REPLY);
  await pressEnter(app.session);
  await waitFor(async () => (await control.calls()).some((call) => call.chatMethod === 'message/send'), {
    timeout: 30000,
    what: 'the reply sent',
  });
  const sent = (await control.calls()).filter((call) => call.chatMethod === 'message/send');
  assert.equal(sent.length, 1);
  assert.equal(Number(sent[0].fields.reply_to), 4);
}

async function editFive(app, control) {
  await openMenu(app.session, 5, 'button');
  await chooseItem(app.session, 'Редактировать');
  await waitFor(
    async () =>
      (await app.session.execute('return document.querySelector(arguments[0]).value;', [FIELD])).includes('10 до 14'),
    { what: 'the message text in the composer' },
  );
  await type(app.session, FIELD, EDITED);
  await pressEnter(app.session);
  await waitFor(async () => (await rowWith(app.session, EDITED))?.edited, {
    timeout: 30000,
    what: 'the edited text with its mark',
  });
  const edits = (await control.calls()).filter((call) => call.chatMethod === 'message/edit');
  assert.deepEqual(
    edits.map((call) => [call.fields.session_id, Number(call.fields.message_id), call.fields.text]),
    [[MENU_CHAT, 5, EDITED]],
  );
}

async function deleteThree(app) {
  await openMenu(app.session, 3, 'right-click');
  await chooseItem(app.session, 'Удалить сообщение');
  await waitFor(
    () =>
      app.session.execute(
        `const button = [...document.querySelectorAll('[role="alertdialog"] button')]
           .find((element) => element.textContent.trim() === 'Удалить');
         if (button) button.click();
         return !!button;`,
      ),
    { what: 'the deletion question' },
  );
  await waitFor(
    async () => !(await app.session.execute('return !!document.querySelector(arguments[0]);', [BUBBLE(3)])),
    { timeout: 30000, what: 'the deleted message gone' },
  );
}

test('a reply, an edit and a deletion made from the message menu are what the timeline shows after a restart', async () => {
  const backend = await startFakeBackend();
  const control = controlClient(backend.origin);
  await control.setState({ chats: chats(), messages: { [MENU_CHAT]: menuConversation() } });
  const { env } = tempEnv();
  let app = null;
  try {
    app = await launchDriven(env);
    await signIn(app.session, backend.origin);
    await openChat(app.session, MENU_CHAT, 6);
    await replyToFour(app, control);
    await editFive(app, control);
    await deleteThree(app);

    await closeDriven(app);
    app = null;
    app = await launchDriven(env);
    await openChat(app.session, MENU_CHAT, 6);
    const reply = await waitFor(() => rowWith(app.session, REPLY), { timeout: 30000, what: 'the reply' });
    assert.equal(reply.quote, 'Заказ 48213, оформлен вчера вечером.', 'the reply quotes the answered message');
    const edited = await rowWith(app.session, EDITED);
    assert.ok(edited?.edited, 'the edited message shows its new text with the edit mark');
    assert.equal(edited.id, 5);
    const rows = await timeline(app.session);
    assert.ok(!rows.some((row) => row.id === 3), 'the deleted message stays gone');
    assert.ok(!rows.some((row) => row.text.includes('10 до 14')), 'the old text is nowhere');
  } finally {
    if (app) await closeDriven(app);
    await backend.close();
  }
});

const header = (session, chat) =>
  session.execute(
    `const head = document.querySelector(arguments[0] + ' header[aria-label="Заголовок чата"]');
     if (!head) return null;
     return { title: head.querySelector('h2')?.textContent ?? '',
              status: head.querySelector('.qz-chat-header__status')?.textContent ?? '' };`,
    [columnOf(chat)],
  );

test("the chat window's header names the open chat and shows whether its customer is online", async () => {
  const backend = await startFakeBackend();
  const control = controlClient(backend.origin);
  await control.setState({ chats: chats(), messages: { [MENU_CHAT]: menuConversation() } });
  const { env } = tempEnv();
  let app = null;
  try {
    app = await launchDriven(env);
    await signIn(app.session, backend.origin);
    for (const [chat, title, status] of [
      [MENU_CHAT, 'Анна Клиентова', 'В сети'],
      [TARGET_A, 'Борис Складов', 'Не в сети'],
    ]) {
      await openChat(app.session, chat);
      const shown = await waitFor(
        async () => {
          const found = await header(app.session, chat);
          return found?.title === title ? found : null;
        },
        { timeout: 30000, what: `the header of ${chat}` },
      );
      assert.deepEqual(shown, { title, status });
    }
  } finally {
    if (app) await closeDriven(app);
    await backend.close();
  }
});
