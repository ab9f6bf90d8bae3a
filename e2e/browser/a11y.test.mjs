// Accessibility of the first screens in both themes: axe-core finds nothing serious or critical on the profile
// screen and the sign-in page (the failed check: a11y-failed-check.test.mjs), and the texts, controls and focus
// outlines named here keep WCAG AA contrast.
import assert from 'node:assert/strict';
import { test } from 'node:test';
import { contrastOf, seriousViolations, tabTo } from '../lib/a11y.mjs';
import { assertContrast, closedPort, openThemed, THEMES } from '../lib/a11y-worlds.mjs';
import { withWorld } from '../lib/harness.mjs';
import { PROFILE_SCREEN, profileRecord, signedInHost } from '../lib/profiles.mjs';

const FORM = '[data-qzchat-target="auth-widget"] form';

for (const theme of THEMES) {
  test(`profile screen, ${theme}: no serious findings; the problem, the button and the focus keep their contrast`, async () => {
    const down = await closedPort();
    await withWorld(
      {
        host: (origin) => ({
          profiles: [
            profileRecord(origin, 'p-a11y0001', { title: 'Тестовый сервер' }),
            profileRecord(down, 'p-a11y0002', { title: 'Филиал' }),
          ],
          activeProfileId: 'p-a11y0001',
        }),
      },
      async ({ page, site }) => {
        await page.goto(site.url);
        await page.waitForSelector(`${PROFILE_SCREEN}, [data-qzchat-target="desktop-app"]`);
        await page.evaluate(() =>
          localStorage.setItem(
            'dezavu.profile.profile.p-a11y0002.serverProblem.v1',
            JSON.stringify({ kind: 'unreachable', address: 'http://127.0.0.2:9' }),
          ),
        );
        await openThemed(page, site, theme, true);
        await page.waitForSelector(PROFILE_SCREEN);
        await page.locator('.qz-profile-card__more summary').first().click();
        assert.deepEqual(await seriousViolations(page), []);

        const problem = page.locator('.qz-profile-card__problem-text');
        assertContrast(await contrastOf(problem), { text: 4.5 }, 'problem text');
        const input = page.getByRole('textbox', { name: 'Адрес сервера' });
        await input.fill('chat.example.org');
        const connect = page.getByRole('button', { name: 'Подключить' });
        assertContrast(await contrastOf(connect), { text: 4.5, background: 3 }, '"Подключить"');
        assert.ok(await tabTo(page, connect));
        assertContrast(await contrastOf(connect), { outline: 3 }, '"Подключить" focused');
        await page.keyboard.press('Shift+Tab');
        assertContrast(await contrastOf(input), { outline: 3 }, 'address field focused');

        // The warning before a pairing code goes out over plain http.
        await input.fill('dezavu://connect?host=http%3A%2F%2Fchat.fake.test%3A1&code=ABCD2345');
        await connect.click();
        await page.getByRole('alertdialog').waitFor();
        // The warning waits for an answer: the screen behind it is not dimmed as working, and stays readable.
        assert.equal(await page.locator('.qz-profiles__grid').getAttribute('aria-busy'), 'false');
        assert.deepEqual(await seriousViolations(page), []);
      },
    );
  });

  test(`sign-in, ${theme}: no serious findings; the error box, "Войти" and the focus keep their contrast`, async () => {
    await withWorld(
      { host: (origin) => signedInHost(origin, 'p-a11y0003', { sessionToken: 'UNKNOWN' }) },
      async ({ page, site }) => {
        await openThemed(page, site, theme);
        await page.waitForSelector(FORM);
        assert.deepEqual(await seriousViolations(page), []);

        await page.getByLabel('Логин, email или телефон').fill('operator@example.org');
        await page.getByPlaceholder('••••••••').fill('wrong');
        const signIn = page.getByRole('button', { name: 'Войти', exact: true });
        await signIn.click();
        const banner = page.getByRole('alert').filter({ hasText: 'Неверный логин или пароль' });
        await banner.waitFor();
        assert.deepEqual(await seriousViolations(page), []);
        assertContrast(await contrastOf(banner), { text: 4.5 }, 'error box');
        assertContrast(await contrastOf(signIn), { text: 4.5, background: 3 }, '"Войти"');
        assert.equal(await signIn.evaluate((element) => Number(getComputedStyle(element).fontWeight)), 600);

        const login = page.getByLabel('Логин, email или телефон');
        assert.equal(await login.evaluate((element) => element === document.activeElement), true);
        assert.ok(await tabTo(page, signIn));
        assertContrast(await contrastOf(signIn), { outline: 3 }, '"Войти" focused');
        assert.ok(await tabTo(page, login));
        assertContrast(await contrastOf(login), { outline: 3 }, 'login field focused');
      },
    );
  });
}

test('Tab starts in the screen, not on the window buttons', async () => {
  await withWorld({}, async ({ page, site }) => {
    await page.goto(site.url);
    await page.waitForSelector(PROFILE_SCREEN);
    await page.keyboard.press('Tab');
    assert.equal(
      await page.evaluate(() => Boolean(document.activeElement?.closest('[data-qzchat-titlebar="true"]'))),
      false,
    );
    assert.equal(
      await page.evaluate(() => document.activeElement?.getAttribute('aria-label')),
      'Обновить список профилей',
    );
  });
});
