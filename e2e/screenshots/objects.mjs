// Writes screenshots of objects in light and dark into e2e/artifacts/, on the timeline's test page with the object
// service: inline object references (a card and a missing object), an object message's live card, a larger inline
// card, a template that may not load, and the text field assistant (the directory's types, the chips of a text
// area). Pictures to look at, not a test.
import { chatRecord } from '../fake-backend/messages.mjs';
import { objectConversation, objectRecords, TASK_REF, CLIENT_REF } from '../fake-backend/objects.mjs';
import { artifactPath } from '../lib/harness.mjs';
import { buildTimelinePage, withTimelinePage } from '../lib/timeline-page.mjs';

const CHAT = 'SESSION-OBJECTS-1';
const messages = objectConversation();
const page = await buildTimelinePage();

async function typeInto(tab, field, text) {
  await field.click();
  await field.fill('');
  await field.pressSequentially(text, { delay: 10 });
}

try {
  for (const theme of ['light', 'dark']) {
    const state = {
      chats: [chatRecord(CHAT, 601)],
      messages: { [CHAT]: messages },
      objects: objectRecords(),
      messagePageSize: 100,
    };
    await withTimelinePage(
      page,
      { state, browser: { colorScheme: theme, viewport: { width: 900, height: 900 } } },
      async ({ open }) => {
        const tab = await open({ chat: CHAT, theme, role: 'operator', objects: '1' });
        await tab.locator('.qz-object-card').first().waitFor();
        await tab.waitForTimeout(400);
        for (const item of messages) {
          const row = tab.locator(`[data-chat-message-id="${item.id}"]`);
          await row.scrollIntoViewIfNeeded();
          await row.screenshot({ path: artifactPath(`objects-${item.id}-${theme}.png`), animations: 'disabled' });
        }
        // The assistant on a text area laid over the page.
        await tab.evaluate(() => {
          const box = document.createElement('div');
          box.style.cssText =
            'position:fixed;left:24px;top:24px;width:420px;padding:12px;background:var(--qz-object-surface);';
          const field = document.createElement('textarea');
          field.id = 'assist';
          field.rows = 3;
          field.style.cssText = 'width:100%;box-sizing:border-box;font:14px sans-serif;';
          box.append(field);
          document.body.append(box);
          window.DeZavuObjectService.scanDom(box);
        });
        const field = tab.locator('#assist');
        await typeInto(tab, field, 'Задача @OBJECT:');
        await tab.locator('.qz-object-assist__item').first().waitFor();
        await tab.screenshot({
          path: artifactPath(`objects-assist-types-${theme}.png`),
          clip: { x: 0, y: 0, width: 520, height: 360 },
        });
        await typeInto(tab, field, `См. ${TASK_REF} и ${CLIENT_REF} `);
        await tab.locator('.qz-object-assist__chip .qz-object-card').nth(1).waitFor();
        await tab.waitForTimeout(200);
        await tab.screenshot({
          path: artifactPath(`objects-assist-chips-${theme}.png`),
          clip: { x: 0, y: 0, width: 520, height: 420 },
        });
      },
    );
  }
} finally {
  page.remove();
}
