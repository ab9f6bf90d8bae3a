// The "Диалог" side panel against the fake backend: a save sends the form with the record's revision and the
// latest customer message, and a save over a colleague's newer revision (409 workflow_revision_conflict) reloads
// the record and asks to check and save again.
import assert from 'node:assert/strict';
import { test } from 'node:test';
import { chatRecord, message } from '../fake-backend/messages.mjs';
import { eventually, withWorld } from '../lib/harness.mjs';
import { signedInHost } from '../lib/profiles.mjs';
import { workflowRecord } from '../lib/workflow-fixtures.mjs';

const CHAT = 'SESSION-FLOW-1';
const WINDOW = '[data-qzchat-target="chat-window"]';
const PANEL = '[data-qz-module="QzConversationWorkflow"]';
const SAVE_PATH = '/api/Chat/crmConversationWorkflowSave';

const world = {
  host: (origin) => signedInHost(origin, 'p-flow0001'),
  browser: { viewport: { width: 1360, height: 900 } },
};

async function openPanel(page, control, site) {
  await control.setState({
    modules: [{ name: 'QzConversationWorkflow' }],
    chats: [chatRecord(CHAT, 801)],
    messages: { [CHAT]: [message(12, 'Когда будет ответ?')] },
    conversationWorkflows: { [CHAT]: workflowRecord(3, 'Клиент ждёт расчёт') },
  });
  await page.goto(site.url);
  await page.locator(`[data-qzchat-row-key="${CHAT}"]`).click();
  await page.waitForSelector(`${WINDOW}[data-chat-status="success"]`);
  await page.getByRole('button', { name: 'Открыть правую панель' }).click();
  await page.getByRole('tab', { name: 'Диалог', selected: true }).waitFor();
  const panel = page.locator(PANEL);
  await panel.getByRole('button', { name: 'Сохранить' }).waitFor();
  return panel;
}

const saves = async (control) => (await control.calls()).filter((call) => call.path === SAVE_PATH);

test('the panel saves the form with the revision and the latest customer message', async () => {
  await withWorld(world, async ({ page, control, site }) => {
    const panel = await openPanel(page, control, site);
    const note = panel.getByRole('textbox', { name: 'Заметка для коллег' });
    assert.equal(await note.inputValue(), 'Клиент ждёт расчёт');
    await note.fill('  Расчёт отправлен, ждём ответа  ');
    await panel.getByRole('button', { name: 'Сохранить' }).click();
    await page.getByText('Состояние диалога сохранено').waitFor();
    const [save] = await saves(control);
    const { qz_session: _carrier, ...fields } = save.fields;
    assert.deepEqual(fields, {
      session_id: CHAT,
      state: 'open',
      assignee_user_id: 7,
      note: 'Расчёт отправлен, ждём ответа',
      expected_revision: 3,
      expected_customer_message_id: 12,
      clear_next_action: false,
    });
    // The answer is the new record: the next save carries its revision.
    await note.fill('Ещё одна правка');
    await panel.getByRole('button', { name: 'Сохранить' }).click();
    await eventually(async () => assert.equal((await saves(control)).at(-1)?.fields.expected_revision, 4));
  });
});

test('a save over a newer revision reloads the record and asks to check and save again', async () => {
  await withWorld(world, async ({ page, control, site }) => {
    const panel = await openPanel(page, control, site);
    const loadsOf = async () => (await control.calls()).filter((call) => call.chatMethod === 'crmConversationWorkflow');
    assert.equal((await loadsOf()).length, 1, 'the panel loaded once before the colleague saves');
    // A colleague saves first.
    await control.setState({ conversationWorkflows: { [CHAT]: workflowRecord(9, 'Правка коллеги') } });
    const note = panel.getByRole('textbox', { name: 'Заметка для коллег' });
    await note.fill('Моя правка');
    await panel.getByRole('button', { name: 'Сохранить' }).click();
    await page.getByText('Диалог изменился — данные обновлены, проверьте и сохраните ещё раз').waitFor();
    await eventually(async () => assert.equal(await note.inputValue(), 'Правка коллеги'));
    assert.equal((await loadsOf()).length, 2, 'the mount load and the reload after the conflict');
    // Saving again now carries the colleague's revision and goes through.
    await panel.getByRole('button', { name: 'Сохранить' }).click();
    await page.getByText('Состояние диалога сохранено').waitFor();
    assert.deepEqual(
      (await saves(control)).map((call) => call.fields.expected_revision),
      [3, 9],
    );
  });
});
