// Writes screenshots of what a new user meets first into e2e/artifacts/first-hour/: the profile screen with a
// server that does not answer (its details open, an address being changed, the removal question, the warning
// before a pairing code goes out over plain http), the failed check for a closed port and for a web site, the
// sign-in page with a refused password and the focus on "Войти", and the chat list with the messengers' marks;
// light and dark, at 1440×900 and 960×700. Pictures to look at, not a test (scripts/screenshots.sh).
import { createServer } from 'node:http';
import { mkdirSync } from 'node:fs';
import { join } from 'node:path';
import { lifelikeChats } from '../lib/chat-fixtures.mjs';
import { ARTIFACTS, withWorld } from '../lib/harness.mjs';
import { PROFILE_MANAGER_FLAG, PROFILE_SCREEN, profileRecord, signedInHost } from '../lib/profiles.mjs';

const DIR = join(ARTIFACTS, 'first-hour');
const SIZES = [
  { width: 1440, height: 900 },
  { width: 960, height: 700 },
];
const FORM = '[data-qzchat-target="auth-widget"] form';

const settled = (page) =>
  page.evaluate(() =>
    document.fonts.ready.then(
      () => new Promise((resolve) => requestAnimationFrame(() => requestAnimationFrame(resolve))),
    ),
  );

async function listening(handler) {
  const server = createServer(handler);
  await new Promise((resolve) => server.listen(0, '127.0.0.2', resolve));
  return {
    origin: `http://127.0.0.2:${server.address().port}`,
    close: () =>
      new Promise((resolve) => {
        server.closeAllConnections();
        server.close(resolve);
      }),
  };
}

async function closedPort() {
  const server = await listening(() => undefined);
  await server.close();
  return server.origin;
}

async function openThemed(page, site, theme, requestScreen = false) {
  await page.goto(site.url);
  await page.evaluate(
    ([name, flag, key]) => {
      localStorage.setItem('theme', name);
      if (flag) localStorage.setItem(key, '1');
    },
    [theme, requestScreen, PROFILE_MANAGER_FLAG],
  );
  await page.reload();
}

mkdirSync(DIR, { recursive: true });
const written = [];
async function shot(page, name) {
  await settled(page);
  written.push(join(DIR, name));
  await page.screenshot({ path: written.at(-1) });
}

const down = await closedPort();
const site2 = await listening((req, res) => {
  res.writeHead(200, { 'Content-Type': 'text/html; charset=utf-8' });
  res.end('<!DOCTYPE html><html><body><h1>Кафе</h1></body></html>');
});

for (const theme of ['light', 'dark']) {
  for (const viewport of SIZES) {
    const tag = `${theme}-${viewport.width}`;
    const browser = { colorScheme: theme, viewport };

    const profiles = (origin) => ({
      profiles: [
        profileRecord(origin, 'p-hour0001', {
          title: 'Тестовый сервер',
          lastUser: { name: 'Анна Смирнова', role: 'Оператор', avatar: null },
        }),
        profileRecord(down, 'p-hour0002', { title: 'Филиал' }),
      ],
      activeProfileId: 'p-hour0001',
    });
    await withWorld({ host: profiles, browser }, async ({ page, site }) => {
      await page.goto(site.url);
      await page.evaluate(
        (address) =>
          localStorage.setItem(
            'dezavu.profile.profile.p-hour0002.serverProblem.v1',
            JSON.stringify({ kind: 'unreachable', address }),
          ),
        down,
      );
      await openThemed(page, site, theme, true);
      await page.waitForSelector(PROFILE_SCREEN);
      await shot(page, `profiles-${tag}.png`);
      await page.locator('.qz-profile-card__more summary').first().click();
      await page.locator('.qz-profiles__more summary').click();
      await shot(page, `profiles-details-${tag}.png`);
      await page.getByRole('button', { name: 'Изменить адрес' }).click();
      await shot(page, `profiles-change-address-${tag}.png`);
      await page.getByRole('button', { name: 'Удалить профиль Филиал' }).click();
      await page.getByRole('alertdialog').waitFor();
      await shot(page, `profiles-delete-question-${tag}.png`);
      await page.getByRole('button', { name: 'Отмена' }).click();
      await page.getByRole('alertdialog').waitFor({ state: 'detached' });
      await page
        .getByRole('textbox', { name: 'Адрес сервера' })
        .fill('dezavu://connect?host=http%3A%2F%2Fchat.fake.test%3A1&code=ABCD2345');
      await page.getByRole('button', { name: 'Подключить' }).click();
      await page.getByRole('alertdialog').waitFor();
      await shot(page, `profiles-plain-http-warning-${tag}.png`);
    });

    for (const [kind, origin] of [
      ['unreachable', down],
      ['not-server', site2.origin],
    ]) {
      await withWorld(
        { host: { profiles: [profileRecord(origin, 'p-hour0003')], activeProfileId: 'p-hour0003' }, browser },
        async ({ page, site }) => {
          await openThemed(page, site, theme);
          await page.locator('[data-server-problem]').waitFor();
          await shot(page, `check-failed-${kind}-${tag}.png`);
        },
      );
    }

    await withWorld(
      {
        host: (origin) => signedInHost(origin, 'p-hour0004', { title: 'Тестовый сервер', sessionToken: 'X' }),
        browser,
      },
      async ({ page, site }) => {
        await openThemed(page, site, theme);
        await page.waitForSelector(FORM);
        await shot(page, `signin-${tag}.png`);
        await page.getByLabel('Логин, email или телефон').fill('operator@example.org');
        await page.getByPlaceholder('••••••••').fill('wrong');
        await page.getByRole('button', { name: 'Войти', exact: true }).click();
        await page.getByRole('alert').waitFor();
        await page.keyboard.press('Tab');
        await page.keyboard.press('Tab');
        await page.keyboard.press('Tab');
        await page.keyboard.press('Tab');
        await shot(page, `signin-error-${tag}.png`);
      },
    );

    await withWorld(
      { host: (origin) => signedInHost(origin, 'p-hour0005', { title: 'Тестовый сервер' }), browser },
      async ({ page, site, control }) => {
        await control.setState({ chats: lifelikeChats() });
        await openThemed(page, site, theme);
        await page.waitForSelector('[data-qzchat-list-root="true"] [data-qzchat-row-key]');
        await page.mouse.move(viewport.width - 10, viewport.height - 10);
        await shot(page, `chat-list-${tag}.png`);
      },
    );
  }
}
await site2.close();
for (const file of written) console.log(file);
