// Message attachments in the signed-in page against the fake backend: the image grid, document rows, files that
// wait on the server (fetched on a click, after one failure), drag-out of the file elements, a picture of the grid
// opening the media viewer, and a single image without a size that keeps 4:3 until it loads.
import assert from 'node:assert/strict';
import { test } from 'node:test';
import { attachmentConversation, chatRecord } from '../fake-backend/messages.mjs';
import { contrastOf, seriousViolations, tabTo } from '../lib/a11y.mjs';
import { eventually, withWorld } from '../lib/harness.mjs';
import { signedInHost } from '../lib/profiles.mjs';

const CHAT = 'SESSION-FILES-1';
const world = {
  host: (origin) => signedInHost(origin, 'p-files0001'),
  browser: { viewport: { width: 1280, height: 900 } },
};

/**
 * The shell's file commands: drag-out available (every begin and resolve kept in the calls), saved files exist and
 * open.
 */
const FILE_COMMANDS = { qz_file_drag_available: true, qz_local_file_exists: true, qz_open_local_file: null };
function withFileCommands(host) {
  const handle = host.handle.bind(host);
  host.handle = (name, payload) => {
    if (!name.startsWith('qz_file_drag_') && !(name in FILE_COMMANDS)) return handle(name, payload);
    host.calls.push({ name, payload });
    return Promise.resolve(FILE_COMMANDS[name] ?? null);
  };
}

async function openChat(page, site, control, extra = {}) {
  await control.setState({ chats: [chatRecord(CHAT, 901)], messages: { [CHAT]: attachmentConversation() }, ...extra });
  await page.goto(site.url);
  await page.locator(`[data-qzchat-row-key="${CHAT}"]`).click();
  await page.waitForSelector('[data-chat-message-id="6"] .qz-msg-images');
}

const bubble = (page, id) => page.locator(`[data-chat-message-id="${id}"] .qz-msg__bubble`);
const docRow = (page, id, name) =>
  bubble(page, id)
    .locator('.qz-msg-doc')
    .filter({ has: page.locator(`.qz-msg-doc__name[title="${name}"]`) });

