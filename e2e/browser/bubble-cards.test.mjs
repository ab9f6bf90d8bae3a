// The bubble's cards in Chromium against the fake backend, on the timeline's test page: the delivery status of a
// message sent to three recipients with one failure and its popover (by hover and from the keyboard), the contact
// and location cards and their actions (nothing opens until a press), and a live call card that asks the backend
// every 15 s while it is near the viewport and stops once it is scrolled away (the page's clock is Playwright's,
// moved by the test).
import assert from 'node:assert/strict';
import { after, before, test } from 'node:test';
import { cardCalls, cardConversation, chatRecord, longChat, message } from '../fake-backend/messages.mjs';
import { CALL_CARD_PATH } from '../fake-backend/cards.mjs';
import { seriousViolations } from '../lib/a11y.mjs';
import { eventually } from '../lib/harness.mjs';
import {
  buildTimelinePage,
  openedWindows as opened,
  recordWindowOpens,
  withTimelinePage,
} from '../lib/timeline-page.mjs';

const CHAT = 'SESSION-CARDS-1';
const SCROLLER = '[data-qzchat-scroll-container="true"]';
const row = (id) => `[data-chat-message-id="${id}"]`;

let page;
before(async () => {
  page = await buildTimelinePage();
});
after(() => page?.remove());

const cardCallsCount = async (control) =>
  (await control.calls()).filter((call) => call.path === CALL_CARD_PATH && call.method === 'GET').length;

function state(messages) {
  return {
    chats: [chatRecord(CHAT, 401)],
    messages: { [CHAT]: messages },
    messagePageSize: 100,
    callCards: cardCalls(),
    screenshotRequests: { [CHAT]: { pending: true, requested_by: 7, requested_at: '2026-03-10 09:40:00' } },
  };
}

test('three recipients, one failed: "Ошибка", and the popover lists the three with their channel and error', async () => {
  await withTimelinePage(page, { state: state(cardConversation()) }, async ({ open, errors }) => {
    const tab = await open({ chat: CHAT, role: 'operator' });
    const button = tab.locator(`${row(4)} button[aria-label="Статус доставки"]`);
    await button.waitFor();
    assert.equal(await button.getAttribute('title'), 'Ошибка');
    assert.equal(
      await tab.locator(`${row(5)} button[aria-label="Статус доставки"]`).getAttribute('title'),
      'Доставлено',
    );

    await button.hover();
    const popover = tab.locator('.qz-msg-delivery');
    await popover.waitFor();
    assert.equal(await popover.locator('.qz-msg-delivery__header').innerText(), 'Ошибка');
    const cards = await popover
      .locator('.qz-msg-delivery__card')
      .evaluateAll((items) =>
        items.map((item) => [
          item.querySelector('.qz-msg-delivery__name').textContent,
          item.querySelector('.qz-msg-delivery__channel').textContent,
          item.querySelector('.qz-msg-delivery__pill').textContent,
          item.querySelector('.qz-msg-delivery__error')?.textContent ?? '',
        ]),
      );
    assert.deepEqual(cards, [
      ['Анна Клиентова', 'Канал: telegram', 'Прочитано', ''],
      ['Борис Петров', 'Канал: whatsapp', 'Ошибка', 'Пользователь заблокировал бота'],
      ['Вера Смирнова', 'Канал: max', 'Отправлено', ''],
    ]);
    assert.deepEqual(await seriousViolations(tab), []);
    // Away from the button and the popover, it closes.
    await tab.mouse.move(5, 5);
    await popover.waitFor({ state: 'detached' });

    // The channel badges of the other accounts, with their marks.
    const badges = tab.locator(`${row(4)} [data-qzchat-message-channels]`);
    assert.equal(await badges.getAttribute('aria-label'), 'Каналы сообщения');
    assert.equal(await badges.getAttribute('data-qzchat-message-channel-count'), '2');
    assert.deepEqual(errors, []);
  });
});

test("the delivery popover from the keyboard: Enter opens it as the button's dialog, Escape closes it, focus stays", async () => {
  await withTimelinePage(page, { state: state(cardConversation()) }, async ({ open, errors }) => {
    const tab = await open({ chat: CHAT, role: 'operator' });
    const button = tab.locator(`${row(4)} button[aria-label="Статус доставки"]`);
    await button.waitFor();
    assert.equal(await button.getAttribute('aria-haspopup'), 'dialog');
    assert.equal(await button.getAttribute('aria-expanded'), 'false');
    assert.equal(await tab.locator('.qz-msg-delivery').count(), 0);

    await button.focus();
    await tab.keyboard.press('Enter');
    const popover = tab.getByRole('dialog', { name: 'Статус доставки' });
    await popover.waitFor();
    assert.equal(await button.getAttribute('aria-expanded'), 'true');
    assert.equal(await button.getAttribute('aria-controls'), await popover.getAttribute('id'));
    assert.equal(await popover.locator('.qz-msg-delivery__header').innerText(), 'Ошибка');
    assert.equal(await button.evaluate((node) => node === document.activeElement), true);

    await tab.keyboard.press('Escape');
    await popover.waitFor({ state: 'detached' });
    assert.equal(await button.getAttribute('aria-expanded'), 'false');
    assert.equal(await button.evaluate((node) => node === document.activeElement), true);
    // A second press opens it again (the popover stays mounted once it has opened).
    await tab.keyboard.press(' ');
    await popover.waitFor();
    assert.deepEqual(errors, []);
  });
});

