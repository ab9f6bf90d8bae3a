// Writes screenshots of message attachments (an album, a captioned picture, documents, files waiting on the
// server, one of them failed to fetch, a document selected for drag-out with the selection bar) in the whole page
// signed in, light and dark, into e2e/artifacts/ (needs the built page in dist-desktop/). Pictures to look at, not
// a test.
import { attachmentConversation, chatRecord } from '../fake-backend/messages.mjs';
import { artifactPath, eventually, withWorld } from '../lib/harness.mjs';
import { signedInHost } from '../lib/profiles.mjs';

const CHAT = 'SESSION-FILES-1';
const PROFILE_ID = 'p-shot0009';
const world = (origin) => signedInHost(origin, PROFILE_ID, { title: 'Тестовый сервер' });

for (const mode of ['light', 'dark']) {
  await withWorld(
    { host: world, browser: { colorScheme: mode, viewport: { width: 1280, height: 900 } } },
    async ({ page, site, control, host }) => {
      // The shell offers drag-out, so a Ctrl+click selects a file.
      const handle = host.handle.bind(host);
      host.handle = (name, payload) =>
        name === 'qz_file_drag_available' ? Promise.resolve(true) : handle(name, payload);
      await control.setState({
        chats: [chatRecord(CHAT, 901, { providerCode: 'whatsapp', providerTitle: 'WhatsApp' })],
        messages: { [CHAT]: attachmentConversation() },
        materializeFailures: 1,
      });
      await page.goto(site.url);
      await page.evaluate((theme) => localStorage.setItem('theme', theme), mode);
      await page.reload();
      await page.locator(`[data-qzchat-row-key="${CHAT}"]`).click();
      await page.waitForSelector('[data-chat-message-id="7"] img');
      // The guarantee card fails to fetch once: its row shows the retry line.
      await page.getByRole('button', { name: /Гарантийный талон/ }).click();
      await eventually(async () => {
        if (!(await page.getByText('Не удалось загрузить · Повторить').count())) throw new Error('no retry line');
      });
      await page.getByRole('link', { name: /Акт осмотра/ }).click({ modifiers: ['Control'] });
      await page.locator('.qz-attachment-selection').waitFor();
      await page.evaluate(() =>
        Promise.all([...document.images].map((image) => image.decode().catch(() => undefined))),
      );
      await page.mouse.move(640, 10);
      await page.waitForTimeout(900);
      await page.screenshot({ path: artifactPath(`bubble-files-${mode}.png`) });
      for (const [name, top] of [
        ['top', 0],
        ['bottom', 1e9],
      ]) {
        await page.evaluate((value) => {
          document.querySelector('[data-qzchat-scroll-container="true"]').scrollTop = value;
        }, top);
        await page.waitForTimeout(400);
        await page.screenshot({ path: artifactPath(`bubble-files-${name}-${mode}.png`) });
      }
    },
  );
}