test('images, documents and pending files; a pending file is fetched on a click; files drag out', async () => {
  await withWorld(world, async ({ page, host, site, control, backend }) => {
    withFileCommands(host);
    await openChat(page, site, control, { materializeFailures: 1 });

    // Three images: a grid whose first image spans its width; the addresses resolve on the backend.
    const grid = await bubble(page, 2).evaluate((element) => {
      const cells = [...element.querySelectorAll('.qz-msg-image')].map((cell) => cell.getBoundingClientRect());
      const block = element.querySelector('.qz-msg-image-grid').getBoundingClientRect();
      const sources = [...element.querySelectorAll('img')].map((image) => image.getAttribute('src'));
      return { widths: cells.map((cell) => Math.round(cell.width)), block: Math.round(block.width), sources };
    });
    assert.equal(grid.widths.length, 3);
    assert.equal(grid.widths[0], grid.block);
    assert.ok(grid.widths[1] < grid.block / 2 && grid.widths[1] === grid.widths[2], JSON.stringify(grid));
    for (const src of grid.sources) assert.ok(src.startsWith(`${backend.origin}/media/`), src);

    // A document: name, size and a download button.
    const act = docRow(page, 3, 'Акт осмотра №4821.pdf');
    assert.equal(await act.locator('.qz-msg-doc__name').textContent(), 'Акт осмотра №4821.pdf');
    assert.equal(await act.locator('.qz-msg-doc__subtitle').textContent(), '242,5 КБ');
    const download = act.getByRole('button', { name: 'Скачать Акт осмотра №4821.pdf' });
    assert.equal(await download.getAttribute('title'), 'Скачать файл');
    assert.equal(
      await act.locator('a.qz-msg-doc__card').getAttribute('href'),
      `${backend.origin}/files/21/${encodeURIComponent('Акт осмотра №4821.pdf')}`,
    );

    // Waiting on the server: WhatsApp offers to fetch it, another provider's file is unavailable.
    const guarantee = docRow(page, 4, 'Гарантийный талон.pdf');
    assert.equal(await guarantee.locator('.qz-msg-doc__subtitle').textContent(), '94 КБ · Загрузить');
    assert.equal(await guarantee.locator('.qz-msg-doc__card').getAttribute('title'), 'Загрузить файл');
    assert.equal(
      await docRow(page, 4, 'Чек 12.03.jpg').locator('.qz-msg-doc__subtitle').textContent(),
      '402,3 КБ · Загрузить',
    );
    const video = docRow(page, 5, 'Видео распаковки.mp4').locator('.qz-msg-doc__card');
    assert.equal(await video.locator('.qz-msg-doc__subtitle').textContent(), 'Файл недоступен');
    assert.deepEqual(
      [await video.getAttribute('title'), await video.getAttribute('aria-disabled')],
      ['Файл не загружен сервером', 'true'],
    );

    // Every file element carries its id; drag-out makes all but the unavailable one draggable.
    const elements = await page.evaluate(() =>
      [...document.querySelectorAll('.qz-msg-image, .qz-msg-doc__card, .qz-msg-doc__action')].map((element) => [
        element.getAttribute('data-qz-file-id'),
        element.draggable,
      ]),
    );
    assert.equal(elements.length, 12);
    assert.ok(
      elements.every(([id]) => id && /^\d+$/.test(id)),
      JSON.stringify(elements),
    );
    assert.deepEqual(
      elements.filter(([, draggable]) => !draggable).map(([id]) => id),
      ['41'],
    );

    // The first fetch fails: the row says so, the toast shows our text, the machine code stays out of sight.
    await guarantee.locator('.qz-msg-doc__card').click();
    await eventually(async () =>
      assert.equal(await guarantee.locator('.qz-msg-doc__subtitle').textContent(), 'Не удалось загрузить · Повторить'),
    );
    await page.getByText('Не удалось загрузить файл. Нажмите, чтобы повторить.').first().waitFor();
    assert.equal((await page.locator('body').textContent()).includes('remote_file'), false);

    // Again: the server fetches both files; the picture joins the image block, the document row gets its size
    // and download button, and the clicked document is opened through the shell's download.
    await guarantee.locator('.qz-msg-doc__card').click();
    const fetched = docRow(page, 4, 'Гарантийный талон.pdf');
    await eventually(async () => assert.equal(await fetched.locator('a.qz-msg-doc__card').count(), 1));
    assert.equal(await fetched.locator('.qz-msg-doc__subtitle').textContent(), '94 КБ');
    await bubble(page, 4).locator('.qz-msg-images img').waitFor();
    assert.equal(await bubble(page, 4).locator('.qz-msg-doc').count(), 1);
    const asks = (await control.calls()).filter((call) => call.chatMethod === 'messageFileMaterialize');
    assert.equal(asks.length, 2);
    assert.deepEqual(
      [asks[1].fields.session_id, asks[1].fields.message_id, asks[1].fields.chat_message_id],
      [CHAT, 4, 4],
    );
    await eventually(() => assert.equal(host.callsOf('plugin:download|start').length, 1));
    const [start] = host.callsOf('plugin:download|start');
    assert.match(start.payload.url, new RegExp(`^${backend.origin}/files/\\d+/.+\\?download=1$`));
    assert.equal(start.payload.name, 'Гарантийный талон.pdf');
    const action = fetched.locator('.qz-msg-doc__action');
    await eventually(async () =>
      assert.deepEqual(
        [await action.getAttribute('aria-label'), await action.getAttribute('title')],
        ['Скачивается Гарантийный талон.pdf', 'Файл скачивается…'],
      ),
    );
    // The shell reports the download saved: the row now opens the saved copy.
    await page.evaluate((url) => {
      window.__fakeHostEmit('qz-chat-download', { url, phase: 'started' });
      window.__fakeHostEmit('qz-chat-download', {
        url,
        phase: 'finished',
        success: true,
        path: '/home/u/Загрузки/talon.pdf',
      });
    }, start.payload.url);
    await eventually(async () =>
      assert.deepEqual(
        [await action.getAttribute('aria-label'), await action.getAttribute('title')],
        ['Открыть Гарантийный талон.pdf', 'Открыть сохранённый файл'],
      ),
    );
    assert.deepEqual(host.callsOf('qz_open_local_file').at(-1).payload, { path: '/home/u/Загрузки/talon.pdf' });

    // Ctrl+click selects a file for drag-out instead of opening it; the bar clears the selection.
    await act.locator('a.qz-msg-doc__card').click({ modifiers: ['Control'] });
    const bar = page.locator('.qz-attachment-selection');
    assert.match(await bar.textContent(), /Выбрано: 1/);
    assert.equal(await act.locator('a.qz-msg-doc__card').getAttribute('data-qz-drag-selected'), '');
    assert.equal(host.callsOf('plugin:download|start').length, 1, 'the selecting click opened nothing');
    await bar.getByRole('button', { name: 'Снять выбор' }).click();
    await bar.waitFor({ state: 'detached' });

    // Dragging the first image hands the shell its name and size, then its download address.
    await bubble(page, 2).locator('.qz-msg-image').first().dispatchEvent('dragstart');
    await eventually(() => assert.equal(host.callsOf('qz_file_drag_resolve').length, 1));
    const [begin] = host.callsOf('qz_file_drag_begin');
    assert.deepEqual(
      begin.payload.items.map(({ key, name, size }) => ({ key, name, size })),
      [{ key: '0', name: 'photo-11.jpg', size: 180_000 + 11 * 7_919 }],
    );
    const [resolve] = host.callsOf('qz_file_drag_resolve');
    assert.match(
      resolve.payload.source.url,
      new RegExp(`^${backend.origin}/media/box-front/1280x960/orig\\.svg\\?download=1$`),
    );
  });
});

