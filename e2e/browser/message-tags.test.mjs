// The message tag screens in Chromium against the fake backend: a tag row under each message, the tag popover of
// one message, and the header button that filters, renames, recolours and deletes tags.
import assert from 'node:assert/strict';
import { join } from 'node:path';
import { after, before, test } from 'node:test';
import { fileURLToPath } from 'node:url';
import { controlClient, startFakeBackend } from '../fake-backend/server.mjs';
import { openBrowser } from '../lib/browser.mjs';
import { buildTestPage } from '../lib/build-page.mjs';
import { artifactPath, eventually } from '../lib/harness.mjs';
import { startStaticServer } from '../lib/static-server.mjs';

const SESSION = 'PAIRsession000000000001';
const CHAT = 'SESSION-DEMO-1';
const OPERATOR = 7;
let page;

before(async () => {
  const html = join(fileURLToPath(new URL('.', import.meta.url)), '..', 'pages', 'message-tags.html');
  page = await buildTestPage(html, { logLevel: 'error' });
});
after(() => page?.remove());

const seedTag = (id, name, extra = {}) => ({
  id,
  scope: 'private',
  owner_person_id: OPERATOR,
  name,
  title: null,
  color: null,
  is_active: 1,
  ...extra,
});

async function withTagsPage({ tags = [], links = {}, theme = 'light', messages = '1,2,3' }, body) {
  const backend = await startFakeBackend();
  const control = controlClient(backend.origin);
  const site = await startStaticServer(page.dir);
  const browser = await openBrowser({ colorScheme: theme, viewport: { width: 1000, height: 640 } });
  const errors = [];
  try {
    await control.setState({ messageTags: { tags, links: { [CHAT]: links }, nextId: 100 } });
    const tab = await browser.context.newPage();
    tab.on('pageerror', (error) => errors.push(error.message));
    const query = new URLSearchParams({ backend: backend.origin, session: SESSION, chat: CHAT, theme, messages });
    await tab.goto(`${new URL(page.path, site.url)}?${query}`);
    await tab.waitForFunction(() => window.harnessReady === true);
    await body({ tab, control });
    assert.deepEqual(errors, []);
  } finally {
    await browser.close();
    await site.close();
    await backend.close();
  }
}

const tagCalls = async (control) => (await control.calls()).filter((call) => /^messageTag/.test(call.chatMethod ?? ''));
const rowTags = (tab, messageId) =>
  tab
    .locator(`[data-message-id="${messageId}"] .qz-tag-row .qz-tag-chip__main`)
    .evaluateAll((chips) => chips.map((chip) => chip.getAttribute('aria-label')));

test('tags are added to a message, filter the timeline, and are renamed, recoloured and deleted', async () => {
  const tags = [seedTag(1, 'срочно', { color: 'red' }), seedTag(2, 'счёт', { scope: 'session_shared' })];
  await withTagsPage({ tags, links: { 1: [1], 2: [1, 2] } }, async ({ tab, control }) => {
    await eventually(async () => assert.deepEqual(await rowTags(tab, 2), ['Тег #срочно', 'Тег #счёт']));
    assert.deepEqual(await rowTags(tab, 3), []);

    // Add: a new private tag on message 3 through its popover, then an existing one picked from the suggestions.
    await tab.getByRole('button', { name: 'Теги сообщения 3' }).click();
    await tab.getByText('Пока нет тегов.').waitFor();
    const input = tab.getByPlaceholder('#тег (можно без #)');
    await input.fill('## Новый  клиент');
    await tab.getByRole('radio', { name: 'green' }).click();
    await input.press('Enter');
    await tab.locator('.qz-tag-picker').waitFor({ state: 'detached' });
    await eventually(async () => assert.deepEqual(await rowTags(tab, 3), ['Тег #Новый_клиент']));

    await tab.getByRole('button', { name: 'Теги сообщения 3' }).click();
    await input.fill('сч');
    await tab.locator('.qz-tag-picker').getByText('Видно всем в чате').click();
    await tab.getByRole('option', { name: 'Тег #счёт' }).click();
    await tab.getByText('Будет прикреплён существующий тег:').waitFor();
    await tab.getByRole('button', { name: 'Сохранить' }).click();
    await eventually(async () => assert.deepEqual(await rowTags(tab, 3), ['Тег #Новый_клиент', 'Тег #счёт']));
    const created = (await tagCalls(control)).find((call) => call.chatMethod === 'messageTagSaveApi');
    // The session travels as the API client adds it (here the web session's body parameter and header).
    const { qz_session: carried, ...fields } = created.fields;
    assert.equal(carried, SESSION);
    assert.deepEqual(fields, { scope: 'private', name: 'Новый_клиент', title: null, color: 'green', is_active: 1 });
    assert.equal(created.carriers.length > 0, true);

    // Filter from the header: only the messages with the tag stay; the button names the tag and its count.
    await tab.getByRole('button', { name: 'Теги чата' }).click();
    await tab.getByRole('button', { name: 'Фильтр по тегу #счёт' }).click();
    const filter = tab.getByRole('button', { name: 'Фильтр по тегу: #счёт' });
    await filter.waitFor();
    assert.equal(await filter.textContent(), '#счёт2');
    assert.deepEqual(
      await tab.locator('[data-message-id]').evaluateAll((rows) => rows.map((row) => row.dataset.messageId)),
      ['2', '3'],
    );

    // Rename and recolour in edit mode; the rows under the messages follow.
    await filter.click();
    await tab.getByRole('button', { name: 'Править' }).click();
    const editor = tab.getByRole('group', { name: 'Редактировать тег #срочно' });
    await editor.getByRole('button', { name: 'Открыть редактор' }).click();
    await editor.getByPlaceholder('Например: Важное').fill('Очень срочно');
    await editor.getByText('#Очень_срочно').waitFor();
    await editor.getByRole('radio', { name: 'purple' }).click();
    await editor.getByRole('button', { name: 'Сохранить изменения тега' }).click();
    await tab.getByRole('group', { name: 'Редактировать тег #Очень_срочно' }).waitFor();
    await eventually(async () => assert.deepEqual(await rowTags(tab, 2), ['Тег #Очень_срочно', 'Тег #счёт']));
    const chipColor = await tab
      .locator('[data-message-id="2"] .qz-tag-chip[data-tag-id="1"]')
      .evaluate((chip) => getComputedStyle(chip).color);
    assert.equal(chipColor, 'rgb(34, 7, 94)');

    // Delete the tag that filters: the filter goes, every row loses it.
    const shared = tab.getByRole('group', { name: 'Редактировать тег #счёт' });
    await shared.getByRole('button', { name: 'Открыть редактор' }).click();
    await shared.getByRole('button', { name: 'Удалить…' }).click();
    await shared.getByRole('button', { name: 'Подтвердить удаление тега' }).click();
    await shared.waitFor({ state: 'detached' });
    await tab.keyboard.press('Escape');
    await tab.getByRole('button', { name: 'Теги чата' }).waitFor();
    assert.equal(await tab.locator('[data-message-id]').count(), 3);
    assert.deepEqual(await rowTags(tab, 2), ['Тег #Очень_срочно']);
    assert.deepEqual(await rowTags(tab, 3), ['Тег #Новый_клиент']);

    const methods = (await tagCalls(control)).map((call) => call.chatMethod);
    assert.ok(methods.includes('messageTagDeleteApi'));
    for (const call of await tagCalls(control)) {
      assert.equal(call.headers['content-type'], 'application/json');
      assert.match(call.headers.accept ?? '', /application\/json/);
    }
  });
});

