// The staff menu's connector wizard against the fake connector services: the provider tiles, a Telegram bot whose
// webhook keeps asking for confirmation (then connects on "Повторить"), a WhatsApp QR login polled until it is
// authorised, the operator switch on the success view, and not one request carrying a token planted in page
// storage.
import assert from 'node:assert/strict';
import { test } from 'node:test';
import { artifactPath, eventually, withWorld } from '../lib/harness.mjs';
import { signedInHost } from '../lib/profiles.mjs';

const PROFILE_ID = 'p-connect01';
const PLANTED = ['dzat_plantedauthorization000001', 'PLANTEDsession0000000001'];
const world = {
  host: (origin) => signedInHost(origin, PROFILE_ID),
  browser: { viewport: { width: 1200, height: 800 } },
};

const DIALOG = '.qz-channel-connect-dialog__panel';
const TOKEN = '123456789:AAHfakeTokenForTheFakeBackend_1';

async function openWizard(page) {
  await page.locator('[data-qzchat-chat-list-more-trigger]').click();
  await page.locator('[data-qzchat-channel-connect-trigger]').click();
  const dialog = page.locator(DIALOG);
  await dialog.locator('[data-qzchat-provider-grid]').waitFor();
  return dialog;
}

const tileNames = async (dialog) =>
  dialog.locator('.qz-channel-connect__provider .qz-channel-connect__provider-title').allTextContents();

test('the wizard: tiles, a webhook that stays unconfirmed, a retry that connects, a QR login; no planted token', async () => {
  await withWorld(world, async ({ page, site, control }) => {
    await page.addInitScript((tokens) => {
      localStorage.setItem('authorization_token', tokens[0]);
      localStorage.setItem('qz-session', tokens[1]);
    }, PLANTED);
    await control.setState({
      connectorScript: {
        webhookSet: [
          { ok: true, needs_confirm: true },
          { ok: true, needs_confirm: true },
        ],
        waapiStatus: [
          { data: { stateInstance: 'notAuthorized' } },
          { data: { stateInstance: 'notAuthorized' } },
          { data: { stateInstance: 'authorized' } },
        ],
      },
    });
    await page.goto(site.url);
    const dialog = await openWizard(page);
    assert.deepEqual(await tileNames(dialog), ['Telegram-бот', 'MAX-бот', 'VK-сообщество', 'Ещё']);
    await dialog.getByRole('button', { name: /Ещё/ }).click();
    assert.deepEqual(await tileNames(dialog), [
      'Telegram-бот',
      'MAX-бот',
      'VK-сообщество',
      'Telegram-аккаунт',
      'WhatsApp',
      'MAX-аккаунт',
      'Avito',
      'Email',
      'Свернуть',
    ]);

    // Telegram bot: no connections yet, a new one through the token step.
    await dialog.locator('[data-provider="telegram-bot"]').click();
    await dialog.getByText('Готовых подключений пока нет').waitFor();
    await dialog.getByRole('button', { name: 'Подключить новый Telegram' }).click();
    const submit = dialog.getByRole('button', { name: 'Подключить Telegram' });
    await dialog.getByLabel('Токен бота').fill('12:short');
    await dialog.getByText('Проверьте формат токена из @BotFather').waitFor();
    assert.equal(await submit.isDisabled(), true);
    await dialog.getByLabel('Токен бота').fill(TOKEN);
    await dialog.getByLabel('Название').fill('Поддержка в TG');
    await submit.click();
    await dialog.getByText('Подключение не завершено').waitFor();
    await dialog.getByText('Не удалось настроить webhook').waitFor();
    const webhooks = (await control.calls()).filter((call) => call.path === '/api/ChannelConnectors/webhookSet');
    assert.deepEqual(
      webhooks.map((call) => call.fields.force),
      [0, 1],
    );
    const saved = (await control.calls()).find((call) => call.path === '/api/ChannelConnectors/save');
    assert.deepEqual(JSON.parse(saved.fields.credentials_enc), { token: TOKEN });
    assert.equal(saved.fields.title, 'Поддержка в TG');

    // The script is used up: the retry connects, the list refreshes through "dezavu:setup:changed".
    const listsBefore = (await control.calls()).filter((call) => call.chatMethod === 'list').length;
    await dialog.getByRole('button', { name: 'Повторить' }).click();
    await dialog.getByText('Канал подключён').waitFor();
    await dialog.getByText('Поддержка в TG готов принимать сообщения.').waitFor();
    // The success view carries the new channel's operator switch, which turns operator mode on by itself.
    const operator = dialog.locator('[data-qzchat-channel-operator="acc-101"] input[role="switch"]');
    await eventually(async () => assert.equal(await operator.isChecked(), true));
    const modes = (await control.calls()).filter((call) => call.path === '/api/ChatSettings/channelOperatorSet');
    assert.deepEqual(
      modes.map((call) => new URLSearchParams(call.body).get('is_operator')),
      ['true'],
    );
    await page.screenshot({ path: artifactPath('connectors-success.png') });
    await eventually(async () =>
      assert.ok((await control.calls()).filter((call) => call.chatMethod === 'list').length > listsBefore),
    );
    const toggle = (await control.calls()).find((call) => call.path === '/api/ChannelConnectors/servicesToggle');
    const { qz_session: _session, ...toggleFields } = toggle.fields;
    assert.deepEqual(toggleFields, { channel_account_uuid: 'acc-101', service: 'Chat', op: 'connect', is_active: 1 });

    // Once more: the connected bot is listed as attached.
    await dialog.getByRole('button', { name: 'Подключить ещё' }).click();
    await dialog.locator('[data-provider="telegram-bot"]').click();
    await dialog.getByRole('button', { name: 'Подключён' }).waitFor();
    assert.equal(await dialog.getByRole('button', { name: 'Подключён' }).isDisabled(), true);

    // WhatsApp: a QR polled until the status says authorised.
    // Back to the tiles, which still show the other ways.
    await dialog.getByRole('button', { name: 'Назад' }).click();
    await dialog.getByRole('button', { name: /Свернуть/ }).waitFor();
    await dialog.locator('[data-provider="whatsapp"]').click();
    await dialog.getByRole('button', { name: 'Подключить новый WhatsApp' }).click();
    await dialog.getByRole('button', { name: 'Получить QR-код' }).click();
    await dialog.getByRole('img', { name: 'QR-код для авторизации' }).waitFor();
    await dialog.getByText('Канал подключён', { exact: true }).waitFor({ timeout: 20000 });
    const statuses = (await control.calls()).filter((call) => call.path === '/api/ChannelConnectors/waapiStatus');
    assert.ok(statuses.length >= 3, 'the status was polled until authorised');
    assert.ok(statuses.every((call) => new URLSearchParams(call.query).get('id') === '102'));

    // Credentials came from the runtime: the planted storage values went nowhere.
    const calls = await control.calls();
    const connectorCalls = calls.filter((call) => /^\/api\/(ChannelConnectors|WaapiQzMaxConnector)\//.test(call.path));
    assert.ok(connectorCalls.length > 5);
    for (const call of calls) {
      const seen = JSON.stringify([call.body, call.query, call.carriers]);
      for (const planted of PLANTED) assert.ok(!seen.includes(planted), `${call.path} carried a planted token`);
    }
    for (const call of connectorCalls) {
      assert.ok(
        call.carriers.some((carrier) => carrier.value.includes('PAIRsession000000000001')),
        `${call.path} carried the session`,
      );
    }
  });
});