test('contact and location cards (dark): their actions open tel:, mailto: and the map only when pressed, and copy', async () => {
  const options = { state: state(cardConversation()), browser: { colorScheme: 'dark' } };
  await withTimelinePage(page, options, async ({ open, context, control, errors }) => {
    await context.addInitScript(recordWindowOpens);
    await context.grantPermissions(['clipboard-read', 'clipboard-write']);
    const tab = await open({ chat: CHAT, role: 'operator', theme: 'dark' });
    const contact = tab.locator(`${row(2)} [data-qz-entity="contact"]`);
    const location = tab.locator(`${row(3)} [data-qz-entity="location"]`);
    await location.waitFor();

    assert.equal(await contact.locator('.qz-msg-card__title').innerText(), 'Анна Клиентова');
    assert.equal(await contact.locator('.qz-msg-card__badge').innerText(), 'Подтверждён Telegram');
    assert.equal(await location.locator('.qz-msg-card__title').innerText(), 'Офис на Тверской');
    assert.match(await location.innerText(), /55\.751244, 37\.618423/);
    assert.match(await location.innerText(), /Точность: ≈15 м/);
    assert.deepEqual(await opened(tab), []);

    await location.getByRole('button', { name: 'Открыть карту' }).click();
    await eventually(async () => assert.equal((await opened(tab)).length, 1));
    const map = new URL((await opened(tab))[0]);
    assert.equal(map.protocol, 'https:');
    assert.equal(map.searchParams.get('q'), '55.751244,37.618423');

    await contact.getByRole('button', { name: 'Позвонить' }).click();
    await contact.getByRole('button', { name: 'Написать' }).click();
    await eventually(async () =>
      assert.deepEqual((await opened(tab)).slice(1), ['tel:+7999123-45-67', 'mailto:anna@example.org']),
    );

    await contact.getByRole('button', { name: 'Скопировать' }).click();
    await eventually(async () =>
      assert.equal(await tab.evaluate(() => navigator.clipboard.readText()), '+7 999 123-45-67'),
    );
    await location.getByRole('button', { name: 'Скопировать' }).click();
    await eventually(async () =>
      assert.equal(await tab.evaluate(() => navigator.clipboard.readText()), '55.751244, 37.618423'),
    );
    assert.deepEqual(await seriousViolations(tab), []);

    // The operator's pending page-snapshot request: "Отменить" resolves it as cancelled.
    const request = tab.locator(`${row(10)} [data-qz-entity="screenshot_request"]`);
    assert.equal(await request.locator('.qz-msg-card__title').innerText(), 'Ждём снимок страницы');
    await request.getByRole('button', { name: 'Отменить' }).click();
    await eventually(async () =>
      assert.equal(await request.locator('.qz-msg-card__title').innerText(), 'Оператор просил снимок страницы'),
    );
    const resolves = (await control.calls()).filter((call) => call.chatMethod === 'screenshotRequestResolve');
    assert.deepEqual(
      resolves.map(({ fields }) => [fields.session_id, fields.status]),
      [[CHAT, 'cancelled']],
    );
    assert.deepEqual(errors, []);
  });
});

test('a live call card asks every 15 s while near the viewport and stops once scrolled away', async () => {
  const now = Date.now();
  const live = message(61, 'Входящий звонок', {
    at: now - 60_000,
    meta: { call_card: 1, call: { id: 7001, phone: '+7 999 123-45-67', direction: 'in' } },
  });
  await withTimelinePage(page, { state: state([...longChat(60), live]) }, async ({ open, control, context }) => {
    await context.clock.install();
    const tab = await open({ chat: CHAT, role: 'operator' });
    const card = tab.locator('[data-qz-call-card="7001"]');
    await card.waitFor();
    await eventually(async () => assert.equal(await card.getAttribute('data-call-card-status'), 'ready'));
    assert.equal(await cardCallsCount(control), 1);
    assert.match(await card.innerText(), /Разговор идёт/);
    assert.match(await card.innerText(), /Записи пока нет/);

    await context.clock.runFor(15_000);
    await eventually(async () => assert.equal(await cardCallsCount(control), 2));
    await context.clock.runFor(15_000);
    await eventually(async () => assert.equal(await cardCallsCount(control), 3));

    // Scrolled to the top: the card is far out of view. A second observer on the card, made after the card's own,
    // hears the change after it, so once it reports the card gone the card's loader has heard it too.
    await tab.evaluate((selector) => {
      document.querySelector(selector).scrollTop = 0;
    }, SCROLLER);
    await tab.evaluate(
      (selector) =>
        new Promise((resolve) => {
          const observer = new IntersectionObserver(
            (entries) => {
              if (entries.some((entry) => !entry.isIntersecting)) {
                observer.disconnect();
                resolve();
              }
            },
            { rootMargin: '120px' },
          );
          observer.observe(document.querySelector(selector));
        }),
      '[data-qz-call-card="7001"]',
    );
    await context.clock.runFor(60_000);
    assert.equal(await cardCallsCount(control), 3);

    // The call ends while nobody looks; back in view, the card asks at once and shows the end.
    await control.setState({
      callCards: { 7001: { call: { id: 7001, direction: 'in', disposition: 'answered', durationSec: 95 } } },
    });
    await card.scrollIntoViewIfNeeded();
    await eventually(async () => assert.equal(await cardCallsCount(control), 4));
    await eventually(async () => assert.match(await card.innerText(), /Разговор состоялся/));
    assert.match(await card.innerText(), /1:35/);
  });
});
