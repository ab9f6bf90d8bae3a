// Writes screenshots of the desktop rail with its profile card, the collapsed list, and the update dialog
// during a download and after a failure, light and dark, into e2e/artifacts/: the built page in Debian's
// Chromium with the fake shell and backend. Pictures to look at, not a test (scripts/screenshots.sh).
import { artifactPath, eventually, withWorld } from '../lib/harness.mjs';

const APP = '[data-qzchat-target="desktop-app"]';

const world = (origin) => ({
  profiles: [
    {
      id: 'p-shot0001',
      title: 'Тестовый сервер',
      origin,
      source: { type: 'url', url: `${origin}/qz/server?controller=Chat`, fileName: null, lastHash: null },
      createdAt: '1700000000000',
      updatedAt: '1700000000000',
      lastUser: null,
    },
  ],
  activeProfileId: 'p-shot0001',
  // A saved session the backend knows: the workspace with its rail shows, not the sign-in form.
  sessions: { 'p-shot0001': { sessionToken: 'PAIRsession000000000001' } },
  update: {
    version: '0.2.0',
    currentVersion: '0.1.69',
    body: 'Быстрее открываются длинные переписки.\nИсправлена загрузка файлов по локальной сети.',
  },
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
    { host: world, browser: { colorScheme: mode, viewport: { width: 1200, height: 760 } } },
    async ({ page, site, control, host }) => {
      await control.override({
        method: 'GET',
        path: '/api/chatProfile/get',
        contentType: 'application/json',
        times: 10,
        body: JSON.stringify({
          success: true,
          data: { registered: true, user: { first_name: 'Анна Смирнова', role: { name: 'Оператор' } } },
        }),
      });
      await page.goto(site.url);
      await page.evaluate((theme) => localStorage.setItem('theme', theme), mode);
      await page.reload();
      await page.waitForSelector(APP);
      await page.evaluate(() =>
        window.dispatchEvent(new CustomEvent('dezavu:desktop:unread-state', { detail: { active: true, badge: '7' } })),
      );
      await page.getByRole('button', { name: 'Профиль: Анна Смирнова' }).click();
      await page.getByRole('dialog', { name: 'Профиль' }).waitFor();
      await shoot(page, `rail-card-${mode}.png`);
      await page.keyboard.press('Escape');
      await page.getByRole('dialog', { name: 'Профиль' }).waitFor({ state: 'detached' });

      await page.getByRole('separator').focus();
      await page.keyboard.press('Home');
      await page.keyboard.press('ArrowLeft');
      await page.getByRole('separator', { name: 'Развернуть список чатов' }).waitFor();
      await shoot(page, `rail-collapsed-${mode}.png`);

      await page.getByRole('button', { name: 'Доступно обновление DE Zavu 0.2.0' }).click();
      const dialog = page.getByRole('dialog', { name: 'Доступно обновление' });
      await dialog.waitFor();
      await shoot(page, `update-dialog-${mode}.png`);
      await dialog.getByRole('button', { name: 'Обновить' }).click();
      await eventually(() => {
        if (!host.pendingUpdate) throw new Error('no download yet');
      });
      const emit = (payload) =>
        page.evaluate(
          ([channel, notice]) => window.__fakeHostEmit(channel, notice),
          [host.pendingUpdate.channel, payload],
        );
      await emit({ event: 'Started', data: { contentLength: 1000 } });
      await emit({ event: 'Progress', data: { chunkLength: 420 } });
      await dialog.getByText('Загрузка обновления · 42%').waitFor();
      await shoot(page, `update-progress-${mode}.png`);
      await emit({ event: 'Finished' });
      host.pendingUpdate.reject('signature mismatch');
      await dialog.getByRole('alert').waitFor();
      await shoot(page, `update-error-${mode}.png`);
    },
  );
}
for (const file of written) console.log(file);
