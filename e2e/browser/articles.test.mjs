// Articles in Chromium against the fake backend. The reader on the timeline's test page: formulas drawn by KaTeX,
// a table and a details block, a `\href{javascript:…}` formula that stays inert, an older copy of an article
// message (a realtime edit of a lower version) that never replaces the newer one. The editor in the composer of
// the signed-in page: an article with a details block goes out as the rich wrapper, a plain one as HTML, and an
// article being written survives a reload.
import assert from 'node:assert/strict';
import { after, before, test } from 'node:test';
import { articleConversation, articleDocument, articleRich, text } from '../fake-backend/articles.mjs';
import { chatRecord } from '../fake-backend/messages.mjs';
import { seriousViolations } from '../lib/a11y.mjs';
import { artifactPath, eventually, withWorld } from '../lib/harness.mjs';
import { buildComposerHarness, CHAT as COMPOSER_CHAT, openComposer, sends, world } from '../lib/composer-page.mjs';
import { buildTimelinePage, withTimelinePage } from '../lib/timeline-page.mjs';

const CHAT = 'SESSION-ARTICLES-1';
const row = (id) => `[data-chat-message-id="${id}"]`;
const EDITOR = '.qz-article-editable[role="textbox"]';

let page;
before(async () => {
  page = await buildTimelinePage();
  await buildComposerHarness();
});
after(() => page?.remove());

function recordWindowOpens() {
  window.__opened = [];
  window.open = (url) => {
    window.__opened.push(String(url));
    return null;
  };
}

const state = () => ({
  chats: [chatRecord(CHAT, 501)],
  messages: { [CHAT]: articleConversation() },
  messagePageSize: 100,
});

test('the reader draws formulas, a table and details; a javascript: formula link is inert', async () => {
  await withTimelinePage(page, { state: state() }, async ({ open, errors }) => {
    const tab = await open({ chat: CHAT, role: 'operator' });
    await tab.addInitScript(recordWindowOpens);
    await tab.evaluate(recordWindowOpens);
    const reader = tab.locator(`${row(1)} .qz-article-reader`);
    await reader.waitFor();
    // The article stands in for the message text; six blocks make it long, shown as an excerpt first.
    assert.equal(await tab.locator(`${row(1)} .qz-msg-text`).count(), 0);
    assert.match(await reader.locator('.qz-article-excerpt').textContent(), /^Итоги квартала\n\nВыручка выросла/);
    const more = reader.getByRole('button', { name: 'Читать статью' });
    assert.equal(await more.getAttribute('aria-expanded'), 'false');
    await more.click();
    assert.equal(await reader.getByRole('button', { name: 'Свернуть статью' }).getAttribute('aria-expanded'), 'true');
    assert.equal(await reader.locator('h2').textContent(), 'Итоги квартала');
    assert.equal(await reader.locator('.qz-article-math .katex').count(), 2);
    assert.equal(await reader.locator('.qz-article-math[data-inline="false"] .katex-display').count(), 1);
    assert.equal(await reader.getByRole('img', { name: 'Формула: m = \\frac{R - C}{R}', exact: true }).count(), 1);
    assert.deepEqual(await reader.locator('th').allTextContents(), ['Месяц', 'Выручка', 'Рост']);
    assert.equal(await reader.locator('details[open] summary').textContent(), 'Методика');
    assert.equal(await reader.getByRole('checkbox', { name: 'Выполнено', exact: true }).count(), 1);

    const href = tab.locator(`${row(2)} .qz-article-reader .qz-article-math`);
    await href.waitFor();
    assert.equal(await href.locator('a').count(), 0, 'KaTeX in untrusted mode draws no link');
    assert.equal(await tab.locator('a[href^="javascript"]').count(), 0);
    await href.click();
    assert.deepEqual(await tab.evaluate(() => window.__opened), []);
    const second = tab.locator(`${row(2)} .qz-article-reader`);
    assert.equal(await second.locator('svg.qz-article-chart__picture rect').count(), 6);
    assert.deepEqual(await second.locator('.qz-article-notice').allTextContents(), [
      'В графике нет данных',
      'Вложение недоступно',
    ]);
    assert.deepEqual(await seriousViolations(tab), []);
    assert.deepEqual(errors, []);

    await reader.screenshot({ path: artifactPath('article-reader-light.png') });
    await second.screenshot({ path: artifactPath('article-reader-chart-light.png') });
    await tab.evaluate(() => document.documentElement.setAttribute('data-qz-theme', 'dark'));
    await reader.screenshot({ path: artifactPath('article-reader-dark.png') });
    await second.screenshot({ path: artifactPath('article-reader-chart-dark.png') });
    assert.deepEqual(await seriousViolations(tab), []);
  });
});

