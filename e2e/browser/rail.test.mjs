// The desktop rail, the list column and the update dialog in the built page, against the fake shell (with
// its updater) and the fake backend.
import assert from 'node:assert/strict';
import { test } from 'node:test';
import { eventually, withWorld } from '../lib/harness.mjs';

const APP = '[data-qzchat-target="desktop-app"]';
const PROFILE_ID = 'p-rail0001';
const LAYOUT_KEY = `dezavu.profile.profile.${PROFILE_ID}.dezavu.desktop.layout.v1`;

function world(origin) {
  return {
    profiles: [
      {
        id: PROFILE_ID,
        title: 'Тестовый сервер',
        origin,
        source: { type: 'url', url: `${origin}/qz/server?controller=Chat`, fileName: null, lastHash: null },
        createdAt: '1700000000000',
        updatedAt: '1700000000000',
        lastUser: null,
      },
    ],
    activeProfileId: PROFILE_ID,
    // Signed in (the backend knows this session), so the workspace with its list column shows.
    sessions: { [PROFILE_ID]: { sessionToken: 'PAIRsession000000000001' } },
    update: { version: '0.2.0', currentVersion: '0.1.69', body: 'Исправления и ускорение загрузки.' },
  };
}

const chatProfile = {
  method: 'GET',
  path: '/api/chatProfile/get',
  contentType: 'application/json',
  body: JSON.stringify({
    success: true,
    data: { registered: true, user: { first_name: 'Анна Смирнова', role: { name: 'Оператор' } } },
  }),
};

test('the list column collapses by dragging its handle, and stays collapsed after a reload', async () => {
  await withWorld({ host: world }, async ({ page, site, control }) => {
    await control.override(chatProfile);
    await page.goto(site.url);
    await page.waitForSelector(APP);
    await page.getByRole('button', { name: 'Профиль: Анна Смирнова' }).waitFor();
    const handle = page.getByRole('separator', { name: 'Изменить ширину списка чатов' });
    assert.equal(await handle.getAttribute('aria-valuenow'), '368');

    const box = await handle.boundingBox();
    const y = box.y + box.height / 2;
    await page.mouse.move(box.x, y);
    await page.mouse.down();
    await page.mouse.move(box.x + 60, y, { steps: 3 });
    assert.equal(await handle.getAttribute('aria-valuenow'), '428');
    await page.mouse.move(box.x - 100, y);
    await page.mouse.up();
    await page.getByRole('separator', { name: 'Развернуть список чатов' }).waitFor();
    assert.equal(await page.locator('[aria-label="Список чатов"]').getAttribute('data-qzchat-list-compact'), 'true');
    assert.deepEqual(JSON.parse(await page.evaluate((key) => localStorage.getItem(key), LAYOUT_KEY)), {
      listWidth: 428,
      sidebarWidth: 400,
      listCollapsed: true,
    });
    assert.equal(await page.evaluate(() => document.body.style.cursor), '');

    await page.reload();
    await page.getByRole('separator', { name: 'Развернуть список чатов' }).waitFor();
    await page.keyboard.press('Control+Shift+L');
    await page.getByRole('separator', { name: 'Изменить ширину списка чатов' }).waitFor();
    assert.equal(
      await page.getByRole('separator', { name: 'Изменить ширину списка чатов' }).getAttribute('aria-valuenow'),
      '428',
    );
  });
});

