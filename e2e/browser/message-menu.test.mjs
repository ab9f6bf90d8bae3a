// The message menu, the pinned-messages bar and forwarding in Chromium against the fake backend, in the built page
// signed in: which items a right click offers, links that open only through the shared check, shareable links on
// the backend's web origin, pinning and the bar's round of pins, forwarding into chosen chats, deleting. Their
// contrast and axe findings in both themes are in message-menu-themes.test.mjs.
import assert from 'node:assert/strict';
import { test } from 'node:test';
import { attachmentConversation, chatRecord } from '../fake-backend/messages.mjs';
import { eventually, withWorld } from '../lib/harness.mjs';
import {
  BAR,
  bubbleOf,
  closeMenu,
  MENU_CHAT,
  menuOf,
  menuWorld,
  openMenuChat,
  startMenuWorld,
  TARGET_A,
  TARGET_B,
} from '../lib/menu-fixtures.mjs';
import { SELF_CHAT_KEY } from '../fake-backend/state.mjs';

const world = menuWorld('p-menu00001');

async function menuItems(page) {
  await menuOf(page).waitFor();
  return menuOf(page).getByRole('menuitem').allInnerTexts();
}

// The bodies of one method's calls, without the session carrier the page adds.
const callsOf = async (control, method) =>
  (await control.calls())
    .filter((call) => call.chatMethod === method)
    .map(({ fields: { qz_session: _session, ...body } }) => body);

test('the menu offers what fits the message; links open only through the check; shared links stand on the backend', async () => {
  await withWorld(world, async (env) => {
    const { page, host, backend } = env;
    await startMenuWorld(env);

    await bubbleOf(page, 1).click({ button: 'right' });
    const systemItems = await menuItems(page);
    for (const absent of ['Выбрать', 'Переслать сообщение', 'Сохранить в Избранное', 'Закрепить']) {
      assert.ok(!systemItems.includes(absent), `a system message offers no "${absent}"`);
    }
    assert.ok(systemItems.includes('Теги'));
    await closeMenu(page);

    await bubbleOf(page, 5).click({ button: 'right' });
    const ownItems = await menuItems(page);
    for (const present of ['Ответить', 'Выбрать', 'Переслать сообщение', 'Сохранить в Избранное', 'Закрепить']) {
      assert.ok(ownItems.includes(present), `an own message offers "${present}"`);
    }
    assert.deepEqual(ownItems.slice(-2), ['Редактировать', 'Удалить сообщение']);
    // Keyboard: the first item has the focus, the arrows go round.
    const focused = () => page.evaluate(() => document.activeElement?.textContent);
    await eventually(async () => assert.equal(await focused(), ownItems[0]));
    await page.keyboard.press('ArrowUp');
    assert.equal(await page.evaluate(() => document.activeElement?.textContent), 'Удалить сообщение');

    // The message's link, on the backend's web origin.
    await menuOf(page).getByRole('menuitem', { name: 'Скопировать ссылку' }).click();
    await eventually(async () => assert.equal((await page.evaluate(() => window.copied)).length, 1));
    const [messageLink] = await page.evaluate(() => window.copied);
    assert.equal(messageLink, `${backend.origin}/#/c/${MENU_CHAT}/m/5`);

    // "Теги" opens the message's tag picker next to its bubble.
    await bubbleOf(page, 4).click({ button: 'right' });
    await menuOf(page).getByRole('menuitem', { name: 'Теги' }).click();
    await page.locator('[data-message-tag-picker="4"]').waitFor();
    await page.keyboard.press('Escape');
    await page.locator('[data-message-tag-picker="4"]').waitFor({ state: 'detached' });

    // A checked link opens through the shell; one that is no web address is never offered nor opened.
    const link = bubbleOf(page, 2).locator('a.qz-chat-link');
    await link.click({ button: 'right' });
    await menuOf(page).getByRole('menuitem', { name: 'Открыть ссылку' }).click();
    await eventually(() =>
      assert.deepEqual(
        host.callsOf('plugin:opener|open_url').map((call) => call.payload),
        [{ url: 'https://docs.example.org/returns' }],
      ),
    );
    await link.evaluate((a) => a.setAttribute('href', 'javascript:window.__pwned=1'));
    await link.click({ button: 'right' });
    const unsafeItems = await menuItems(page);
    assert.ok(!unsafeItems.includes('Открыть ссылку') && !unsafeItems.includes('Копировать ссылку'));
    await closeMenu(page);
    assert.equal(host.callsOf('plugin:opener|open_url').length, 1);
    assert.equal(await page.evaluate(() => window.__pwned), undefined);

    // The chat list's row link too.
    await page.locator(`[data-qzchat-row-key="${MENU_CHAT}"]`).click({ button: 'right' });
    await page.getByRole('menuitem', { name: 'Скопировать ссылку' }).click();
    await eventually(async () => assert.equal((await page.evaluate(() => window.copied)).length, 2));
    const rowLink = (await page.evaluate(() => window.copied))[1];
    assert.equal(rowLink, `${backend.origin}/#/c/${MENU_CHAT}`);
  });
});

