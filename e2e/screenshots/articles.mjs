// Writes screenshots of article messages (formulas, a table, details, a task list, charts, a missing file) in light
// and dark, into e2e/artifacts/, on the timeline's test page. Pictures to look at, not a test; the editor's are
// taken by e2e/browser/articles.test.mjs.
import { articleConversation } from '../fake-backend/articles.mjs';
import { chatRecord } from '../fake-backend/messages.mjs';
import { artifactPath } from '../lib/harness.mjs';
import { buildTimelinePage, withTimelinePage } from '../lib/timeline-page.mjs';

const CHAT = 'SESSION-ARTICLES-1';
const messages = articleConversation();
const page = await buildTimelinePage();
try {
  for (const theme of ['light', 'dark']) {
    await withTimelinePage(
      page,
      {
        state: { chats: [chatRecord(CHAT, 501)], messages: { [CHAT]: messages }, messagePageSize: 100 },
        browser: { colorScheme: theme, viewport: { width: 1000, height: 1600 } },
      },
      async ({ open }) => {
        const tab = await open({ chat: CHAT, theme, role: 'operator' });
        await tab.locator('.qz-article-reader').first().waitFor();
        await tab.getByRole('button', { name: 'Читать статью' }).first().click();
        await tab.waitForTimeout(400);
        for (const item of messages) {
          if (!item.rich) continue;
          const row = tab.locator(`[data-chat-message-id="${item.id}"]`);
          await row.scrollIntoViewIfNeeded();
          await row.screenshot({ path: artifactPath(`article-${item.id}-${theme}.png`), animations: 'disabled' });
        }
      },
    );
  }
} finally {
  page.remove();
}
