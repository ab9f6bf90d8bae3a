// Writes screenshots of the bubble's cards (contact, location, delivery status, call cards with their marks, the
// page-snapshot request) and of the delivery popover, light and dark, into e2e/artifacts/, on the timeline's test
// page. Pictures to look at, not a test.
import { cardCalls, cardConversation, chatRecord } from '../fake-backend/messages.mjs';
import { artifactPath, eventually } from '../lib/harness.mjs';
import { buildTimelinePage, withTimelinePage } from '../lib/timeline-page.mjs';

const CHAT = 'SESSION-CARDS-1';
const page = await buildTimelinePage();
try {
  for (const theme of ['light', 'dark']) {
    await withTimelinePage(
      page,
      {
        state: {
          chats: [chatRecord(CHAT, 401)],
          messages: { [CHAT]: cardConversation() },
          messagePageSize: 100,
          callCards: cardCalls(),
          screenshotRequests: { [CHAT]: { pending: true, requested_by: 7, requested_at: '2026-03-10 09:40:00' } },
        },
        browser: { colorScheme: theme, viewport: { width: 1100, height: 1500 } },
      },
      async ({ open }) => {
        const tab = await open({ chat: CHAT, theme, role: 'operator' });
        await eventually(async () => {
          const ready = await tab.locator('[data-call-card-status="ready"]').count();
          if (ready < 2) throw new Error(`${ready} call cards ready`);
        });
        await tab.waitForTimeout(400);
        await tab.screenshot({ path: artifactPath(`bubble-cards-${theme}.png`) });
        await tab.locator('[data-chat-message-id="4"] button[aria-label="Статус доставки"]').hover();
        await tab.locator('.qz-msg-delivery').waitFor();
        await tab.waitForTimeout(300);
        const box = await tab.locator('[data-chat-message-id="4"]').boundingBox();
        await tab.screenshot({
          path: artifactPath(`bubble-cards-delivery-${theme}.png`),
          clip: { x: 300, y: Math.max(0, box.y - 330), width: 800, height: 460 },
        });
        await tab.mouse.move(5, 5);
        await tab.locator('[data-chat-message-id="8"] .qz-call-mark').click();
        await tab.locator('.qz-call-mark__popover').waitFor();
        await tab.waitForTimeout(300);
        const mark = await tab.locator('[data-chat-message-id="8"]').boundingBox();
        await tab.screenshot({
          path: artifactPath(`bubble-cards-transcript-${theme}.png`),
          clip: { x: 0, y: Math.max(0, mark.y - 260), width: 800, height: 360 },
        });
      },
    );
  }
} finally {
  page.remove();
}
