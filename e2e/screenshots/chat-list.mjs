// Writes screenshots of the chat list (also shown from its snapshot at the next start, updating) and an open chat,
// light and dark, into e2e/artifacts/: the built page in Debian's Chromium with the fake shell and backend, signed in
// as the operator. Pictures to look at, not a test.
import { backendDate, lifelikeChats } from '../lib/chat-fixtures.mjs';
import { artifactPath, withWorld } from '../lib/harness.mjs';
import { signedInHost } from '../lib/profiles.mjs';

const PROFILE_ID = 'p-shot0002';
const LIST = '[data-qzchat-list-root="true"]';

const world = (origin) => signedInHost(origin, PROFILE_ID, { title: 'Тестовый сервер' });

const settled = (page) =>
  page.evaluate(() =>
    document.fonts.ready.then(
      () => new Promise((resolve) => requestAnimationFrame(() => requestAnimationFrame(resolve))),
    ),
  );

// A short conversation for the open chat.
const LINES = [
  [false, 'Здравствуйте! Оформила заказ №4821 в понедельник.'],
  [true, 'Добрый день, Анна! Сейчас посмотрю.'],
  [true, 'Заказ собран и передан в доставку, трек-номер пришлём сегодня.'],
  [false, 'Спасибо! А курьер позвонит заранее?'],
  [true, 'Да, за час до приезда.'],
  [false, 'Здравствуйте! Подскажите, когда придёт мой заказ №4821?'],
];
const conversation = LINES.map(([own, text], index) => ({
  id: 49 + index,
  chat_message_id: 49 + index,
  text,
  date: backendDate((LINES.length - index) * 4 * 60_000),
  from: own
    ? { person_id: 7, name: 'Оператор Пар', avatar: '' }
    : { person_id: 31, name: 'Анна Клиентова', avatar: '' },
  is_own: own ? 1 : 0,
  timeline: { version: 1, sort_key: `t${String(49 + index).padStart(8, '0')}`, cursor: `c${49 + index}` },
}));

// Resolves true once the list has stored its snapshot (the operator's dialogs) under the profile's namespace; it
// neither creates the database nor keeps it open.
const storedList = async () => {
  const name = `dezavu.cache.${window.QZ_CHAT_RUNTIME.storageNamespace}`;
  if (!(await indexedDB.databases()).some((database) => database.name === name)) return false;
  return new Promise((resolve) => {
    const open = indexedDB.open(name);
    open.onerror = () => resolve(false);
    open.onsuccess = () => {
      const db = open.result;
      const done = (value) => {
        db.close();
        resolve(value);
      };
      if (!db.objectStoreNames.contains('kv')) return done(false);
      const get = db.transaction('kv').objectStore('kv').get('chatList.chats');
      get.onsuccess = () => done(Boolean(get.result));
      get.onerror = () => done(false);
    };
  });
};

const written = [];
const shoot = async (page, name) => {
  await settled(page);
  const file = artifactPath(name);
  await page.screenshot({ path: file });
  written.push(file);
};

for (const mode of ['light', 'dark']) {
  await withWorld(
    { host: world, browser: { colorScheme: mode, viewport: { width: 1280, height: 800 } } },
    async ({ page, site, control }) => {
      await control.setState({ chats: lifelikeChats(), messages: { 'SESSION-LIFE-01': conversation } });
      await page.goto(site.url);
      await page.evaluate((theme) => localStorage.setItem('theme', theme), mode);
      await page.reload();
      await page.waitForSelector(`${LIST} [data-qzchat-row-key="SESSION-LIFE-01"]`);
      await page.mouse.move(900, 400);
      await shoot(page, `chat-list-${mode}.png`);

      // The next start shows the stored list, updating, while the sign-in check waits.
      for (let tries = 0; !(await page.evaluate(storedList)); tries += 1) {
        if (tries > 100) throw new Error('the list stored no snapshot');
        await page.waitForTimeout(200);
      }
      await control.hold('/api/User/me');
      await page.reload({ waitUntil: 'commit' });
      await page.getByRole('status').filter({ hasText: 'Обновляем список…' }).waitFor();
      await page.mouse.move(900, 400);
      await shoot(page, `chat-list-updating-${mode}.png`);
      await control.release('/api/User/me');
      await page.waitForSelector(`${LIST} [data-qzchat-row-key="SESSION-LIFE-01"]`);
      await page.getByRole('status').filter({ hasText: 'Обновляем список…' }).waitFor({ state: 'detached' });

      await page.locator('[data-qzchat-row-key="SESSION-LIFE-01"]').click();
      await page.waitForSelector('[data-qzchat-target="chat-window"][data-chat-status="success"]');
      await page.locator('[data-qzchat-row-key="SESSION-LIFE-04"]').hover();
      await shoot(page, `chat-open-${mode}.png`);

      await page.evaluate(() => window.dispatchEvent(new CustomEvent('dezavu:desktop:toggle-chat-sidebar')));
      await page.waitForSelector('[data-qzchat-target="chat-sidebar"]');
      await shoot(page, `chat-open-sidebar-${mode}.png`);
    },
  );
}

console.log(written.join('\n'));
