// Writes screenshots of the profile screen (light, dark, and empty) into e2e/artifacts/: the built page in
// Debian's Chromium with the fake shell and backend. Pictures to look at, not a test (scripts/screenshots.sh).
import { artifactPath, withWorld } from '../lib/harness.mjs';
import { PROFILE_MANAGER_FLAG as FLAG, PROFILE_SCREEN as SCREEN, profileRecord as profile } from '../lib/profiles.mjs';

const world = (origin) => ({
  profiles: [
    profile(origin, 'p-shot0001', {
      title: 'Тестовый сервер',
      lastUser: { name: 'Анна Смирнова', role: 'Оператор', avatar: null },
      updatedAt: '1718012345000',
    }),
    profile('https://support.example.org', 'p-shot0002', {
      title: 'Поддержка',
      source: { type: 'file', url: null, fileName: 'qz.cfg.yaml', lastHash: null },
    }),
    profile('https://sales.example.org', 'p-shot0003', {
      source: { type: 'legacy', url: null, fileName: null, lastHash: null },
    }),
  ],
  activeProfileId: 'p-shot0001',
});

// Fonts loaded and two frames painted since the last change.
const settled = (page) =>
  page.evaluate(() =>
    document.fonts.ready.then(
      () => new Promise((resolve) => requestAnimationFrame(() => requestAnimationFrame(resolve))),
    ),
  );

const written = [];
for (const mode of ['light', 'dark']) {
  await withWorld({ host: world, browser: { colorScheme: mode } }, async ({ page, site }) => {
    await page.goto(site.url);
    await page.evaluate(
      ([flag, theme]) => {
        localStorage.setItem(flag, '1');
        localStorage.setItem('theme', theme);
      },
      [FLAG, mode],
    );
    await page.reload();
    await page.waitForSelector(SCREEN);
    await page.getByPlaceholder('https://chat.example.com').fill('chat.example.org');
    await settled(page);
    written.push(artifactPath(`profile-screen-${mode}.png`));
    await page.screenshot({ path: written.at(-1) });
  });
}
await withWorld({ browser: { colorScheme: 'light' } }, async ({ page, site }) => {
  await page.goto(site.url);
  await page.waitForSelector(SCREEN);
  await settled(page);
  written.push(artifactPath('profile-screen-empty.png'));
  await page.screenshot({ path: written.at(-1) });
});
for (const file of written) console.log(file);
