// The composer's state in the signed-in page: a draft across reloads, the compose gate and its action, a delivery
// channel switch.
import assert from 'node:assert/strict';
import { before, test } from 'node:test';
import { artifactPath, eventually, withWorld } from '../lib/harness.mjs';
import { buildComposerHarness, CHAT, fieldsOf, FIELD, openComposer, world } from '../lib/composer-page.mjs';

before(buildComposerHarness);

test('a draft survives a reload and marks the chat in the draft index', async () => {
  await withWorld(world(), async ({ page, site }) => {
    await openComposer(page, site);
    await page.locator(FIELD).click();
    await page.keyboard.type('Черновик ответа');
    await eventually(async () => {
      const summaries = await page.evaluate(() => window.__composerHarness.store.getState().chatDrafts.summaries);
      assert.equal(summaries[CHAT]?.preview, 'Черновик ответа');
    });
    await openComposer(page, site);
    await eventually(async () => assert.equal(await page.locator(FIELD).inputValue(), 'Черновик ответа'));
  });
});

test('the compose gate says why writing is refused and its action lifts the refusal', async () => {
  await withWorld(world(), async ({ page, site, control }) => {
    await control.setState({
      compose: {
        [CHAT]: {
          allowed: false,
          reason: 'conversation_not_taken',
          action: { endpoint: 'conversationTake', label: 'Взять диалог' },
        },
      },
    });
    await openComposer(page, site);
    const gate = page.locator('[data-qzchat-target="compose-gate"]');
    await gate.waitFor();
    assert.equal((await gate.locator('p').textContent()).trim(), 'Сначала возьмите диалог');
    assert.equal(
      await gate.locator('p').getAttribute('title'),
      'Диалог никем не ведётся — возьмите его, чтобы ответить.',
    );
    assert.equal(await page.locator(FIELD).count(), 0);
    await page.screenshot({ path: artifactPath('composer-gate-light.png') });
    await page.evaluate(() => window.__composerHarness.theme('dark'));
    await page.screenshot({ path: artifactPath('composer-gate-dark.png') });
    await page.evaluate(() => window.__composerHarness.theme('light'));

    await gate.getByRole('button', { name: 'Взять диалог' }).click();
    await page.locator(FIELD).waitFor();
    const take = (await control.calls()).find((call) => call.chatMethod === 'conversationTake');
    assert.deepEqual(fieldsOf(take), { session_id: CHAT });
    assert.equal(await page.locator(FIELD).getAttribute('placeholder'), 'Сообщение');
  });
});

test('choosing another delivery channel verifies the endpoint and opens the conversation of its route', async () => {
  await withWorld(world(), async ({ page, site, control }) => {
    const endpoint = (extra) => ({
      channel_account_uuid: 'acc-tg',
      channel: 'telegram',
      provider: 'tg-bot',
      kind: 'telegram_user',
      ...extra,
    });
    await control.setState({
      chats: [
        {
          session_id: CHAT,
          session_pk: 101,
          type: 'private',
          users: [
            { person_id: 7, user_name: 'Оператор Пар', role: 'operator', active: 1 },
            { person_id: 21, identity_id: 321, user_name: 'Анна Клиентова', role: 'customer', active: 1 },
          ],
          endpoints: [
            endpoint({
              account: '@anna',
              title: 'Анна в Telegram',
              is_default: true,
              is_verified: true,
              endpoint_id: 5,
              transport_route_key: 'r-tg',
            }),
            endpoint({
              channel: 'whatsapp',
              provider: 'wa',
              kind: 'wa_user',
              account: '+79990000000',
              channel_account_uuid: 'acc-wa',
              transport_route_key: 'r-wa',
            }),
          ],
        },
        {
          session_id: 'SESSION-DEMO-WA',
          session_pk: 109,
          type: 'private',
          users: [{ person_id: 21, identity_id: 321, user_name: 'Анна Клиентова', role: 'customer', active: 1 }],
        },
      ],
      endpointPrecheck: {
        '+79990000000': { can_send: true, endpoint_id: 66, route_id: 4, transport_route_key: 'r-wa' },
      },
      endpointRoutes: { 66: 'SESSION-DEMO-WA' },
    });
    await openComposer(page, site);
    const pill = page.locator('[data-qzchat-delivery-channel-pill="true"]');
    await pill.waitFor();
    assert.equal(await pill.getAttribute('data-qzchat-delivery-channel'), 'telegram');
    await pill.click();
    await page.getByRole('dialog', { name: 'Каналы доставки' }).waitFor();
    await page.screenshot({ path: artifactPath('composer-channels-light.png') });
    await page.locator('[data-qzchat-delivery-channel-option="r-wa"]').click();
    await eventually(async () => {
      const chatId = await page.evaluate(() => window.__composerHarness.store.getState().chat.chatId);
      assert.equal(chatId, 'SESSION-DEMO-WA');
    });
    const calls = await control.calls();
    const precheck = calls.find((call) => call.chatMethod === 'endpoint/precheck');
    assert.deepEqual(fieldsOf(precheck), {
      session_id: CHAT,
      participant_identity_id: 321,
      identity_id: 321,
      channel_account_uuid: 'acc-wa',
      kind: 'wa_user',
      account: '+79990000000',
    });
    const resolve = calls.find((call) => call.chatMethod === 'session/resolveByRoute');
    assert.equal(resolve.fields.endpoint_id, 66);
    assert.equal(resolve.fields.route_id, 4);
    await page.getByText('Открыта переписка через whatsapp').waitFor();
  });
});
