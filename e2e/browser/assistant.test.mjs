// The assistant in the composer: choosing one pins its panel and asks at once; a typed question goes through the
// ask dialog; the autopilot starts for a chosen time and stops; the choices are kept under the profile.
import assert from 'node:assert/strict';
import { before, test } from 'node:test';
import { seriousViolations } from '../lib/a11y.mjs';
import { artifactPath, eventually, withWorld } from '../lib/harness.mjs';
import { buildComposerHarness, CHAT, FIELD, fieldsOf, openComposer, world } from '../lib/composer-page.mjs';

before(buildComposerHarness);

const ASSISTANTS = {
  items: [
    { code: 'sales', name: 'Продажник' },
    { code: 'support', name: 'Поддержка' },
  ],
  default_code: 'support',
};
const PANEL = '[data-qzchat-target="assistant-panel"]';

/** Screenshots in both themes; what `scope` names has no serious accessibility fault (contrast included) in either. */
async function shoot(page, name, scope = '[data-qzchat-target="chat-input"]') {
  await page.screenshot({ path: artifactPath(`${name}-light.png`) });
  assert.deepEqual(await seriousViolations(page, scope), [], `${name}, light`);
  await page.evaluate(() => window.__composerHarness.theme('dark'));
  await page.screenshot({ path: artifactPath(`${name}-dark.png`) });
  assert.deepEqual(await seriousViolations(page, scope), [], `${name}, dark`);
  await page.evaluate(() => window.__composerHarness.theme('light'));
}

const callsOf = async (control, method) =>
  (await control.calls()).filter((call) => call.chatMethod === method).map(fieldsOf);

test('an assistant chosen from the list asks at once; a typed question goes through the dialog', async () => {
  await withWorld(world(), async ({ page, site, control }) => {
    await control.setState({ assistants: ASSISTANTS });
    await openComposer(page, site);
    await page.getByRole('button', { name: 'Спросить ассистента: Поддержка' }).click();
    await page.getByRole('menuitemcheckbox', { name: 'Продажник' }).click();
    await eventually(async () =>
      assert.equal(await page.locator(FIELD).inputValue(), 'Здравствуйте! Чем могу помочь?'),
    );
    assert.deepEqual(await callsOf(control, 'assistantAsk'), [{ session_id: CHAT, agent_code: 'sales', text: '' }]);
    await eventually(async () =>
      assert.deepEqual(await callsOf(control, 'botSuggestionDismiss'), [{ suggestion_id: 501 }]),
    );
    const panel = page.locator(PANEL);
    await panel.getByRole('button', { name: 'Спросить ассистента: Продажник' }).waitFor();
    assert.equal(await page.locator('[data-qzchat-target="assistant-button"]').count(), 0);
    await shoot(page, 'assistant-panel');

    const stored = await page.evaluate(() =>
      Object.keys(localStorage)
        .filter((key) => key.includes('assistant'))
        .map((key) => [key, localStorage.getItem(key)]),
    );
    assert.deepEqual(stored.sort(), [
      ['dezavu.profile.profile.p-fake0001.dezavu.assistant.code', 'sales'],
      ['dezavu.profile.profile.p-fake0001.dezavu.assistant.panels', JSON.stringify({ [CHAT]: 'sales' })],
    ]);

    await control.setState({ assistantReply: 'Да, доставляем по городу.' });
    await page.locator(FIELD).fill('Есть ли доставка?');
    await panel.getByRole('button', { name: 'Спросить ассистента: Продажник' }).click();
    const dialog = page.getByRole('dialog', { name: 'Спросить Продажник' });
    await dialog.waitFor();
    assert.equal(await dialog.getByRole('textbox', { name: 'Вопрос' }).inputValue(), 'Есть ли доставка?');
    await shoot(page, 'assistant-ask', '[role="dialog"]');
    await dialog.getByText('Учитывать переписку').click();
    await dialog.getByRole('button', { name: 'Спросить' }).click();
    await dialog.waitFor({ state: 'detached' });
    await eventually(async () => assert.equal(await page.locator(FIELD).inputValue(), 'Да, доставляем по городу.'));
    assert.deepEqual((await callsOf(control, 'assistantAsk'))[1], {
      session_id: CHAT,
      agent_code: 'sales',
      text: 'Есть ли доставка?',
      include_conversation: false,
    });

    // The pinned panel survives a reload.
    await openComposer(page, site);
    await page.locator(PANEL).getByRole('button', { name: 'Спросить ассистента: Продажник' }).waitFor();
  });
});

test('a failed ask puts the question back; the autopilot runs for the chosen time and stops', async () => {
  await withWorld(world(), async ({ page, site, control }) => {
    await control.setState({ assistants: ASSISTANTS, assistantFail: 'Лимит запросов исчерпан' });
    await openComposer(page, site);
    await page.locator(FIELD).fill('Сколько стоит?');
    await page.getByRole('button', { name: 'Спросить ассистента: Поддержка' }).click();
    await page.getByRole('menuitemcheckbox', { name: 'Поддержка' }).click();
    const ask = page.getByRole('dialog', { name: 'Спросить Поддержка' });
    await ask.getByRole('button', { name: 'Спросить' }).click();
    await page.getByText('Лимит запросов исчерпан').waitFor();
    await ask.waitFor({ state: 'detached' });
    assert.equal(await page.locator(FIELD).inputValue(), 'Сколько стоит?');
    const panel = page.locator(PANEL);
    await panel.getByRole('button', { name: 'Отключить ассистента' }).waitFor();

    await panel.getByRole('button', { name: 'Включить автоответ' }).click();
    const dialog = page.getByRole('dialog', { name: 'Автопилот' });
    await dialog.waitFor();
    assert.equal(await dialog.getByRole('button', { name: '30 мин' }).getAttribute('aria-pressed'), 'true');
    await dialog.getByText('Штатный бот разговора на это время замолчит.', { exact: false }).waitFor();
    await dialog.getByRole('button', { name: '1 ч' }).click();
    await shoot(page, 'assistant-autopilot', '[role="dialog"]');
    await dialog.getByRole('button', { name: 'Запустить' }).click();
    await dialog.waitFor({ state: 'detached' });
    assert.deepEqual(await callsOf(control, 'assistantAutoReply'), [
      { session_id: CHAT, enabled: true, agent_code: 'support', duration_minutes: 60 },
    ]);
    await panel.getByText('1 ч', { exact: true }).waitFor();
    await shoot(page, 'assistant-running');

    await panel.getByRole('button', { name: 'Продлить автопилот' }).click();
    await page.getByRole('menuitem', { name: '+ 15 мин' }).click();
    await panel.getByText('1 ч 15', { exact: true }).waitFor();
    await panel.getByRole('button', { name: 'Остановить автопилот' }).click();
    await panel.getByRole('button', { name: 'Спросить ассистента: Поддержка' }).waitFor();
    const calls = await callsOf(control, 'assistantAutoReply');
    assert.deepEqual(calls.slice(1), [
      { session_id: CHAT, action: 'extend', duration_minutes: 15 },
      { session_id: CHAT, enabled: false },
    ]);
  });
});
