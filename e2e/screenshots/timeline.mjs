// Writes screenshots of a conversation in the message timeline (text, links, a bot command, service rows, date
// separators, sender groups), light and dark, into e2e/artifacts/: the timeline's test page in a private and a
// group chat, then the whole page signed in with the chat open (needs the built page in dist-desktop/). Pictures
// to look at, not a test.
import { lifelikeChats } from '../lib/chat-fixtures.mjs';
import { artifactPath, eventually, withWorld } from '../lib/harness.mjs';
import { buildTimelinePage, withTimelinePage } from '../lib/timeline-page.mjs';
import { chatRecord, conversation, conversationEvents } from '../fake-backend/messages.mjs';
import { signedInHost } from '../lib/profiles.mjs';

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

// The same conversation in the whole page: signed in, the chat list beside the open chat.
const PROFILE_ID = 'p-shot0003';
const world = (origin) => signedInHost(origin, PROFILE_ID, { title: 'Тестовый сервер' });
for (const mode of ['light', 'dark']) {
  await withWorld(
    { host: world, browser: { colorScheme: mode, viewport: { width: 1280, height: 800 } } },
    async ({ page, site, control }) => {
      const chats = lifelikeChats();
      const open = chats[0].session_id;
      await control.setState({
        chats,
        messages: { [open]: conversation() },
        timelineEvents: { [open]: conversationEvents() },
      });
      await page.goto(site.url);
      await page.evaluate((theme) => localStorage.setItem('theme', theme), mode);
      await page.reload();
      await page.locator(`[data-qzchat-row-key="${open}"]`).click();
      await page.waitForSelector('[data-qzchat-target="chat-window"] [data-chat-message-id="11"]');
      await page.mouse.move(640, 10);
      await page.waitForTimeout(600);
      await page.screenshot({ path: artifactPath(`timeline-app-${mode}.png`) });
    },
  );
}
