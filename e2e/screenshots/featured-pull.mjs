// Writes screenshots of the staff top bar's featured entries, collapsed and pulled open (one card focused), light
// and dark, into e2e/artifacts/. Pictures to look at, not a test.
import { lifelikeChats } from '../lib/chat-fixtures.mjs';
import { artifactPath, withWorld } from '../lib/harness.mjs';
import { signedInHost } from '../lib/profiles.mjs';

const PROFILE_ID = 'p-shotpull';
const BAR = '[data-qzchat-staff-top-bar="true"]';
const BODY = '[data-qzchat-list-root="true"] [data-qzchat-chat-list-scroll="true"]';

const STATE = {
  chats: lifelikeChats(),
  featuredItems: [
    { id: 'f-support', type: 'bot', title: 'Служба поддержки магазина', target: { bot_code: 'SUPPORT' } },
    { id: 'f-team', type: 'group', title: 'Команда продаж', target: { session_id: 'SESSION-LIFE-03' } },
    { id: 'f-anna', type: 'person', title: 'Анна Клиентова', target: { person_code: 'anna.k' } },
    { id: 'f-more', type: 'bot', title: 'Ещё один бот', target: { bot_code: 'SALES' } },
  ],
};

const settled = (page) =>
  page.evaluate(
    () => new Promise((resolve) => requestAnimationFrame(() => requestAnimationFrame(() => setTimeout(resolve, 200)))),
  );

const written = [];
const shoot = async (page, name, clip) => {
  await settled(page);
  const file = artifactPath(name);
  await page.screenshot({ path: file, ...(clip ? { clip } : {}) });
  written.push(file);
};

for (const mode of ['light', 'dark']) {
  await withWorld(
    {
      host: (origin) => signedInHost(origin, PROFILE_ID, { title: 'Тестовый сервер' }),
      browser: { colorScheme: mode, viewport: { width: 1280, height: 800 } },
    },
    async ({ page, site, control }) => {
      await control.setState(STATE);
      await page.goto(site.url);
      await page.evaluate((theme) => localStorage.setItem('theme', theme), mode);
      await page.reload();
      await page.locator(`${BAR} [data-qzchat-featured-id="f-anna"]`).waitFor();
      await page.locator(`${BODY} [data-qzchat-row-key]`).first().waitFor();
      await page.evaluate(() => document.fonts.ready);
      const column = await page.locator('[data-qzchat-list-root="true"]').boundingBox();
      const clip = { x: column.x, y: column.y, width: column.width, height: 360 };
      await page.mouse.move(1200, 700);
      await shoot(page, `featured-pull-collapsed-${mode}.png`, clip);

      const body = await page.locator(BODY).boundingBox();
      await page.mouse.move(body.x + body.width / 2, body.y + body.height / 2);
      await page.mouse.wheel(0, -150);
      await shoot(page, `featured-pull-half-${mode}.png`, clip);
      await page.mouse.wheel(0, -400);
      await page.mouse.move(1200, 700);
      await shoot(page, `featured-pull-expanded-${mode}.png`);
      await page.locator(`${BAR} [data-qzchat-featured-id="f-support"]`).focus();
      await shoot(page, `featured-pull-focus-${mode}.png`, clip);
    },
  );
}

console.log(written.join('\n'));
