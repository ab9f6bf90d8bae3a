// Bot keyboards and mini apps in the signed-in page against the fake backend: a callback button's pending mark
// until the bot's acknowledgement, which shows as a notice for 2.8 s (the page's clock is Playwright's, moved by
// the test); a foreign link asks first, a `javascript:` one does nothing; a mini app opens in a sandboxed frame on
// its own origin, gets its init message, and its send-data gives one event and one close report while messages
// from the page itself or from another origin are ignored; the reply keyboard sends its command and a later
// "remove" keyboard hides it. The accessibility checks are in keyboards-a11y.test.mjs.
import assert from 'node:assert/strict';
import { test } from 'node:test';
import { removeKeyboardMessage } from '../fake-backend/keyboards.mjs';
import { recordClipboard } from '../lib/menu-fixtures.mjs';
import { eventually, withWorld } from '../lib/harness.mjs';
import { startMiniAppServer } from '../lib/mini-app-server.mjs';
import { CHAT, KEYBOARD, openChat, world } from '../lib/keyboard-world.mjs';

const callsTo = async (control, name) => (await control.calls()).filter((call) => call.chatMethod === name);
const sends = async (control) => (await callsTo(control, 'message/send')).map((call) => call.fields);

test('a callback stays pending until its acknowledgement, which shows as a notice for 2.8 s', async () => {
  await withWorld(world, async ({ page, control, site, context }) => {
    await context.clock.install();
    await openChat(page, control, site);
    const button = page.locator(`${KEYBOARD} button`, { hasText: 'Подтвердить заказ' });
    await button.click();
    await eventually(async () => assert.equal((await sends(control)).length, 1));
    const [sent] = await sends(control);
    assert.equal(sent.session_id, CHAT);
    assert.equal(sent.text, '');
    assert.equal(sent.reply_to, 2);
    assert.match(sent.meta.callback_id, /^webcb:[0-9a-f-]{36}$/);
    assert.equal(sent.meta.callback_query_id, sent.meta.callback_id);
    assert.equal(sent.meta.callback_data, 'order:confirm');
    assert.equal(sent.meta.transport_kind, 'callback');

    const pending = page.locator(`${KEYBOARD} [data-kb-key="2:0:0"]`);
    assert.equal(await pending.getAttribute('data-kb-pending'), 'true');
    assert.equal(await pending.textContent(), '…');
    await pending.click({ force: true });
    assert.equal((await sends(control)).length, 1, 'a pending button sends nothing more');

    // The clock stands still from here: the notice's 2.8 s are counted by the test.
    await context.clock.pauseAt(Date.now() + 1000);
    await control.push({
      type: 'chat_callback_ack',
      session_id: CHAT,
      message: { callback_id: sent.meta.callback_id, session_id: CHAT, text: 'Заказ подтверждён' },
    });
    const toast = page.locator('[data-qzchat-target="callback-toast"]');
    // Each round moves the paused clock on; a locator that waited for the notice would stop it meanwhile.
    await eventually(async () => {
      await context.clock.runFor(16);
      assert.equal(await toast.count(), 1);
    });
    assert.equal(await toast.textContent(), 'Заказ подтверждён');
    assert.equal(await pending.getAttribute('data-kb-pending'), null);
    assert.equal(await pending.textContent(), 'Подтвердить заказ');
    await context.clock.runFor(2700);
    assert.equal(await toast.count(), 1);
    await context.clock.runFor(150);
    await eventually(async () => assert.equal(await toast.count(), 0));
  });
});

test('a foreign link asks "Перейти на {host}?" and offers to copy it; a javascript: button does nothing', async () => {
  await withWorld(world, async ({ page, context, control, site, host }) => {
    await recordClipboard(context);
    await openChat(page, control, site);
    const opened = () => host.callsOf('plugin:opener|open_url').length;
    await page.locator(`${KEYBOARD} button`, { hasText: 'Опасная ссылка' }).click();
    await page.waitForTimeout(300);
    assert.equal(await page.getByRole('dialog').count(), 0, 'no question for a refused address');
    assert.equal(opened(), 0);

    await page.locator(`${KEYBOARD} button`, { hasText: 'Сайт магазина' }).click();
    const dialog = page.getByRole('dialog');
    await dialog.waitFor();
    assert.match(await dialog.innerText(), /Перейти на shop\.example\.com\?/);
    // Copying leaves the question open.
    await dialog.getByRole('button', { name: 'Скопировать ссылку' }).click();
    await page.getByText('Ссылка скопирована').waitFor();
    assert.deepEqual(await page.evaluate(() => window.copied), ['https://shop.example.com/catalog']);
    await dialog.getByRole('button', { name: 'Отмена' }).click();
    assert.equal(opened(), 0, 'a refused question opens nothing');

    await page.locator(`${KEYBOARD} button`, { hasText: 'Сайт магазина' }).click();
    await page.getByRole('dialog').getByRole('button', { name: 'Перейти' }).click();
    await eventually(() => assert.equal(opened(), 1));
    assert.equal(host.callsOf('plugin:opener|open_url')[0].payload.url, 'https://shop.example.com/catalog');
  });
});