test('an older copy of an article message never replaces the newer one', async () => {
  await withTimelinePage(page, { state: state() }, async ({ open, control }) => {
    const tab = await open({ chat: CHAT, role: 'operator' });
    await tab
      .locator(`${row(1)}`)
      .getByRole('button', { name: 'Читать статью' })
      .click();
    const heading = tab.locator(`${row(1)} .qz-article-reader h2`);
    await heading.waitFor();
    const edit = (version, title) => ({
      type: 'chat_edit_message',
      session_id: CHAT,
      message: {
        ...articleConversation()[0],
        session_id: CHAT,
        version,
        rich: articleRich(articleDocument([{ type: 'heading', attrs: { level: 2 }, content: [text(title)] }]), title),
      },
    });
    await eventually(async () => assert.ok((await control.push(edit(2, 'Старая версия'))).sent > 0));
    // Frames apply in order: once version 4 shows, version 2 has been seen and refused.
    await control.push(edit(4, 'Новая версия'));
    await eventually(async () => assert.equal(await heading.textContent(), 'Новая версия'));
    await control.push(edit(3, 'Промежуточная версия'));
    await control.push({
      type: 'chat_edit_message',
      session_id: CHAT,
      message: { ...articleConversation()[2], session_id: CHAT, text: 'Метка' },
    });
    await eventually(async () => assert.equal(await tab.locator(`${row(3)} .qz-msg-text`).textContent(), 'Метка'));
    assert.equal(await heading.textContent(), 'Новая версия');
  });
});

async function openEditor(page) {
  await page.getByRole('button', { name: 'Развернуть редактор' }).click();
  const editor = page.locator(EDITOR);
  await editor.waitFor();
  return editor;
}

test('an article with a details block goes out as the rich wrapper, a plain one as HTML', async () => {
  await withWorld(world(), async ({ page, site, control }) => {
    await openComposer(page, site);
    const editor = await openEditor(page);
    await editor.click();
    await page.keyboard.type('Простой текст');
    await page.getByRole('button', { name: 'Отправить сообщение' }).click();
    await eventually(async () => assert.equal((await sends(control)).length, 1));
    const [plain] = await sends(control);
    assert.equal(plain.parse_mode, 'html');
    assert.equal(plain.text, 'Простой текст');
    assert.equal(plain.rich, undefined);
    assert.match(plain.client_message_id, /^dezavu:[0-9a-f-]{36}:[0-9a-f]+$/);

    const next = await openEditor(page);
    await next.click();
    await page.keyboard.type('Введение');
    await page.getByRole('button', { name: 'Вставить блок' }).click();
    await page.getByRole('menuitem', { name: 'Раскрывающийся блок' }).click();
    await page.keyboard.type('Скрытый текст');
    await page.getByRole('button', { name: 'Отправить сообщение' }).click();
    await eventually(async () => assert.equal((await sends(control)).length, 2));
    const rich = (await sends(control))[1];
    assert.equal(rich.parse_mode, 'plain');
    assert.equal(rich.rich.schema, 'qz.rich_message.v1');
    const [block] = rich.rich.blocks;
    assert.equal(block.component, 'qz.article');
    const types = block.props.document.blocks.map((node) => node.type);
    assert.ok(types.includes('details'), `blocks: ${types.join(', ')}`);
    assert.match(rich.text, /Введение[\s\S]*Подробнее[\s\S]*Скрытый текст/);
    assert.equal(rich.rich.fallback.text, rich.text);
  });
});

test('an article being written survives a reload; Escape closes the formula form, then the editor', async () => {
  await withWorld(world(), async ({ page, site }) => {
    await openComposer(page, site);
    const editor = await openEditor(page);
    await editor.click();
    await page.keyboard.type('Черновик статьи');
    await page.getByRole('button', { name: 'Формула', exact: true }).click();
    await page.getByRole('menuitem', { name: 'Формула отдельным блоком' }).click();
    await page.getByLabel('Формула LaTeX').fill('E = mc^2 + \\sqrt{x}');
    await page.locator('.qz-article-form__preview .katex').waitFor();
    await page.getByRole('button', { name: 'Вставить', exact: true }).click();
    await editor.locator('.qz-article-math .katex').waitFor();
    await page.getByRole('button', { name: 'Таблица' }).click();
    await page.keyboard.type('Ячейка');
    await eventually(async () => {
      const summaries = await page.evaluate(() => window.__composerHarness.store.getState().chatDrafts.summaries);
      assert.match(summaries[COMPOSER_CHAT]?.preview ?? '', /Черновик статьи/);
    });
    await page.screenshot({ path: artifactPath('article-editor-light.png') });
    await page.evaluate(() => window.__composerHarness.theme('dark'));
    await page.screenshot({ path: artifactPath('article-editor-dark.png') });
    await page.evaluate(() => window.__composerHarness.theme('light'));

    await page.getByRole('button', { name: 'Формула', exact: true }).click();
    await page.getByRole('menuitem', { name: 'Формула в строке' }).click();
    await page.getByLabel('Формула LaTeX').waitFor();
    await page.keyboard.press('Escape');
    assert.equal(await page.getByLabel('Формула LaTeX').count(), 0);
    assert.equal(await page.getByRole('button', { name: 'Свернуть редактор' }).count(), 1);
    await page.keyboard.press('Escape');
    await page.getByRole('button', { name: 'Развернуть редактор' }).first().waitFor();

    await openComposer(page, site);
    const restored = page.locator(EDITOR);
    await restored.waitFor();
    await eventually(async () => assert.match(await restored.textContent(), /Черновик статьи[\s\S]*Ячейка/));
    assert.equal(await restored.locator('table').count(), 1);
    assert.equal(await restored.locator('.qz-article-math').getAttribute('data-latex'), 'E = mc^2 + \\sqrt{x}');
  });
});
