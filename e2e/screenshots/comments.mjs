// Writes screenshots of a group chat's comments: the bubbles' comments buttons, and the drawer with a thread, a
// reply line and a comment being answered, light and dark, into e2e/artifacts/. Needs the built page in
// dist-desktop/. Pictures to look at, not a test.
import { commentRecord } from '../fake-backend/comments.mjs';
import { chatRecord, message } from '../fake-backend/messages.mjs';
import { lifelikeChats } from '../lib/chat-fixtures.mjs';
import { artifactPath, withWorld } from '../lib/harness.mjs';
import { signedInHost } from '../lib/profiles.mjs';

const GROUP = 'SESSION-SHOT-COMMENTS';
const BORIS = { person_id: 22, name: 'Борис Ковалёв', avatar: '' };
const VERA = { person_id: 23, name: 'Вера Смирнова', avatar: '' };
const IGOR = { person_id: 24, name: 'Игорь', avatar: '' };
const at = (minutes) => new Date(Date.parse('2026-03-10T07:00:00Z') + minutes * 60_000).toISOString().slice(0, 19);

function seedState() {
  const group = chatRecord(GROUP, 481, { type: 'group', chat_name: 'Отдел логистики', comments_enabled: 1 });
  group.users.push(
    { person_id: 23, user_name: VERA.name, role: 'user', active: 1 },
    { person_id: 24, user_name: IGOR.name, role: 'user', active: 1 },
  );
  const root = message(3, 'Поставка от «Северного склада» переносится на четверг. Кто предупредит клиентов?', {
    from: BORIS,
    at: Date.parse('2026-03-10T07:12:00Z'),
    thread: { root_id: 3, comments_count: 4 },
  });
  return {
    chats: [group, ...lifelikeChats()],
    messages: {
      [GROUP]: [
        message(1, 'Доброе утро! Сегодня приёмка до 16:00.', { from: IGOR, at: Date.parse('2026-03-10T07:02:00Z') }),
        message(2, 'Принято, спасибо', { own: true, at: Date.parse('2026-03-10T07:05:00Z') }),
        root,
        message(4, 'Машина на Казань уже загружена', {
          own: true,
          at: Date.parse('2026-03-10T07:20:00Z'),
          thread: { root_id: 4, comments_count: 1 },
        }),
      ],
    },
    comments: {
      [GROUP]: [
        commentRecord(201, 3, 'Я возьму крупных клиентов, списки уже у меня.', { from: VERA, at: at(15) }),
        commentRecord(202, 3, 'Остальным отправлю рассылку после обеда.', { from: IGOR, at: at(18) }),
        commentRecord(203, 3, 'А по «Ромашке» что? Они ждали в среду.', {
          from: BORIS,
          at: at(21),
          replyTo: { id: 201, from: VERA, text: 'Я возьму крупных клиентов, списки уже у меня.' },
        }),
        commentRecord(204, 3, 'Им позвоню сама, там нужна скидка на доставку.', {
          from: VERA,
          at: at(24),
          replyTo: { id: 203, from: BORIS, text: 'А по «Ромашке» что? Они ждали в среду.' },
        }),
        commentRecord(205, 4, 'Отлично!', { from: IGOR, at: at(22) }),
      ],
    },
  };
}

for (const theme of ['light', 'dark']) {
  await withWorld(
    {
      host: (origin) => signedInHost(origin, 'p-shotcomm1', { title: 'Тестовый сервер' }),
      browser: { viewport: { width: 1280, height: 800 } },
    },
    async ({ page, site, control }) => {
      await control.setState(seedState());
      await page.goto(site.url);
      await page.evaluate((name) => localStorage.setItem('theme', name), theme);
      await page.reload();
      await page.getByRole('button', { name: 'Группы (Ctrl/Cmd + Alt + 2)' }).click();
      await page.locator(`[data-qzchat-row-key="${GROUP}"]`).click();
      const button = page.locator('[data-message-id="3"] [data-qzchat-target="message-comments"]');
      await button.waitFor();
      await page.waitForTimeout(300);
      await page.screenshot({ path: artifactPath(`comments-bubbles-${theme}.png`) });

      await button.click();
      const drawer = page.locator('[data-qzchat-target="comments-drawer"]');
      await drawer.locator('[data-comment-id="204"]').waitFor();
      await drawer.locator('[data-comment-id="202"]').getByRole('button', { name: 'Ответить' }).click();
      await drawer.getByRole('textbox').fill('Рассылку согласую с Борисом');
      await page.waitForTimeout(400);
      await page.screenshot({ path: artifactPath(`comments-drawer-${theme}.png`) });
    },
  );
}
