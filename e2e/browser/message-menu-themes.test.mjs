// The message menu, the pinned-messages bar and the forward picker in both themes, in the built page signed in: no
// serious axe findings, and texts and focus keep their contrast.
import assert from 'node:assert/strict';
import { test } from 'node:test';
import { contrastOf } from '../lib/a11y.mjs';
import { withWorld } from '../lib/harness.mjs';
import {
  BAR,
  bubbleOf,
  closeMenu,
  findings,
  MENU_CHAT,
  menuChats,
  menuConversation,
  menuOf,
  menuWorld,
  openMenuChat,
  recordClipboard,
  TARGET_A,
} from '../lib/menu-fixtures.mjs';

const world = menuWorld('p-menu00002');

for (const theme of ['light', 'dark']) {
  test(`menu, pins bar and forward picker, ${theme}: no serious findings; texts and focus keep their contrast`, async () => {
    await withWorld(world, async (env) => {
      const { page, site, control } = env;
      await recordClipboard(env.context);
      const pins = [2, 4].map((id) => ({ pin_id: 700 + id, message_id: id, chat_message_id: id, preview: `№${id}` }));
      await control.setState({
        chats: menuChats(),
        messages: { [MENU_CHAT]: menuConversation() },
        pins: { [MENU_CHAT]: pins },
      });
      await page.goto(site.url);
      await page.evaluate((name) => localStorage.setItem('theme', name), theme);
      await page.reload();
      await openMenuChat(page);
      const bar = page.locator(BAR);
      await bar.waitFor();
      assert.deepEqual(await findings(page), [], 'the pins bar');
      for (const part of ['.qz-pins-lines__title', '.qz-pins-lines__preview', '.qz-pins-bar__count']) {
        assert.ok((await contrastOf(bar.locator(part))).text >= 4.5, part);
      }
      await bar.getByRole('button', { name: 'Показать все закреплённые сообщения' }).click();
      await page.locator('[data-qzchat-pins-list="true"]').waitFor();
      assert.deepEqual(await findings(page), [], 'the pins list');
      assert.ok((await contrastOf(page.locator('.qz-pins-list__all'))).text >= 4.5, 'unpin all');
      await page.keyboard.press('Escape');

      await bubbleOf(page, 5).click({ button: 'right' });
      await menuOf(page).waitFor();
      assert.deepEqual(await findings(page), [], 'the open menu');
      const remove = menuOf(page).getByRole('menuitem', { name: 'Удалить сообщение' });
      assert.ok((await contrastOf(remove)).text >= 4.5, 'the danger item');
      await page.keyboard.press('End');
      const focused = await contrastOf(remove);
      assert.ok(focused.text >= 4.5 && focused.outlineWidth >= 2 && focused.outline >= 3, JSON.stringify(focused));
      await closeMenu(page);

      await page.evaluate(() =>
        window.dispatchEvent(
          new CustomEvent('dezavu:forward:start', { detail: { source_message_ids: [4], preview: 'Заказ' } }),
        ),
      );
      await page.locator(`[data-qzchat-row-key="${TARGET_A}"]`).click();
      await page.getByText('Выбрано: 1').waitFor();
      assert.deepEqual(await findings(page), [], 'the forward picker');
      assert.ok((await contrastOf(page.locator('.qz-target-head__preview'))).text >= 4.5, 'the preview');
    });
  });
}
