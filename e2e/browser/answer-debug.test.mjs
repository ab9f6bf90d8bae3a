// The answer debug trace in Chromium against the fake backend: the menu item on an agent's answer only, the lookup
// by the message's id when its chat message id is 0, the tabs, backend text shown as text, and the report: secrets
// and storage values redacted with their paths named, the run fetched, the download named after the run.
import assert from 'node:assert/strict';
import { test } from 'node:test';
import { ANSWER_ID, debugBubble, debugDrawer, debugState, openDebugChat } from '../lib/answer-debug-fixtures.mjs';
import { seriousViolations } from '../lib/a11y.mjs';
import { eventually, withWorld } from '../lib/harness.mjs';
import { menuOf, recordClipboard } from '../lib/menu-fixtures.mjs';
import { signedInHost } from '../lib/profiles.mjs';

const world = {
  host: (origin) => signedInHost(origin, 'p-debug0001'),
  browser: { viewport: { width: 1280, height: 860 } },
};

const STORAGE_VALUE = 'storage-value-never-in-report-5521';
const SEEDED_TOKEN = 'seeded-access-token-value-1234';

const traceCalls = async (control, method) =>
  (await control.calls())
    .filter((call) => call.path === `/api/DiViriv/trace/${method}`)
    .map(({ fields: { qz_session: _session, ...body } }) => body);

async function openTrace(page) {
  await debugBubble(page).click({ button: 'right' });
  await menuOf(page).getByRole('menuitem', { name: 'Отладка ответа' }).click();
  await debugDrawer(page).waitFor();
}

test('an agent answer opens its trace by message id; tabs show backend text as text', async () => {
  await withWorld(world, async ({ page, site, control, context }) => {
    await recordClipboard(context);
    await control.setState(debugState());
    await page.goto(site.url);
    await openDebugChat(page);

    // The customer's message offers no debug item.
    await debugBubble(page, 810).click({ button: 'right' });
    await menuOf(page).getByRole('menuitem', { name: 'Теги' }).waitFor();
    assert.ok(!(await menuOf(page).getByRole('menuitem').allInnerTexts()).includes('Отладка ответа'));
    await page.keyboard.press('Escape');
    await menuOf(page).waitFor({ state: 'detached' });

    await openTrace(page);
    const drawer = debugDrawer(page);
    await eventually(async () =>
      assert.deepEqual(await traceCalls(control, 'by-message'), [{ chat_message_id: ANSWER_ID }]),
    );
    // The trace with events is chosen over the empty one before it.
    await drawer.getByText('Агент ответил по справочнику доставки').waitFor();
    assert.equal(await drawer.getByRole('tab').count(), 6);
    await page.waitForFunction(() => document.getAnimations().every((a) => a.playState !== 'running'));
    assert.deepEqual(await seriousViolations(page, '.qz-debug'), []);

    // A step's source group opens the reference tab at that group, filter cleared.
    await drawer.getByRole('searchbox').fill('поиск');
    await drawer.getByRole('button', { name: 'Доставка (1)' }).click();
    await eventually(async () =>
      assert.equal(await drawer.getByRole('tab', { name: 'Справочники' }).getAttribute('aria-selected'), 'true'),
    );
    assert.equal(await drawer.getByRole('searchbox').inputValue(), '');
    await drawer.getByText('Сроки доставки по Москве').waitFor();

    // A filter that matches nothing on the functions tab.
    await drawer.getByRole('tab', { name: 'Функции' }).click();
    await drawer.getByRole('searchbox').fill('нет такого');
    await drawer.getByText('По текущему фильтру ничего не найдено.').waitFor();
    await drawer.getByRole('button', { name: 'Сбросить' }).click();
    await drawer.getByText('Проверили статус заказа 48213.').waitFor();

    // Raw content with markup stays text; a denied sensitive artifact says so.
    await drawer.getByRole('tab', { name: 'Генерация' }).click();
    const buttons = drawer.getByRole('button', { name: 'Показать raw' });
    await buttons.nth(1).click();
    await drawer.getByText('<b>не HTML</b> {"status":"в пути"}').waitFor();
    await buttons.nth(0).click();
    await drawer.getByText('Нет прав на полный sensitive artifact.').waitFor();
    assert.equal(await drawer.locator('b, img').count(), 0);
    assert.deepEqual(await seriousViolations(page, '.qz-debug'), []);

    await page.keyboard.press('Escape');
    await drawer.waitFor({ state: 'detached' });
  });
});

