// Writes screenshots of the sign-in page (form, registration, recovery) and the signed-in shell into
// e2e/artifacts/: the built page in Debian's Chromium with the fake shell and backend. Pictures to look at.
import { artifactPath, withWorld } from '../lib/harness.mjs';

const FORM = '[data-qzchat-target="auth-widget"] form';
const SHELL = '[data-qzchat-target="desktop-shell"]';
const PROFILE_ID = 'p-shot0001';

const world = (sessions) => (origin) => ({
  profiles: [
    {
      id: PROFILE_ID,
      title: 'Тестовый сервер',
      origin,
      source: { type: 'url', url: `${origin}/qz/server?controller=Chat`, fileName: null, lastHash: null },
      createdAt: '1700000000000',
      updatedAt: '1700000000000',
      lastUser: null,
    },
  ],
  activeProfileId: PROFILE_ID,
  sessions,
});

const settled = (page) =>
  page.evaluate(() =>
    document.fonts.ready.then(
      () => new Promise((resolve) => requestAnimationFrame(() => requestAnimationFrame(resolve))),
    ),
  );

const written = [];
async function shot(page, name) {
  await settled(page);
  written.push(artifactPath(name));
  await page.screenshot({ path: written.at(-1) });
}

for (const mode of ['light', 'dark']) {
  await withWorld({ host: world({}), browser: { colorScheme: mode } }, async ({ page, site }) => {
    await page.goto(site.url);
    await page.evaluate((theme) => localStorage.setItem('theme', theme), mode);
    await page.reload();
    await page.waitForSelector(FORM);
    await shot(page, `signin-form-${mode}.png`);
    if (mode !== 'light') return;

    await page.getByRole('button', { name: 'Войти', exact: true }).click();
    await shot(page, 'signin-form-empty-submit.png');

    await page.getByRole('button', { name: 'Зарегистрируйтесь' }).click();
    await page.getByText('Регистрация', { exact: true }).waitFor();
    await page.getByPlaceholder('Как к вам обращаться').fill('Анна');
    await page.locator('input[type="email"]').fill('anna@example.org');
    await page.locator('input[name="new-password"]').fill('пароль1');
    await shot(page, 'signup-form.png');
    await page.getByRole('button', { name: 'Код подтверждения' }).click();
    await page.getByText('Код отправлен на anna@example.org').waitFor();
    await shot(page, 'signup-email-code.png');

    await page.getByRole('button', { name: 'У меня уже есть аккаунт' }).click();
    await page.getByRole('button', { name: 'Забыли пароль?' }).click();
    await page.getByText('Восстановление доступа').waitFor();
    await page.locator('input[type="email"]').fill('operator@example.org');
    await shot(page, 'recovery-step1.png');
    await page.getByRole('button', { name: 'Отправить код' }).click();
    await page.getByLabel('Код из письма').waitFor();
    await shot(page, 'recovery-step2.png');
    await page.getByLabel('Код из письма').pressSequentially('123456');
    await page.getByText('Повтор пароля').waitFor();
    await shot(page, 'recovery-step3.png');
  });
}

for (const mode of ['light', 'dark']) {
  await withWorld(
    { host: world({ [PROFILE_ID]: { sessionToken: 'PAIRsession000000000001' } }), browser: { colorScheme: mode } },
    async ({ page, site }) => {
      await page.goto(site.url);
      await page.evaluate((theme) => localStorage.setItem('theme', theme), mode);
      await page.reload();
      await page.waitForSelector(SHELL);
      await shot(page, `shell-empty-${mode}.png`);
    },
  );
}

await withWorld({ host: world({}), browser: { colorScheme: 'light' } }, async ({ page, site, control }) => {
  await control.override({ method: 'GET', path: '/api/User/me', status: 500, body: '' });
  await page.goto(site.url);
  await page.getByText('Не удалось проверить авторизацию').waitFor();
  await shot(page, 'signin-check-failed.png');
});
for (const file of written) console.log(file);