test('pinning shows the bar; the bar visits the pins newest to oldest; frames of this chat reload it', async () => {
  await withWorld(world, async (env) => {
    const { page, control } = env;
    await startMenuWorld(env);
    assert.equal(await page.locator(BAR).count(), 0);

    for (const id of [2, 4, 6]) {
      await bubbleOf(page, id).click({ button: 'right' });
      await menuOf(page).getByRole('menuitem', { name: 'Закрепить' }).click();
      await menuOf(page).waitFor({ state: 'detached' });
    }
    const pinned = await callsOf(control, 'messagePin');
    assert.deepEqual(
      pinned.map((body) => [body.session_id, body.message_id, body.chat_message_id]),
      [
        [MENU_CHAT, 2, 2],
        [MENU_CHAT, 4, 4],
        [MENU_CHAT, 6, 6],
      ],
    );
    await eventually(async () => assert.equal(await page.locator(BAR).getAttribute('data-pins-count'), '3'));
    // The menu now offers to unpin.
    await bubbleOf(page, 4).click({ button: 'right' });
    assert.ok((await menuItems(page)).includes('Открепить'));
    await closeMenu(page);

    // A fresh page shows the newest pin; each click goes to the shown pin and then shows the next older one.
    await page.reload();
    await openMenuChat(page);
    const bar = page.locator(BAR);
    await eventually(async () => assert.equal(await bar.getAttribute('data-shown-message-id'), '6'));
    const visited = [];
    for (let click = 0; click < 4; click += 1) {
      const shown = await bar.getAttribute('data-shown-message-id');
      await bar.getByTitle('Перейти к закреплённому сообщению').click();
      await page.locator(`[data-message-id="${shown}"].qz-msg--pin-highlight`).waitFor();
      visited.push(Number(shown));
      await eventually(async () => assert.notEqual(await bar.getAttribute('data-shown-message-id'), shown));
    }
    assert.deepEqual(visited, [6, 4, 2, 6]);

    // Pin frames come from the realtime stream: another chat's frame changes nothing, this chat's reloads.
    const lists = async () => (await callsOf(control, 'messagePinsList')).length;
    const before = await lists();
    await control.push({ type: 'chat_message_pinned', session_id: TARGET_A, data: { pin: { message_id: 1 } } });
    await control.setState({ pins: { [MENU_CHAT]: [] } });
    await control.push({ type: 'chat_message_pins_cleared', session_id: MENU_CHAT, data: { session_id: MENU_CHAT } });
    await bar.waitFor({ state: 'detached' });
    assert.equal(await lists(), before + 1);
  });
});

