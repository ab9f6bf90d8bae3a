// The composer's pictures in light and dark (written to e2e/artifacts), with the behaviour each one shows.
import assert from 'node:assert/strict';
import { before, test } from 'node:test';
import { artifactPath, eventually, withWorld } from '../lib/harness.mjs';
import { buildComposerHarness, FIELD, openComposer, sends, world } from '../lib/composer-page.mjs';

before(buildComposerHarness);

test('screenshots: the composer empty and with text, light and dark', async () => {
  await withWorld(world(), async ({ page, site }) => {
    await page.setViewportSize({ width: 1100, height: 720 });
    await openComposer(page, site);
    const field = page.locator(FIELD);
    await field.waitFor();
    await page.screenshot({ path: artifactPath('composer-empty-light.png') });
    await field.click();
    await page.keyboard.type('Здравствуйте! Ваш заказ собран.');
    await page.keyboard.press('Shift+Enter');
    await page.keyboard.type('Курьер приедет завтра с 10 до 14.');
    await page.screenshot({ path: artifactPath('composer-text-light.png') });
    await page.evaluate(() => window.__composerHarness.theme('dark'));
    await page.screenshot({ path: artifactPath('composer-text-dark.png') });
    await field.fill('');
    await page.locator('[data-qzchat-target="send-button"]:disabled').waitFor();
    await page.waitForTimeout(300); // the button's colour transition
    await page.screenshot({ path: artifactPath('composer-empty-dark.png') });
  });
});

test('screenshots: a group chat with the send-as choice, the audience, bot commands and a reply', async () => {
  await withWorld(world(), async ({ page, site, control }) => {
    await control.setState({
      chats: [
        {
          session_id: 'SESSION-GROUP-9',
          session_pk: 190,
          type: 'group',
          chat_name: 'Поддержка магазина',
          session_meta: {
            type: 'group',
            available_bot_senders: [{ identity_id: 4, label: 'Бот магазина', bot_service_code: 'SHOP' }],
            bot_commands: [
              { command: 'status', description: 'Статус заказа' },
              { command: 'Start Now!', description: 'Начать заново' },
            ],
          },
          users: [
            { person_id: 7, user_name: 'Оператор Пар', role: 'operator', active: 1 },
            { person_id: 21, userName: 'Анна Клиентова', role: 'customer', active: 1 },
            { person_id: 22, userName: 'Борис Покупатель', role: 'customer', active: 1 },
            { person_id: 23, userName: 'Вера Заказова', role: 'customer', active: 1 },
          ],
        },
      ],
    });
    await page.setViewportSize({ width: 1100, height: 720 });
    await openComposer(page, site, 'SESSION-GROUP-9');
    await page.locator(FIELD).waitFor();
    await page.evaluate(() =>
      window.__composerHarness.reply({ id: 12, userName: 'Анна Клиентова', text: 'Когда приедет курьер?' }),
    );
    await page.getByText('Клиенты').waitFor();
    assert.equal(
      await page.locator('.qz-composer-audience__names').textContent(),
      'Анна Клиентова, Борис Покупатель и ещё 1',
    );
    await page.locator('.qz-composer-commands').getByRole('button', { name: 'Меню' }).click();
    await page.getByRole('menuitem', { name: /\/start_now/ }).waitFor();
    await page.screenshot({ path: artifactPath('composer-group-light.png') });
    await page.locator('.qz-composer-commands').getByRole('button', { name: 'Меню' }).click();
    await page.getByRole('button', { name: 'Оператор', exact: true }).click();
    await page.getByRole('option', { name: 'Бот магазина' }).click();
    await page.evaluate(() => window.__composerHarness.theme('dark'));
    await page.locator(FIELD).click();
    await page.keyboard.type('Курьер будет через час');
    await page.screenshot({ path: artifactPath('composer-group-dark.png') });
    await page.keyboard.press('Enter');
    await eventually(async () => assert.equal((await sends(control)).length, 1));
    const [sent] = await sends(control);
    assert.equal(sent.reply_to, 12);
    assert.equal(sent.send_as, 'bot');
    assert.equal(sent.send_as_bot_identity_id, 4);
    assert.equal(sent.send_as_bot_service_code, 'SHOP');
  });
});
