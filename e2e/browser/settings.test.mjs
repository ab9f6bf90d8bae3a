// The settings screens and windows in the signed-in page against the fake backend: the settings service's form
// encoding, the channel screen's refusal, the default week of the working hours, the site widget's nine entries
// and its built-in icon; screenshots of every screen in both themes.
import assert from 'node:assert/strict';
import { dirname, join } from 'node:path';
import { fileURLToPath } from 'node:url';
import { before, test } from 'node:test';
import { seriousViolations } from '../lib/a11y.mjs';
import { bundlePageParts } from '../lib/build-page.mjs';
import { SHELL, world } from '../lib/composer-page.mjs';
import { artifactPath, eventually, withWorld } from '../lib/harness.mjs';

const ROOT = join(dirname(fileURLToPath(import.meta.url)), '..', '..');
let harness = { js: '', css: '' };
before(async () => {
  harness = await bundlePageParts(join(ROOT, 'e2e', 'pages', 'settings-harness.mjs'));
});

async function openHarness(page, site) {
  await page.goto(site.url);
  await page.waitForSelector(SHELL);
  await page.addStyleTag({ content: harness.css });
  await page.evaluate(harness.js);
  await page.waitForFunction(() => window.__settingsHarness.ready());
}

/** Screenshots in light and dark, each checked by axe (the screens' column, or the open window), back to light. */
async function shoot(page, name) {
  const within = (await page.locator('.qz-ui-shell').count()) ? '.qz-ui-shell' : '#settings-harness';
  for (const mode of ['light', 'dark']) {
    await page.evaluate((theme) => window.__settingsHarness.theme(theme), mode);
    await page.waitForTimeout(250);
    await page.screenshot({ path: artifactPath(`settings-${name}-${mode}.png`) });
    assert.deepEqual(await seriousViolations(page, within), [], `${name}, ${mode}`);
  }
  await page.evaluate(() => window.__settingsHarness.theme('light'));
}

const settingsCall = async (control, method) =>
  (await control.calls()).filter((call) => call.path === `/api/ChatSettings/${method}`);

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

const offered = Array.from({ length: 8 }, (_, index) => ({
  channel_account_uuid: `w${index}`,
  channel: index < 4 ? 'telegram' : 'max',
  provider: 'botapi',
  title: `Канал ${index + 1}`,
  username: `bot${index + 1}`,
}));

function widgetWithPack() {
  return {
    pack: {
      id: 41,
      token: 'tok-41',
      embed_code: '<script src="https://chat.example/widget.js" async></script>',
      main_icon_gid: '77',
      main_icon_fallback: 'chat',
      connectors: offered.slice(0, 7).map((row) => ({ connector_uuid: row.channel_account_uuid, label: row.title })),
      custom_actions: [
        { id: 'chat-link-a', label: 'Сайт', url: 'https://example.org' },
        { id: 'chat-link-b', label: 'Блог', url: 'https://example.org/blog' },
      ],
      widget_profile_code: 'default',
    },
    provider_connectors: offered,
    icon_choices: [
      { key: 'chat', label: 'Чат', url: '' },
      { key: 'bubble', label: 'Облачко', url: '' },
    ],
    default_icon: { key: 'chat', url: '' },
    widget_profiles: [],
    operator_channel: { enabled: false, channel_account_uuid: 'ch-web-1' },
    readiness: { ready: true },
  };
}