test('the tag popover stays by its message while the timeline scrolls', async () => {
  const messages = Array.from({ length: 30 }, (_, index) => index + 1).join(',');
  await withTagsPage({ tags: [seedTag(1, 'срочно')], links: { 5: [1] }, messages }, async ({ tab }) => {
    await tab.getByRole('button', { name: 'Теги сообщения 5' }).click();
    const picker = tab.locator('.qz-tag-picker');
    await picker.getByRole('button', { name: 'Удалить тег' }).waitFor();
    const anchor = tab.getByRole('button', { name: 'Теги сообщения 5' });
    const gap = async () => (await picker.boundingBox()).y - (await anchor.boundingBox()).y;
    const before = { gap: await gap(), anchor: (await anchor.boundingBox()).y };
    await tab.locator('.harness-timeline').evaluate((timeline) => timeline.scrollBy(0, 60));
    await eventually(async () => assert.ok(before.anchor - (await anchor.boundingBox()).y > 50));
    // Sub-pixel placement may round either way.
    await eventually(async () => assert.ok(Math.abs((await gap()) - before.gap) <= 1));
  });
});

test('screens in light and dark', async () => {
  const tags = [
    seedTag(1, 'срочно', { color: 'red' }),
    seedTag(2, 'счёт', { scope: 'session_shared', color: 'gold' }),
    seedTag(3, 'vip', { color: 'purple' }),
    seedTag(4, 'доставка', { color: 'cyan', scope: 'session_shared' }),
    seedTag(5, 'возврат', { color: '#e11d48' }),
    seedTag(6, 'ожидает_ответа', { color: 'lime' }),
  ];
  for (const theme of ['light', 'dark']) {
    await withTagsPage({ tags, links: { 1: [1, 3], 2: [1, 2, 4], 3: [5, 6, 3] }, theme }, async ({ tab }) => {
      await eventually(async () => assert.equal((await rowTags(tab, 2)).length, 3));
      await tab.getByRole('button', { name: 'Теги чата' }).click();
      await tab.getByRole('button', { name: 'Фильтр по тегу #vip' }).waitFor();
      await tab.waitForTimeout(300);
      await tab.screenshot({ path: artifactPath(`message-tags-panel-${theme}.png`) });
      await tab.getByRole('button', { name: 'Править' }).click();
      await tab
        .getByRole('group', { name: 'Редактировать тег #vip' })
        .getByRole('button', { name: 'Открыть редактор' })
        .click();
      await tab.waitForTimeout(300);
      await tab.screenshot({ path: artifactPath(`message-tags-edit-${theme}.png`) });
      await tab.keyboard.press('Escape');
      await tab.getByRole('button', { name: 'Фильтр по тегу: #vip' }).waitFor({ state: 'detached' });
      await tab.getByRole('button', { name: 'Теги сообщения 3' }).click();
      await tab.getByPlaceholder('#тег (можно без #)').fill('счёт');
      await tab.locator('.qz-tag-picker').getByText('Видно всем в чате').click();
      await tab.waitForTimeout(300);
      await tab.screenshot({ path: artifactPath(`message-tags-picker-${theme}.png`) });
      await tab.keyboard.press('Escape');
      await tab.locator('.qz-tag-picker').waitFor({ state: 'detached' });
      await tab.locator('[data-message-id="2"]').getByRole('button', { name: 'Тег #счёт' }).click();
      await tab.getByRole('button', { name: 'Фильтр по тегу: #счёт' }).waitFor();
      await tab.screenshot({ path: artifactPath(`message-tags-filter-${theme}.png`) });
    });
  }
});