test('the update dialog shows the version, the download progress, a failure and the retry', async () => {
  await withWorld({ host: world }, async ({ page, site, host }) => {
    await page.goto(site.url);
    await page.getByRole('button', { name: 'Доступно обновление DE Zavu 0.2.0' }).click();
    const dialog = page.getByRole('dialog', { name: 'Доступно обновление' });
    await dialog.waitFor();
    assert.match(await dialog.innerText(), /0\.1\.69 → 0\.2\.0/);
    assert.match(await dialog.getByRole('region', { name: 'Что нового' }).innerText(), /Исправления/);

    const emit = (payload) =>
      page.evaluate(
        ([channel, notice]) => window.__fakeHostEmit(channel, notice),
        [host.pendingUpdate.channel, payload],
      );
    const status = dialog.getByRole('status');
    await dialog.getByRole('button', { name: 'Обновить' }).click();
    await eventually(() => assert.ok(host.pendingUpdate));
    await emit({ event: 'Started', data: { contentLength: 1000 } });
    await emit({ event: 'Progress', data: { chunkLength: 420 } });
    await eventually(async () => assert.equal(await status.innerText(), 'Загрузка обновления · 42%'));
    assert.equal(await dialog.getByRole('progressbar').getAttribute('aria-valuenow'), '42');
    assert.equal(await dialog.getByRole('button', { name: 'Загрузка…' }).isDisabled(), true);
    await page.keyboard.press('Escape');
    assert.equal(await dialog.isVisible(), true);

    await emit({ event: 'Finished' });
    await eventually(async () => assert.equal(await status.innerText(), 'Установка обновления…'));
    host.pendingUpdate.reject('signature mismatch');
    host.pendingUpdate = null;
    await dialog
      .getByRole('alert')
      .filter({ hasText: 'Не удалось установить обновление. Повторите попытку.' })
      .waitFor();

    await dialog.getByRole('button', { name: 'Повторить' }).click();
    await eventually(() => assert.ok(host.pendingUpdate));
    await emit({ event: 'Started', data: { contentLength: null } });
    await eventually(async () => assert.equal(await status.innerText(), 'Загрузка обновления…'));
    assert.equal(await dialog.getByRole('progressbar').getAttribute('aria-valuenow'), null);
    assert.equal(await dialog.getByRole('alert').count(), 0);
    await emit({ event: 'Finished' });
    host.pendingUpdate.resolve(null);
    await eventually(async () => assert.equal(await status.innerText(), 'Установка обновления…'));
    assert.equal(host.callsOf('plugin:updater|check').length, 1);
  });
});

test('only what works is offered: the views the list has, a title that follows the view, a side panel that closes', async () => {
  await withWorld({ host: world }, async ({ page, site }) => {
    await page.goto(site.url);
    const row = page.locator('[data-qzchat-row-key="SESSION-DEMO-1"]');
    await row.waitFor();
    const sections = page.getByRole('navigation', { name: 'Основные разделы' }).getByRole('button');
    assert.deepEqual(await sections.evaluateAll((buttons) => buttons.map((button) => button.dataset.railKey)), [
      'dialogs',
      'favorites',
      'groups',
      'bots',
      'unread',
    ]);
    assert.equal(await page.getByRole('complementary', { name: 'Навигация desktop-чата' }).count(), 1);
    const title = page.getByRole('region', { name: 'Список чатов' }).getByRole('heading');
    assert.equal(await title.innerText(), 'Чаты');
    await page.getByRole('button', { name: 'Группы (Ctrl/Cmd + Alt + 2)' }).click();
    await eventually(async () => assert.equal(await title.innerText(), 'Группы'));
    // The bots shortcut selects the bots view; selecting it again collapses the list.
    await page.keyboard.press('Control+Alt+3');
    await eventually(async () => assert.equal(await title.innerText(), 'Боты'));
    await page.keyboard.press('Control+Alt+3');
    await page.getByRole('separator', { name: 'Развернуть список чатов' }).waitFor();
    await page.keyboard.press('Control+Alt+1');
    await eventually(async () => assert.equal(await title.innerText(), 'Чаты'));

    await row.click();
    await page.waitForSelector('[data-qzchat-target="chat-window"][data-chat-status="success"]');
    await page.locator('[data-chat-message-id]').first().waitFor();
    // The bubble's menu button is offered because the message menu opens from it.
    const bubble = page.locator('[data-qzchat-message-bubble]').last();
    await bubble.hover();
    await bubble.getByRole('button', { name: 'Действия с сообщением' }).click();
    await page.getByRole('menu', { name: 'Действия с сообщением' }).waitFor();
    await page.keyboard.press('Escape');
    await page.getByRole('menu', { name: 'Действия с сообщением' }).waitFor({ state: 'detached' });

    await page.getByRole('button', { name: /^Профиль/ }).click();
    const card = page.getByRole('dialog', { name: 'Профиль' });
    await card.waitFor();
    assert.equal(await card.getByRole('button', { name: 'Открыть профиль' }).count(), 0);
    assert.equal(await card.getByText('Выберите чат, чтобы открыть профиль в правой панели.').count(), 0);
    await card.getByRole('button', { name: 'Закрыть профиль' }).click();

    await page.keyboard.press('Control+Alt+I');
    const panel = page.getByRole('complementary', { name: 'Правая панель' });
    await panel.waitFor();
    await panel.getByRole('button', { name: 'Закрыть правую панель' }).click();
    await eventually(async () => assert.equal(await panel.count(), 0));
  });
});
