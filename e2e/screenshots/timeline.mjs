// Writes screenshots of a conversation in the message timeline (text, links, a bot command, service rows, date
// separators, sender groups), light and dark, into e2e/artifacts/. Pictures to look at, not a test.
import { artifactPath, eventually } from '../lib/harness.mjs';
import { buildTimelinePage, withTimelinePage } from '../lib/timeline-page.mjs';
import { chatRecord, conversation, conversationEvents } from '../fake-backend/messages.mjs';

const CHAT = 'SESSION-SHOT-1';
const page = await buildTimelinePage();
try {
  for (const theme of ['light', 'dark']) {
    for (const group of [false, true]) {
      await withTimelinePage(
        page,
        {
          state: {
            chats: [chatRecord(CHAT, 301)],
            messages: { [CHAT]: conversation() },
            timelineEvents: { [CHAT]: conversationEvents() },
          },
          browser: { colorScheme: theme, viewport: { width: 1100, height: 860 } },
        },
        async ({ open }) => {
          const params = { chat: CHAT, theme, role: 'operator' };
          if (group) params.group = '1';
          const tab = await open(params);
          await eventually(async () => {
            const count = await tab.locator('[data-chat-message-id]').count();
            if (count < 10) throw new Error(`only ${count} messages`);
          });
          await tab.waitForTimeout(400);
          await tab.screenshot({ path: artifactPath(`timeline-${group ? 'group' : 'private'}-${theme}.png`) });
        },
      );
    }
  }
} finally {
  page.remove();
}
