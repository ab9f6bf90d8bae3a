// Selection mode in Chromium against the fake backend, in the built page signed in: the selection header's copy in
// timeline order, its forward into chosen chats, and its export saved through the shell's download.
import assert from 'node:assert/strict';
import { test } from 'node:test';
import { eventually, withWorld } from '../lib/harness.mjs';
import { bubbleOf, MENU_CHAT, menuOf, startMenuWorld, TARGET_A } from '../lib/menu-fixtures.mjs';
import { signedInHost } from '../lib/profiles.mjs';

const world = {
  host: (origin) => signedInHost(origin, 'p-select001'),
  browser: { viewport: { width: 1280, height: 860 } },
};

const HEADER = '[data-qzchat-selection-header="true"]';

const callsOf = async (control, method) =>
  (await control.calls())
    .filter((call) => call.chatMethod === method)
    .map(({ fields: { qz_session: _session, ...body } }) => body);

/** Starts selection on the first id from the message menu and clicks the others in, in the order given. */
async function select(page, [first, ...others]) {
  await bubbleOf(page, first).click({ button: 'right' });
  await menuOf(page).getByRole('menuitem', { name: 'Выбрать', exact: true }).click();
  for (const id of others) await bubbleOf(page, id).click();
  const n = others.length + 1;
  await page.locator(HEADER).getByRole('button', { name: 'Переслать выбранное' }).getByText(`ПЕРЕСЛАТЬ ${n}`).waitFor();
}

const headerButton = (page, name) => page.locator(HEADER).getByRole('button', { name });

test('three messages selected in reverse order are copied as three lines in timeline order', async () => {
  await withWorld(world, async (env) => {
    const { page } = env;
    await startMenuWorld(env);
    await select(page, [6, 4, 2]);
    await headerButton(page, 'Копировать выбранное как текст').click();
    await page.getByText('Сообщения скопированы').waitFor();
    await page.locator(HEADER).waitFor({ state: 'detached' });
    const [text] = await page.evaluate(() => window.copied);
    const lines = text.split('\n');
    assert.equal(lines.length, 3);
    const line = /^\[\d{2}\.\d{2}\.\d{4} \d{1,2}:\d{2}\] [^:]+: (.+)$/;
    assert.deepEqual(
      lines.map((entry) => entry.match(line)?.[1]),
      [
        'Здравствуйте! Инструкция по возврату: https://docs.example.org/returns',
        'Заказ 48213, оформлен вчера вечером.',
        'Спасибо, буду ждать!',
      ],
    );

    // Escape ends a selection without acting on it.
    await select(page, [3]);
    await page.keyboard.press('Escape');
    await page.locator(HEADER).waitFor({ state: 'detached' });

    // A right click in selection mode opens the selection's menu, not the message menu.
    await select(page, [2, 4]);
    await bubbleOf(page, 5).click({ button: 'right' });
    const menu = page.locator('[data-qzchat-selection-menu="true"]');
    assert.deepEqual(await menu.getByRole('menuitem').allTextContents(), [
      'Копировать 2',
      'Переслать 2',
      'Экспорт 2',
      'Снять выделение',
      'Удалить 2',
    ]);
    await menu.getByRole('menuitem', { name: 'Снять выделение' }).click();
    await page.locator(HEADER).waitFor({ state: 'detached' });
  });
});

test('forwarding from the header posts the chosen chats; an export of the selection is saved', async () => {
  await withWorld(world, async (env) => {
    const { page, control, host } = env;
    await startMenuWorld(env);
    await select(page, [5, 3]);
    await headerButton(page, 'Переслать выбранное').click();
    await page.locator(HEADER).waitFor({ state: 'detached' });
    await page.locator(`[data-qzchat-row-key="${TARGET_A}"]`).click();
    await page.getByText('Выбрано: 1').waitFor();
    await page.locator('[data-qzchat-target-selection="bar"]').getByRole('button', { name: 'Отправить' }).click();
    await eventually(async () =>
      assert.deepEqual(await callsOf(control, 'messageForward'), [
        { source_session_id: MENU_CHAT, source_message_ids: [3, 5], target_session_ids: [TARGET_A] },
      ]),
    );

    await page.locator('[data-qzchat-target-selection="header"]').waitFor({ state: 'detached' });
    await select(page, [4, 2]);
    await headerButton(page, 'Выгрузить выбранное архивом').click();
    await eventually(() => assert.equal(host.callsOf('plugin:download|start').length, 1));
    const [begin] = host.callsOf('plugin:download|start');
    assert.match(begin.payload.url, /^blob:/);
    assert.match(begin.payload.name, /\.(zip|txt)$/);
    await page.evaluate((url) => {
      window.__fakeHostEmit('qz-chat-download', { url, phase: 'started' });
      window.__fakeHostEmit('qz-chat-download', { url, phase: 'finished', success: true, path: '/home/u/a.zip' });
    }, begin.payload.url);
    await page.getByText('Сообщения выгружены').waitFor();
    await page.locator(HEADER).waitFor({ state: 'detached' });
    assert.deepEqual(await callsOf(control, 'messagesExport'), [{ session_id: MENU_CHAT, message_ids: [2, 4] }]);
  });
});
