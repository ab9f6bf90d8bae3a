// The settings screens in the signed-in page against the fake backend: the settings service's form encoding, the
// channel screen's refusal, the default week of the working hours; screenshots of every screen in both themes.
import assert from 'node:assert/strict';
import { before, test } from 'node:test';
import { world } from '../lib/composer-page.mjs';
import { eventually, withWorld } from '../lib/harness.mjs';
import { loadSettingsHarness, openHarness, settingsCall, shoot } from '../lib/settings-page.mjs';

before(loadSettingsHarness);

test('the settings service sends lists as repeated fields, objects as JSON and leaves nulls out', async () => {
  await withWorld(world(), async ({ page, site, control }) => {
    await openHarness(page, site);
    await page.evaluate(() => window.__settingsHarness.encode({ a: null, b: [1, 2], c: { x: 1 }, d: false }));
    const [call] = await settingsCall(control, 'defaultRouteValidate');
    assert.match(call.headers['content-type'], /^application\/x-www-form-urlencoded; charset=UTF-8/i);
    const form = new URLSearchParams(call.body);
    assert.deepEqual(form.getAll('b[]'), ['1', '2']);
    assert.equal(form.get('c'), '{"x":1}');
    assert.equal(form.get('d'), 'false');
    assert.equal(form.has('a'), false);
  });
});

test('the settings screens: root, profile, channels, a channel, and a refused channel', async () => {
  await withWorld(world(), async ({ page, site, control }) => {
    await openHarness(page, site);
    await page.evaluate(() => window.__settingsHarness.push({ id: 'settings' }));
    const layer = page.locator('[data-qzchat-left-screen]');
    await page.getByRole('button', { name: /Каналы\s*3/ }).waitFor();
    assert.equal(await layer.getAttribute('data-qzchat-left-screen'), 'settings');
    await shoot(page, 'root');

    await page.getByRole('button', { name: 'Профиль и приватность' }).click();
    await page.getByText('Только операторы и суперадмин').waitFor();
    await page.getByText('Разрешить').waitFor();
    await shoot(page, 'profile');
    await page.locator('[data-qzchat-left-back]').click();

    await page.getByRole('button', { name: /Каналы\s*3/ }).click();
    await page.locator('[data-qzchat-settings-channels]').waitFor();
    assert.deepEqual(await page.locator('.qz-settings-entry__value').allTextContents(), ['Операторы', 'Бот', 'Бот']);
    await shoot(page, 'channels');
    await page.getByRole('button', { name: /Поддержка в Telegram/ }).click();
    const toggle = page.locator('[data-qzchat-channel-operator="ch-tg-1"] input[role="switch"]');
    await toggle.waitFor();
    assert.equal(await page.locator('.qz-settings-channel__head').textContent(), 'Telegram · support_bot');
    await shoot(page, 'channel');
    await toggle.click({ force: true });
    await eventually(async () => {
      const [call] = await settingsCall(control, 'channelOperatorSet');
      assert.equal(new URLSearchParams(call.body).get('is_operator'), 'false');
    });

    await control.override({
      method: 'POST',
      path: '/api/ChatSettings/channelsList',
      status: 403,
      contentType: 'application/json',
      body: JSON.stringify({ success: false, err: 'Нет прав', err_code: 'access_denied' }),
    });
    await page.evaluate(() => {
      window.__settingsHarness.close();
      window.__settingsHarness.push({ id: 'settings.channel', payload: 'ch-unknown', title: 'Чужой канал' });
    });
    await page
      .locator('[data-qzchat-channel-screen="ch-unknown"]')
      .getByText('Операторский режим канала включает администратор.')
      .waitFor();
    await shoot(page, 'channel-refused');
  });
});

test('turning "Круглосуточно" off with no calendars creates and saves the Monday-Friday default', async () => {
  await withWorld(world(), async ({ page, site, control }) => {
    await openHarness(page, site);
    await page.evaluate(() => window.__settingsHarness.open('hours'));
    await page.getByRole('button', { name: /Продажи/ }).waitFor();
    await shoot(page, 'hours-lines');
    await page.getByRole('button', { name: /Все линии/ }).click();
    await page.getByText('Линия «Продажи» живёт по своему графику — это её не изменит.').waitFor();
    await page.getByRole('switch', { name: 'Круглосуточно' }).click({ force: true });
    await page.getByRole('textbox', { name: 'Понедельник, начало' }).waitFor();
    assert.equal(await page.getByLabel('Понедельник, начало').inputValue(), '09:00');
    assert.equal(await page.getByLabel('Пятница, конец').inputValue(), '18:00');
    assert.equal(await page.getByLabel('Суббота, начало').count(), 0);
    await page.getByText('Так и придёт').waitFor();
    await shoot(page, 'hours-editor');

    await page.getByRole('button', { name: 'Сохранить' }).click();
    await page.getByText('Сохранено').waitFor();
    const [calendar] = await settingsCall(control, 'scheduleCalendarSave');
    const fields = new URLSearchParams(calendar.body);
    assert.equal(fields.get('code'), 'support_hours');
    assert.equal(fields.get('title'), 'Часы работы поддержки');
    assert.equal(fields.get('timezone'), 'Europe/Moscow');
    const work = [['09:00', '18:00']];
    assert.deepEqual(JSON.parse(fields.get('week')), {
      mon: work,
      tue: work,
      wed: work,
      thu: work,
      fri: work,
      sat: [],
      sun: [],
    });
    const [save] = await settingsCall(control, 'scheduleSave');
    const saved = new URLSearchParams(save.body);
    assert.equal(saved.has('bot_code'), false);
    assert.deepEqual(
      { enabled: true, calendar_code: 'support_hours' },
      (({ enabled, calendar_code }) => ({ enabled, calendar_code }))(JSON.parse(saved.get('policy'))),
    );

    await page.getByRole('tab', { name: 'Срок ответа' }).click();
    await page.getByLabel('Ответить за').fill('abc');
    assert.equal(await page.getByLabel('Ответить за').inputValue(), '0');
    await shoot(page, 'hours-debt');
  });
});