test('a site widget with seven channels and two own links takes no tenth entry; a built-in icon drops the upload', async () => {
  await withWorld(world(), async ({ page, site, control }) => {
    await control.setState({ settings: { ...(await defaults()), widget: widgetWithPack() } });
    await openHarness(page, site);
    await page.evaluate(() => window.__settingsHarness.open('widget'));
    await page.getByText('Виджет готов').waitFor();
    await shoot(page, 'widget-ready');
    await page.getByRole('button', { name: 'Редактировать' }).click();
    await page.getByText('Выбрано 7 из 8').waitFor();
    assert.equal(await page.getByRole('checkbox', { name: 'Добавить Канал 8' }).isDisabled(), true);
    assert.equal(await page.getByRole('button', { name: 'Добавить свою ссылку' }).count(), 0);
    assert.equal(await page.locator('[data-qzchat-widget-limit]').textContent(), 'Можно показать до 9 пунктов.');
    await shoot(page, 'widget-edit');

    await page.getByRole('radio', { name: 'Облачко' }).check();
    await page.getByRole('button', { name: 'Сохранить' }).click();
    await page.getByText('Виджет готов').waitFor();
    const save = (await control.calls()).find((call) => call.chatMethod === 'saveSiteWidgetEditor');
    assert.match(save.headers['content-type'], /^multipart\/form-data/);
    assert.equal(save.fields.main_icon_gid, undefined);
    assert.equal(save.fields.main_icon_fallback, 'bubble');
    assert.equal(JSON.parse(save.fields.custom_actions).length, 2);
    assert.equal(save.fields.operator_channel, 'false');
  });
});

test('the groups window: my groups, a new group, outside groups and the creation right', async () => {
  await withWorld(world(), async ({ page, site }) => {
    await openHarness(page, site);
    await page.evaluate(() => window.__settingsHarness.open('groups'));
    await page.getByRole('button', { name: /Отдел продаж/ }).waitFor();
    await shoot(page, 'groups-my');
    await page.getByRole('tab', { name: 'Создать группу' }).click();
    await page.getByLabel('Название').waitFor();
    await shoot(page, 'groups-create');
    await page.getByRole('tab', { name: 'Внешние группы' }).click();
    await page.getByText('ID: -1001').waitFor();
    await shoot(page, 'groups-external');
    await page.getByRole('searchbox', { name: 'Поиск в настройках' }).fill('кто может');
    await page.getByRole('button', { name: /Кто может создавать группы/ }).click();
    await page.getByRole('radio', { name: 'Суперадмин и операторы' }).waitFor();
    // The radios are there (disabled) before the current policy has loaded.
    await eventually(async () =>
      assert.equal(await page.getByRole('radio', { name: 'Суперадмин и операторы' }).isChecked(), true),
    );
    await shoot(page, 'groups-rights');
    await page.getByRole('tab', { name: 'Мои группы' }).click();
    await page.getByRole('button', { name: /Отдел продаж/ }).click();
    await eventually(async () => assert.equal(await page.evaluate(() => window.__settingsOpened), 'G-1'));
  });
});

async function defaults() {
  const { defaultSettings } = await import('../fake-backend/settings.mjs');
  return defaultSettings();
}

test("the side panel's profile tab shows the profile settings in the app", async () => {
  const { chatRecord, message } = await import('../fake-backend/messages.mjs');
  const { signedInHost } = await import('../lib/profiles.mjs');
  const chat = 'SESSION-SETTINGS-1';
  const appWorld = {
    host: (origin) => signedInHost(origin, 'p-settings1'),
    browser: { viewport: { width: 1360, height: 860 } },
  };
  await withWorld(appWorld, async ({ page, site, control }) => {
    await control.setState({ chats: [chatRecord(chat, 701)], messages: { [chat]: [message(1, 'Здравствуйте')] } });
    await page.goto(site.url);
    await page.locator(`[data-qzchat-row-key="${chat}"]`).click();
    await page.getByRole('button', { name: 'Открыть правую панель' }).click();
    const panel = page.locator('[data-qzchat-target="user-sidebar"]');
    await panel.getByRole('tab', { name: 'Профиль' }).click();
    await panel.getByText('Имя для ссылки', { exact: true }).first().waitFor();
    await panel.getByText('Конфиденциальность').waitFor();
    for (const mode of ['light', 'dark']) {
      await page.evaluate((theme) => {
        document.documentElement.setAttribute('data-theme', theme);
        document.documentElement.classList.toggle('dark', theme === 'dark');
      }, mode);
      await page.waitForTimeout(250);
      await page.screenshot({ path: artifactPath(`settings-side-profile-${mode}.png`) });
      assert.deepEqual(await seriousViolations(page, '[data-qzchat-target="user-sidebar"]'), [], mode);
    }
  });
});