test('a picture of three opens the media viewer at it with three thumbnails; Escape closes it', async () => {
  await withWorld(world, async ({ page, site, control, backend }) => {
    await openChat(page, site, control);
    const second = bubble(page, 2).locator('.qz-msg-image').nth(1);
    await second.click();
    const viewer = page.locator('[data-qz-media-viewer]');
    await viewer.waitFor();
    const thumbs = viewer.locator('.qz-media-viewer__thumb');
    assert.deepEqual(await thumbs.evaluateAll((all) => all.map((thumb) => thumb.getAttribute('aria-label'))), [
      'Изображение 1 из 3',
      'Изображение 2 из 3',
      'Изображение 3 из 3',
    ]);
    assert.equal(
      await viewer.locator('.qz-media-viewer__thumb[aria-current="true"]').getAttribute('aria-label'),
      'Изображение 2 из 3',
    );
    const sources = await viewer.locator('.qz-media-viewer__slide img').evaluateAll((all) => all.map((img) => img.src));
    assert.equal(sources.length, 3);
    for (const src of sources) assert.ok(src.startsWith(`${backend.origin}/media/`), src);

    await page.keyboard.press('Escape');
    await viewer.waitFor({ state: 'detached' });
    assert.equal(await second.evaluate((element) => element === document.activeElement), true, 'focus returns');
  });
});

test('a single image without a size keeps 4:3 until it loads, then its own shape within the height limit', async () => {
  await withWorld(world, async ({ page, site, control, context }) => {
    let release;
    const gate = new Promise((resolve) => (release = resolve));
    await context.route(/\/media\/unsized\//, async (route) => {
      await gate;
      await route.continue();
    });
    await openChat(page, site, control);
    const box = page.locator('[data-chat-message-id="7"] .qz-msg-image--single');
    const shape = () =>
      box.evaluate((element) => {
        const rect = element.getBoundingClientRect();
        return { state: element.dataset.qzImageBox, ratio: rect.width / rect.height, height: rect.height };
      });
    const before = await shape();
    assert.equal(before.state, 'pending');
    assert.ok(Math.abs(before.ratio - 4 / 3) < 0.01, JSON.stringify(before));

    release();
    await eventually(async () => assert.equal((await shape()).state, 'known'));
    const after = await shape();
    assert.ok(Math.abs(after.ratio - 0.8) < 0.01, JSON.stringify(after));
    assert.ok(after.height <= 900 * 0.7 + 1, JSON.stringify(after));
  });
});

for (const theme of ['light', 'dark']) {
  test(`attachments, ${theme}: no serious findings; sizes, actions, badges and focus keep their contrast`, async () => {
    await withWorld(world, async ({ page, site, control }) => {
      await control.setState({ chats: [chatRecord(CHAT, 901)], messages: { [CHAT]: attachmentConversation() } });
      await page.goto(site.url);
      await page.evaluate((name) => localStorage.setItem('theme', name), theme);
      await page.reload();
      await page.locator(`[data-qzchat-row-key="${CHAT}"]`).click();
      await page.waitForSelector('[data-chat-message-id="7"] .qz-msg-images img');
      assert.deepEqual(await seriousViolations(page), [], 'the chat with attachments');

      // Message 3 is the operator's own, 4 and 5 the customer's.
      const checks = [
        [docRow(page, 3, 'Акт осмотра №4821.pdf').locator('.qz-msg-doc__subtitle'), 'own document size'],
        [docRow(page, 3, 'Акт осмотра №4821.pdf').locator('.qz-msg-doc__badge'), 'PDF badge'],
        [docRow(page, 3, 'Акт осмотра №4821.pdf').locator('.qz-msg-doc__action'), 'download button'],
        [docRow(page, 4, 'Гарантийный талон.pdf').locator('.qz-msg-doc__subtitle'), 'fetch action'],
        [docRow(page, 5, 'Видео распаковки.mp4').locator('.qz-msg-doc__subtitle'), 'unavailable file'],
        [page.locator('[data-chat-message-id="7"] .qz-msg__time'), 'time on a picture'],
      ];
      for (const [locator, what] of checks) {
        const { text } = await contrastOf(locator);
        assert.ok(text >= 4.5, `${what}: text ${text} < 4.5`);
      }
      await control.setState({ materializeFailures: 1 });
      const guarantee = docRow(page, 4, 'Гарантийный талон.pdf');
      await guarantee.locator('.qz-msg-doc__card').click();
      const failed = guarantee.locator('.qz-msg-doc__subtitle--failed');
      await failed.waitFor();
      assert.ok((await contrastOf(failed)).text >= 4.5, 'the retry line');

      // Keyboard focus, forward from the first message's text (a click there starts the Tab order).
      await page.locator('[data-chat-message-id="1"] .qz-msg-text').click();
      for (const [locator, what] of [
        [docRow(page, 3, 'Акт осмотра №4821.pdf').locator('.qz-msg-doc__card'), 'document card'],
        [docRow(page, 3, 'Акт осмотра №4821.pdf').locator('.qz-msg-doc__action'), 'download button'],
        [page.locator('[data-chat-message-id="6"] .qz-msg-image'), 'image'],
      ]) {
        assert.ok(await tabTo(page, locator, 30), `${what} takes the focus`);
        const { outline, outlineWidth } = await contrastOf(locator);
        assert.ok(outlineWidth >= 2 && outline >= 3, `${what} focused: outline ${outlineWidth}px, ${outline}`);
      }
    });
  });
}