test('forwarding posts the chosen chats; a forward that failed for every chat is a failure, not a partial one', async () => {
  await withWorld(world, async (env) => {
    const { page, control } = env;
    await startMenuWorld(env);
    await bubbleOf(page, 4).click({ button: 'right' });
    await menuOf(page).getByRole('menuitem', { name: 'Переслать сообщение' }).click();
    await page.locator('[data-message-id="4"][data-message-selected="1"]').waitFor();

    // The selection's forward (its bar comes with the selection header) hands the messages to the chat list.
    const forward = () =>
      page.evaluate(
        (chat) =>
          window.dispatchEvent(
            new CustomEvent('dezavu:forward:start', {
              detail: { source_session_id: chat, source_message_ids: [4], preview: 'Заказ 48213' },
            }),
          ),
        MENU_CHAT,
      );
    const header = page.locator('[data-qzchat-target-selection="header"]');
    const send = page.locator('[data-qzchat-target-selection="bar"]').getByRole('button', { name: 'Отправить' });
    const pick = async (...keys) => {
      for (const key of keys) await page.locator(`[data-qzchat-row-key="${key}"]`).click();
      await page.getByText(`Выбрано: ${keys.length}`).waitFor();
      await send.click();
    };

    await forward();
    await header.getByText('Переслать сообщение').waitFor();
    await pick(TARGET_A, TARGET_B);
    await page.getByText('Сообщение переслано').waitFor();
    await header.waitFor({ state: 'detached' });
    assert.deepEqual(await callsOf(control, 'messageForward'), [
      { source_session_id: MENU_CHAT, source_message_ids: [4], target_session_ids: [TARGET_A, TARGET_B] },
    ]);

    await control.setState({ forwardFailTargets: [TARGET_A, TARGET_B] });
    await forward();
    await pick(TARGET_A, TARGET_B);
    await page.getByText('Не удалось переслать сообщение').waitFor();
    assert.equal(await page.getByText(/Пересылка выполнена частично/).count(), 0);
    assert.equal(await header.count(), 1, 'the selection stays for another try');

    await control.setState({ forwardFailTargets: [TARGET_B] });
    await send.click();
    await page.getByText('Пересылка выполнена частично. Ошибок: 1').waitFor();
    await header.waitFor({ state: 'detached' });

    // Saving to the saved-messages chat is a forward into it.
    await page.keyboard.press('Escape');
    await bubbleOf(page, 6).click({ button: 'right' });
    await menuOf(page).getByRole('menuitem', { name: 'Сохранить в Избранное' }).click();
    await page.getByText('Сохранено в Избранное').waitFor();
    assert.deepEqual((await callsOf(control, 'messageForward')).at(-1), {
      source_session_id: MENU_CHAT,
      source_message_ids: [6],
      target_session_ids: [SELF_CHAT_KEY],
    });
  });
});

test('a message deleted from the menu stays deleted after a reload (the backend answers a plain "ok")', async () => {
  await withWorld(world, async (env) => {
    const { page, control } = env;
    await startMenuWorld(env);
    await bubbleOf(page, 5).click({ button: 'right' });
    await menuOf(page).getByRole('menuitem', { name: 'Удалить сообщение' }).click();
    await page.getByRole('alertdialog').getByRole('button', { name: 'Удалить' }).click();
    // The row leaves the view only once the backend's answer counted as a deletion.
    await page.locator('[data-message-id="5"]').waitFor({ state: 'detached' });
    assert.deepEqual(await callsOf(control, 'messageDelete'), [{ session_id: MENU_CHAT, message_id: 5 }]);
    await page.reload();
    await openMenuChat(page);
    assert.equal(await page.locator('[data-message-id="5"]').count(), 0);
  });
});

test("a right click on a file offers the file's actions; an image opens in the viewer", async () => {
  await withWorld(world, async ({ page, site, control }) => {
    const chat = 'SESSION-MENU-FILES';
    await control.setState({ chats: [chatRecord(chat, 611)], messages: { [chat]: attachmentConversation() } });
    await page.goto(site.url);
    await page.locator(`[data-qzchat-row-key="${chat}"]`).click();
    await page.locator('[data-chat-message-id="6"] .qz-msg-images').waitFor();
    // Any scroll closes the menu: the view first settles while its images load.
    await page.waitForFunction(() => [...document.querySelectorAll('.qz-msg-images img')].every((i) => i.complete));
    await eventually(async () => {
      const top = () => page.evaluate(() => document.querySelector('[data-qzchat-scroll-container]').scrollTop);
      const first = await top();
      await page.evaluate(() => new Promise((resolve) => setTimeout(resolve, 150)));
      assert.equal(await top(), first);
    });

    await page.locator('[data-chat-message-id="3"] [data-qz-file-id="21"]').first().click({ button: 'right' });
    const documentItems = await menuItems(page);
    assert.deepEqual(documentItems.slice(0, 3), ['Открыть файл', 'Скачать файл', 'Копировать имя файла']);
    assert.ok(documentItems.includes('Копировать текст подписи'));
    await closeMenu(page);

    await page.locator('[data-chat-message-id="6"] [data-qz-file-id="51"]').first().click({ button: 'right' });
    const imageItems = await menuItems(page);
    assert.deepEqual(imageItems.slice(0, 3), ['Открыть изображение', 'Копировать изображение', 'Скачать изображение']);
    assert.ok(!imageItems.includes('Копировать имя файла'));
    await menuOf(page).getByRole('menuitem', { name: 'Открыть изображение' }).click();
    await page.locator('[data-qz-media-viewer]').first().waitFor();
  });
});
