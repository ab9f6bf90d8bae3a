// Writes screenshots of the chat window's status strips (channel health, handling, call recording) and of the audio
// players in call cards, light and dark, into e2e/artifacts/. Needs the built page in dist-desktop/. Pictures to look
// at, not a test.
import { chatRecord, conversation, message } from '../fake-backend/messages.mjs';
import { backendDate, lifelikeChats } from '../lib/chat-fixtures.mjs';
import { artifactPath, withWorld } from '../lib/harness.mjs';
import { signedInHost } from '../lib/profiles.mjs';

const CHAT = 'SESSION-SHOT-STRIPS';
const DOWN = 'SESSION-SHOT-DOWN';

const call = (id, callId, direction) =>
  message(id, '', { meta: { call_card: 1, call: { id: callId, phone: '+7 495 765-43-21', direction } } });

function state() {
  const day = Date.parse('2026-03-10T07:00:00Z');
  return {
    chats: [
      chatRecord(CHAT, 481, {
        channel_health: {
          state: 'degraded',
          channel_title: 'WhatsApp',
          human_text: 'доставка с задержкой',
          since: backendDate(47 * 60_000),
          error_text: 'Provider latency above 30 s',
        },
      }),
      chatRecord(DOWN, 482, {
        users: [
          { person_id: 7, user_name: 'Оператор Пар', role: 'operator', active: 1 },
          { person_id: 45, user_name: 'Игорь Петров', role: 'customer', active: 1 },
        ],
        channel_health: { state: 'down', channel_title: 'Telegram', since: backendDate(3 * 86_400_000) },
      }),
      ...lifelikeChats(),
    ],
    messages: {
      [CHAT]: [
        ...conversation(day).slice(0, 5),
        call(40, 7100, 'in'),
        message(41, 'Спасибо за звонок! Отправляю счёт.', { own: true, at: day + 30 * 60_000 }),
        call(42, 7101, 'out'),
      ],
      [DOWN]: [message(1, 'Вы здесь?')],
    },
    handling: {
      [CHAT]: {
        status: 'unassigned',
        title: 'Диалог ждёт оператора',
        note: 'Клиент ждёт ответа 6 мин',
        primary: { label: 'Взять в работу', endpoint: 'workflowTake', outcomeCode: 'take', tone: 'primary' },
        menu: {
          label: 'Завершить диалог',
          endpoint: 'workflowResolve',
          options: [
            { code: 'solved', label: 'Вопрос решён' },
            { code: 'spam', label: 'Спам' },
          ],
        },
        panel: { label: 'Открыть карточку диалога', module: 'QzConversationWorkflow' },
      },
      [DOWN]: { status: 'mine', title: 'Вы ведёте диалог', note: 'с 09:12' },
    },
    callCards: {
      7100: {
        call: { id: 7100, phone: '+7 495 765-43-21', direction: 'in', disposition: 'answered', durationSec: 8 },
        recording: { durationSec: 8, mimeType: 'audio/wav' },
        refinement: { state: 'refined' },
      },
      7101: {
        call: { id: 7101, phone: '+7 495 765-43-21', direction: 'out', disposition: 'answered', durationSec: 6 },
        recording: { durationSec: 6, mimeType: 'audio/wav' },
      },
    },
    recordings: [
      { id: 7100, call_id: 7100, seconds: 8 },
      { id: 7101, call_id: 7101, seconds: 6 },
      { id: 930, session_key: CHAT, durationSec: 8, seconds: 8 },
    ],
  };
}

for (const theme of ['light', 'dark']) {
  await withWorld(
    {
      host: (origin) => signedInHost(origin, 'p-shotstrip', { title: 'Тестовый сервер' }),
      browser: { viewport: { width: 1280, height: 800 }, colorScheme: theme },
    },
    async ({ page, site, control }) => {
      await control.setState(state());
      await page.goto(site.url);
      await page.evaluate((name) => localStorage.setItem('theme', name), theme);
      await page.reload();
      await page.locator(`[data-qzchat-row-key="${CHAT}"]`).click();
      await page.locator('[data-qzchat-handling]').waitFor();
      const card = page.locator('[data-qz-call-card="7100"] [data-qz-audio-player]');
      await card.waitFor();
      // Play a moment, then pause: the played part of the waveform shows.
      await card.getByRole('button', { name: 'Воспроизвести' }).click();
      await page.waitForFunction(
        () => document.querySelector('[data-qz-call-card="7100"] [data-playing="true"]') !== null,
      );
      await page.waitForTimeout(2600);
      await card.getByRole('button', { name: 'Пауза' }).click();
      const strip = page.locator('[data-qzchat-call-recording] [data-qz-audio-player]');
      await strip.getByRole('button', { name: 'Воспроизвести' }).click();
      await page.waitForTimeout(1200);
      await strip.getByRole('button', { name: 'Пауза' }).click();
      await page.mouse.move(5, 5);
      await page.waitForTimeout(300);
      await page.screenshot({ path: artifactPath(`status-strips-${theme}.png`) });

      await page.getByRole('button', { name: 'Другие действия с диалогом' }).click();
      await page.getByRole('menu').waitFor();
      await page.waitForTimeout(200);
      await page.screenshot({ path: artifactPath(`status-strips-menu-${theme}.png`) });
      await page.keyboard.press('Escape');

      await card.getByRole('button', { name: 'Скорость воспроизведения' }).click();
      await page.getByRole('menu').waitFor();
      await page.waitForTimeout(200);
      await page.screenshot({ path: artifactPath(`status-strips-speed-${theme}.png`) });
      await page.keyboard.press('Escape');

      await page.locator(`[data-qzchat-row-key="${DOWN}"]`).click();
      await page.locator('[data-qzchat-channel-health="down"]').waitFor();
      await page.locator('[data-qzchat-handling="mine"]').waitFor();
      await page.waitForTimeout(300);
      await page.screenshot({
        path: artifactPath(`status-strips-down-${theme}.png`),
        clip: { x: 0, y: 0, width: 1280, height: 260 },
      });
    },
  );
}