test('a mini app opens sandboxed on its own origin; send-data gives one event and one close; strangers are ignored', async () => {
  const app = await startMiniAppServer();
  const stranger = await startMiniAppServer();
  try {
    await withWorld(world, async ({ page, control, site }) => {
      await openChat(page, control, site, { miniApps: { 'launch-shop-1': app.url } });
      await page.locator(`${KEYBOARD} button`, { hasText: 'Открыть магазин' }).click();
      const frameElement = page.locator('[data-qzchat-target="mini-app"] iframe');
      await frameElement.waitFor();
      const src = new URL(await frameElement.getAttribute('src'));
      assert.equal(src.origin, app.origin);
      assert.equal(src.searchParams.get('qz_miniapp_session'), 'mas-1');
      assert.equal(src.searchParams.get('qz_miniapp_launch'), 'launch-shop-1');
      assert.equal(src.searchParams.get('qz_miniapp_surface'), 'web_dezavu');
      assert.equal(await frameElement.getAttribute('sandbox'), 'allow-scripts allow-forms allow-same-origin');
      assert.equal(await frameElement.getAttribute('allow'), '');
      const [launch] = await callsTo(control, 'miniAppLaunch');
      assert.equal(launch.fields.launch_key, 'launch-shop-1');
      assert.equal(launch.fields.origin_message_id, 2);
      assert.equal(launch.fields.meta.origin_provider_message_id, null);

      const frame = () => page.frames().find((entry) => entry.url().includes('qz_miniapp_session='));
      await eventually(async () => assert.ok((await frame().evaluate(() => window.__init.length)) >= 1));
      const init = await frame().evaluate(() => window.__init[0]);
      assert.equal(init.origin, new URL(site.url).origin);
      assert.equal(init.data.session_uuid, 'mas-1');
      assert.equal(init.data.init_data, 'session=mas-1&hash=fake');
      assert.deepEqual(await frame().evaluate(() => window.__reach), {
        parentDocument: 'blocked',
        parentStore: 'blocked',
        bridge: 'undefined',
        top: 'blocked',
      });
      await eventually(async () =>
        assert.equal(
          (await callsTo(control, 'miniAppEvent')).filter((c) => c.fields.event_code === 'miniapp.ready').length,
          1,
        ),
      );

      // The same message from the page itself and from a frame of another origin.
      await page.evaluate(() => window.postMessage({ type: 'qz-miniapp:send-data', data: { item: 'чужое' } }, '*'));
      // Another window of the mini app's own origin, and one of a third origin.
      const strangers = [`${app.url}?stranger=1`, `${stranger.url}?stranger=1`];
      await page.evaluate((urls) => {
        for (const url of urls) {
          const other = document.createElement('iframe');
          other.src = url;
          document.body.append(other);
        }
      }, strangers);
      for (const url of strangers) {
        const find = () => page.frames().find((entry) => entry.url() === url);
        await eventually(() => assert.ok(find()));
        await find().waitForFunction(() => Array.isArray(window.__init));
        await find().evaluate(() =>
          window.parent.postMessage({ type: 'qz-miniapp:send-data', data: { item: 'подделка' } }, '*'),
        );
      }

      await frame().evaluate(() =>
        window.parent.postMessage({ type: 'qz-miniapp:send-data', data: { item: 'кофе' } }, '*'),
      );
      await eventually(async () => assert.equal((await callsTo(control, 'miniAppClose')).length, 1));
      const data = (await callsTo(control, 'miniAppEvent')).filter((call) => call.fields.event_code === 'miniapp.data');
      assert.equal(data.length, 1);
      assert.equal(data[0].fields.payload.item, 'кофе');
      assert.equal(data[0].fields.session_uuid, 'mas-1');
      assert.match(data[0].fields.event_uuid, /^webma:[0-9a-f-]{36}$/);
      const [close] = await callsTo(control, 'miniAppClose');
      assert.equal(close.fields.payload.reason, 'event_requested_close');
      assert.match(close.fields.event_uuid, /^webma_close:/);
      await eventually(async () => assert.equal(await frameElement.count(), 0));
      await page.keyboard.press('Escape');
      await page.waitForTimeout(200);
      assert.equal((await callsTo(control, 'miniAppClose')).length, 1, 'one close report per overlay');
    });
  } finally {
    await app.close();
    await stranger.close();
  }
});

