// Writes screenshots of the chat list beside an open chat, light and dark, at 1440×900 and 960×700, into
// e2e/artifacts/, and of the list before and after an opened chat's unread badge falls (its messages marked read
// once in view with the window focused). Needs the built page in dist-desktop/. Pictures to look at, not a test.
import { chatRecord, conversation, conversationEvents } from '../fake-backend/messages.mjs';
import { unreadRecordOf } from '../fake-backend/reads.mjs';
import { lifelikeChats } from '../lib/chat-fixtures.mjs';
import { artifactPath, withWorld } from '../lib/harness.mjs';
import { controlPageActivity } from '../lib/page-activity.mjs';
import { signedInHost } from '../lib/profiles.mjs';

const CHAT = 'SESSION-SHOT-READ';
const ROW = `[data-qzchat-row-key="${CHAT}"]`;
const SIZES = [
  [1440, 900],
  [960, 700],
];

for (const theme of ['light', 'dark']) {
  for (const [width, height] of SIZES) {
    await withWorld(
      {
        host: (origin) => signedInHost(origin, 'p-shotread1', { title: 'Тестовый сервер' }),
        browser: { viewport: { width, height } },
      },
      async ({ page, site, control, context }) => {
        const messages = conversation();
        const state = { messages: { [CHAT]: messages }, readState: { [CHAT]: { last_read_chat_message_id: 7 } } };
        const chat = chatRecord(CHAT, 461, {
          unread: unreadRecordOf({ ...state, chats: [] }, CHAT),
          last_message: messages.at(-1),
        });
        await control.setState({
          ...state,
          chats: [chat, ...lifelikeChats()],
          timelineEvents: { [CHAT]: conversationEvents() },
        });
        await controlPageActivity(context, { visible: true, focused: true });
        await page.goto(site.url);
        await page.evaluate((name) => localStorage.setItem('theme', name), theme);
        await page.reload();
        await page.locator(`${ROW} .qz-chat-row__unread`).waitFor();
        const name = `chat-reads-${theme}-${width}x${height}`;
        await page.screenshot({ path: artifactPath(`${name}-before.png`) });
        await page.locator(ROW).click();
        await page.waitForSelector('[data-qzchat-target="chat-window"] [data-chat-message-id="9"]', {
          state: 'attached',
        });
        await page.locator(`${ROW} .qz-chat-row__unread`).waitFor({ state: 'detached' });
        await page.mouse.move(width / 2, 10);
        await page.waitForTimeout(400);
        await page.screenshot({ path: artifactPath(`${name}-after.png`) });
      },
    );
  }
}
