// The settings windows in the signed-in page against the fake backend: the site widget's nine entries and its
// built-in icon, the groups window, and the side panel's profile tab; screenshots in both themes.
import assert from 'node:assert/strict';
import { before, test } from 'node:test';
import { world } from '../lib/composer-page.mjs';
import { seriousViolations } from '../lib/a11y.mjs';
import { artifactPath, eventually, withWorld } from '../lib/harness.mjs';
import { loadSettingsHarness, openHarness, shoot } from '../lib/settings-page.mjs';

before(loadSettingsHarness);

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
