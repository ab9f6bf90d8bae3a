// Accessibility of the failed check in both themes: axe-core finds nothing serious or critical on the card that
// says the server does not answer, and its offers keep WCAG AA contrast and a visible focus.
import assert from 'node:assert/strict';
import { test } from 'node:test';
import { contrastOf, seriousViolations, tabTo } from '../lib/a11y.mjs';
import { assertContrast, closedPort, openThemed, THEMES } from '../lib/a11y-worlds.mjs';
import { withWorld } from '../lib/harness.mjs';
import { profileRecord } from '../lib/profiles.mjs';

for (const theme of THEMES) {
  test(`failed check, ${theme}: no serious findings on the card and its offers`, async () => {
    const down = await closedPort();
    await withWorld(
      { host: { profiles: [profileRecord(down, 'p-a11y0004')], activeProfileId: 'p-a11y0004' } },
      async ({ page, site }) => {
        await openThemed(page, site, theme);
        const card = page.locator('[data-server-problem="unreachable"]');
        await card.waitFor();
        assert.deepEqual(await seriousViolations(page), []);
        const retry = card.getByRole('button', { name: 'Повторить проверку' });
        assert.ok(await tabTo(page, retry));
        assertContrast(await contrastOf(retry), { text: 4.5, outline: 3 }, '"Повторить проверку" focused');
        const remove = card.getByRole('button', { name: 'Удалить профиль' });
        assertContrast(await contrastOf(remove), { text: 4.5 }, '"Удалить профиль"');
      },
    );
  });
}