test('the report redacts secrets and storage values, names their paths, and downloads under the run id', async () => {
  await withWorld(world, async ({ page, site, control, context, host }) => {
    await recordClipboard(context);
    await control.setState(debugState());
    await page.goto(site.url);
    await page.evaluate((value) => {
      localStorage.setItem('dezavu.debug.note', value);
      localStorage.setItem('dezavu.auth_token', 'x'.repeat(40));
    }, STORAGE_VALUE);
    await openDebugChat(page);
    await openTrace(page);
    const drawer = debugDrawer(page);
    await drawer.getByRole('tab', { name: 'Тех. данные' }).click();
    await drawer.getByRole('button', { name: 'Отчет' }).click();
    await drawer.getByRole('button', { name: 'Скопировано' }).waitFor();

    const copied = await page.evaluate(() => window.copied);
    assert.equal(copied.length, 1);
    const text = copied[0];
    const report = JSON.parse(text);
    assert.equal(report.schema, 'qz.chat.agent_answer_debug_report.v2');
    assert.ok(!text.includes(SEEDED_TOKEN), 'the seeded token is gone');
    assert.ok(!text.includes(STORAGE_VALUE), 'no storage value is in the report');
    const paths = report.diagnostics.redactions.map((entry) => entry.path);
    assert.ok(
      paths.some((path) => /\.meta\.access_token$/.test(path)),
      `the token's path is named: ${paths.join(', ')}`,
    );
    assert.ok(paths.includes('localStorage.dezavu.debug.note'));
    assert.equal(report.environment.local_storage.items['dezavu.auth_token'], '[redacted:40 chars]');
    assert.equal(report.environment.search, '');
    // Both runs are fetched, each once; the artifact without an id is skipped.
    assert.deepEqual((await traceCalls(control, 'run')).map((body) => body.run_id).sort(), [7001, 7002]);
    assert.ok(report.artifacts.raw_fetch_results.some((entry) => entry.skipped === 'artifact_id_missing'));
    assert.match(report.diagnostics.markdown_summary, /^# DiViriv answer debug report\n/);

    await drawer.getByRole('button', { name: 'Скачать JSON' }).click();
    await eventually(() => assert.equal(host.callsOf('plugin:download|start').length, 1));
    const [start] = host.callsOf('plugin:download|start');
    assert.equal(start.payload.name, 'qz-agent-answer-debug-7001.json');
    const saved = await page.evaluate((url) => fetch(url).then((answer) => answer.text()), start.payload.url);
    assert.equal(saved, text);
    assert.equal(await page.evaluate(() => document.querySelectorAll('.qz-debug img').length), 0);
  });
});

test('the drawer passes the accessibility check in the dark theme too', async () => {
  await withWorld({ ...world, browser: { ...world.browser, colorScheme: 'dark' } }, async ({ page, site, control }) => {
    await control.setState(debugState());
    await page.goto(site.url);
    await page.evaluate(() => localStorage.setItem('theme', 'dark'));
    await page.reload();
    await openDebugChat(page);
    await openTrace(page);
    const drawer = debugDrawer(page);
    for (const tab of ['Объяснение', 'Справочники', 'Функции', 'Генерация', 'Отправка', 'Тех. данные']) {
      await drawer.getByRole('tab', { name: tab }).click();
      await page.waitForFunction(() => document.getAnimations().every((a) => a.playState !== 'running'));
      assert.deepEqual(await seriousViolations(page, '.qz-debug'), [], tab);
    }
  });
});
