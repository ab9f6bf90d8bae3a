// Writes screenshots of every rich block type (progress, steps, log tail, table, metrics, cards, artifact, result
// bundle, text kinds, charts, diffs, request and task cards, actions) in light and dark, into e2e/artifacts/, on
// the timeline's test page. Pictures to look at, not a test.
import { chatRecord } from '../fake-backend/messages.mjs';
import { richConversation } from '../fake-backend/rich.mjs';
import { artifactPath } from '../lib/harness.mjs';
import { buildTimelinePage, withTimelinePage } from '../lib/timeline-page.mjs';

const CHAT = 'SESSION-RICH-1';
const messages = richConversation();
const page = await buildTimelinePage();
try {
  for (const theme of ['light', 'dark']) {
    await withTimelinePage(
      page,
      {
        state: { chats: [chatRecord(CHAT, 501)], messages: { [CHAT]: messages }, messagePageSize: 100 },
        browser: { colorScheme: theme, viewport: { width: 1000, height: 2200 } },
      },
      async ({ open }) => {
        const tab = await open({ chat: CHAT, theme, role: 'operator' });
        await tab.locator('[data-qz-chat-rich]').first().waitFor();
        await tab.waitForTimeout(400);
        for (const item of messages) {
          if (!item.rich) continue;
          const row = tab.locator(`[data-chat-message-id="${item.id}"]`);
          await row.scrollIntoViewIfNeeded();
          await tab.waitForTimeout(150);
          await row.screenshot({ path: artifactPath(`rich-${item.id}-${theme}.png`), animations: 'disabled' });
        }
      },
    );
  }
} finally {
  page.remove();
}
