/* global window */
// The settings screens' harness on the signed-in page: bundled once per file, opened over the shell; screenshots of
// a screen in both themes checked by axe; the settings service's calls in the fake backend's log.
import assert from 'node:assert/strict';
import { dirname, join } from 'node:path';
import { fileURLToPath } from 'node:url';
import { seriousViolations } from './a11y.mjs';
import { bundlePageParts } from './build-page.mjs';
import { SHELL } from './composer-page.mjs';
import { artifactPath } from './harness.mjs';

const ROOT = join(dirname(fileURLToPath(import.meta.url)), '..', '..');
let harness = { js: '', css: '' };

/** Bundles the harness page (call from the file's `before`). */
export async function loadSettingsHarness() {
  harness = await bundlePageParts(join(ROOT, 'e2e', 'pages', 'settings-harness.mjs'));
}

export async function openHarness(page, site) {
  await page.goto(site.url);
  await page.waitForSelector(SHELL);
  await page.addStyleTag({ content: harness.css });
  await page.evaluate(harness.js);
  await page.waitForFunction(() => window.__settingsHarness.ready());
}

/** Screenshots in light and dark, each checked by axe (the screens' column, or the open window), back to light. */
export async function shoot(page, name) {
  const within = (await page.locator('.qz-ui-shell').count()) ? '.qz-ui-shell' : '#settings-harness';
  for (const mode of ['light', 'dark']) {
    await page.evaluate((theme) => window.__settingsHarness.theme(theme), mode);
    await page.waitForTimeout(250);
    await page.screenshot({ path: artifactPath(`settings-${name}-${mode}.png`) });
    assert.deepEqual(await seriousViolations(page, within), [], `${name}, ${mode}`);
  }
  await page.evaluate(() => window.__settingsHarness.theme('light'));
}

export const settingsCall = async (control, method) =>
  (await control.calls()).filter((call) => call.path === `/api/ChatSettings/${method}`);
