// Writes screenshots of the chat list and an open chat, light and dark, into e2e/artifacts/: the built page in
// Debian's Chromium with the fake shell and backend, signed in as the operator. Pictures to look at, not a test.
import { lifelikeChats } from '../lib/chat-fixtures.mjs';
import { artifactPath, withWorld } from '../lib/harness.mjs';

const PROFILE_ID = 'p-shot0002';
const LIST = '[data-qzchat-list-root="true"]';

const world = (origin) => ({
  profiles: [
    {
      id: PROFILE_ID,
      title: 'Тестовый сервер',
      origin,
      source: { type: 'url', url: origin, fileName: null, lastHash: null },
      createdAt: '1700000000000',
      updatedAt: '1700000000000',
      lastUser: null,
    },
  ],
  activeProfileId: PROFILE_ID,
  sessions: { [PROFILE_ID]: { sessionToken: 'PAIRsession000000000001' } },
});

const settled = (page) =>
  page.evaluate(() =>
    document.fonts.ready.then(
      () => new Promise((resolve) => requestAnimationFrame(() => requestAnimationFrame(resolve))),
    ),
  );

const written = [];
const shoot = async (page, name) => {
  await settled(page);
  const file = artifactPath(name);
  await page.screenshot({ path: file });
  written.push(file);
};

for (const mode of ['light', 'dark']) {
  await withWorld(
    { host: world, browser: { colorScheme: mode, viewport: { width: 1280, height: 800 } } },
    async ({ page, site, control }) => {
      await control.setState({ chats: lifelikeChats() });
      await page.goto(site.url);
      await page.evaluate((theme) => localStorage.setItem('theme', theme), mode);
      await page.reload();
      await page.waitForSelector(`${LIST} [data-qzchat-row-key="SESSION-LIFE-01"]`);
      await page.mouse.move(900, 400);
      await shoot(page, `chat-list-${mode}.png`);

      await page.locator('[data-qzchat-row-key="SESSION-LIFE-01"]').click();
      await page.waitForSelector('[data-qzchat-target="chat-window"][data-chat-status="success"]');
      await page.locator('[data-qzchat-row-key="SESSION-LIFE-04"]').hover();
      await shoot(page, `chat-open-${mode}.png`);

      await page.evaluate(() => window.dispatchEvent(new CustomEvent('dezavu:desktop:toggle-chat-sidebar')));
      await page.waitForSelector('[data-qzchat-target="chat-sidebar"]');
      await shoot(page, `chat-open-sidebar-${mode}.png`);
    },
  );
}

console.log(written.join('\n'));
