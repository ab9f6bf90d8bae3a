// Worlds and checks the accessibility tests share: a page opened in a theme, a port nothing listens on, and the
// contrast assertions.
import assert from 'node:assert/strict';
import { createServer } from 'node:http';
import { PROFILE_MANAGER_FLAG } from './profiles.mjs';

export const THEMES = ['light', 'dark'];

export async function openThemed(page, site, theme, flag = false) {
  await page.goto(site.url);
  await page.evaluate(
    ([name, requestScreen, key]) => {
      localStorage.setItem('theme', name);
      if (requestScreen) localStorage.setItem(key, '1');
    },
    [theme, flag, PROFILE_MANAGER_FLAG],
  );
  await page.reload();
}

export async function closedPort() {
  const server = createServer();
  await new Promise((resolve) => server.listen(0, '127.0.0.2', resolve));
  const { port } = server.address();
  await new Promise((resolve) => server.close(resolve));
  return `http://127.0.0.2:${port}`;
}

export function assertContrast(measured, { text, background, outline }, what) {
  if (text) assert.ok(measured.text >= text, `${what}: text ${measured.text} < ${text}`);
  if (background) assert.ok(measured.background >= background, `${what}: edge ${measured.background} < ${background}`);
  if (outline) {
    assert.ok(measured.outlineWidth >= 2, `${what}: outline ${measured.outlineWidth}px`);
    assert.ok(measured.outline >= outline, `${what}: outline ${measured.outline} < ${outline}`);
  }
}