test('the reply keyboard sends its command; a later "remove" keyboard hides it', async () => {
  await withWorld(world, async ({ page, control, site }) => {
    await openChat(page, control, site);
    const reply = page.locator('[data-qzchat-target="reply-keyboard"]');
    await reply.waitFor();
    assert.deepEqual(await reply.locator('button').allInnerTexts(), ['Каталог', 'Корзина', 'Отправить геопозицию']);
    await reply.getByRole('button', { name: 'Корзина' }).click();
    await eventually(async () =>
      assert.deepEqual(
        (await sends(control)).map((sent) => sent.text),
        ['/cart'],
      ),
    );

    const toggle = page.locator('[data-qzchat-target="reply-keyboard-toggle"]');
    assert.equal(await toggle.getAttribute('aria-label'), 'Скрыть reply-клавиатуру');
    await toggle.click();
    assert.equal(await reply.count(), 0);
    await toggle.click();
    await reply.waitFor();

    await control.push({
      type: 'chat_new_message',
      session_id: CHAT,
      message: { ...removeKeyboardMessage(50), session_id: CHAT },
    });
    await eventually(async () => assert.equal(await reply.count(), 0));
    assert.equal(await toggle.count(), 0);
  });
});

test('staff attach an inline keyboard through "Кнопка": a bare host gets https://, the message carries it', async () => {
  await withWorld(world, async ({ page, control, site }) => {
    await openChat(page, control, site);
    await page.locator('[data-message-id="1"] [data-qzchat-message-bubble]').click({ button: 'right' });
    await page.getByRole('menuitem', { name: 'Ответить' }).click();
    const replyPreview = page.locator('[data-qzchat-target="reply-preview"]');
    await replyPreview.waitFor();
    await page.getByRole('button', { name: 'Вложения' }).click();
    await page.getByRole('menuitem', { name: 'Кнопка' }).click();
    // Escape in the field leaves the reply alone while the editor is open.
    await page.locator('[data-qzchat-target="composer-field"]').press('Escape');
    assert.equal(await replyPreview.count(), 1, 'the reply stays');
    assert.equal(
      await page.locator('[data-qzchat-target="reply-keyboard"]').count(),
      0,
      'the reply keyboard steps aside',
    );
    await page.getByRole('button', { name: '+ Добавить кнопку' }).click();
    assert.equal(await page.evaluate(() => document.activeElement?.getAttribute('placeholder')), 'Открыть каталог');
    await page.getByLabel('Текст').fill('Каталог');
    await page.getByLabel('Ссылка').fill('ftp://shop.example.ru');
    await page.getByRole('button', { name: 'Готово' }).click();
    await page.getByText('Ссылка должна начинаться с http:// или https://').waitFor();
    await page.getByLabel('Ссылка').fill('shop.example.ru/catalog');
    await page.getByLabel('Красная').check();
    await page.getByRole('button', { name: 'Готово' }).click();

    await page.locator('[data-qzchat-target="composer-field"]').fill('Наш каталог');
    await page.keyboard.press('Enter');
    await eventually(async () => assert.equal((await sends(control)).length, 1));
    const [sent] = await sends(control);
    assert.equal(sent.text, 'Наш каталог');
    assert.equal(Number(sent.reply_to), 1);
    assert.deepEqual(sent.keyboard, {
      type: 'inline',
      rows: [
        [
          {
            text: 'Каталог',
            url: 'https://shop.example.ru/catalog',
            action: { type: 'open_url', url: 'https://shop.example.ru/catalog' },
            style: 'danger',
          },
        ],
      ],
    });
  });
});
