// The chat list header on the built page against the fake backend: the search and the "Новые" tab with the rail's
// unread state, the channel toolbar from the staff member's own channels, and an empty list's text.
import assert from 'node:assert/strict';
import { test } from 'node:test';
import { chatRecord } from '../fake-backend/messages.mjs';
import { eventually, withWorld } from '../lib/harness.mjs';
import { signedInHost } from '../lib/profiles.mjs';

const PROFILE_ID = 'p-head0001';
const LIST = '[data-qzchat-list-root="true"]';
const ROW = '[data-qzchat-row-key]';
const world = {
  host: (origin) => signedInHost(origin, PROFILE_ID),
  browser: { viewport: { width: 1200, height: 760 } },
};

const chatCalls = async (control, method) =>
  (await control.calls()).filter((call) => call.chatMethod === method).map((call) => call.fields);

// Two connections of one channel: the facet of the answer holds one, the operator's channels add the other.
const FACETS = {
  listExtras: {
    unread_summary: { chats_count: 2, messages_count: 5, messages_count_capped: '5' },
    channel_facets: [
      {
        key: 'telegram',
        channel: 'telegram',
        provider: 'bot',
        title: 'Telegram',
        chats_count: 2,
        unread_messages_count: 3,
        connectors: [{ channel_account_uuid: 'acc-1', title: 'acc-1', chats_count: 2 }],
      },
    ],
  },
  operatorChannels: [
    { channel: 'telegram', provider: 'bot', channel_account_uuid: 'acc-1', username: 'shop_bot' },
    { channel: 'telegram', provider: 'bot', channel_account_uuid: 'acc-2', username: 'help_bot' },
  ],
};

test('search sends `list` with q and no paging; "Новые" sends unread_only and tells the rail', async () => {
  await withWorld(world, async ({ page, site, control }) => {
    await control.setState(FACETS);
    await page.addInitScript(() => {
      window.__unreadStates = [];
      window.addEventListener('dezavu:desktop:unread-state', (event) => window.__unreadStates.push(event.detail));
    });
    await page.goto(site.url);
    await page.waitForSelector(`${LIST} ${ROW}`);

    // Two connections on one facet: the toolbar shows, and the facet opens a menu of them.
    const facet = page.getByRole('button', { name: 'Канал: Telegram. Выбрать подключение' });
    await facet.waitFor();
    await facet.click();
    await page.getByRole('menuitem', { name: /help_bot/ }).click();
    await eventually(async () => {
      const bodies = await chatCalls(control, 'list');
      assert.ok(bodies.some((body) => body.channel_type === 'telegram' && body.channel_account_uuid === 'acc-2'));
    });

    await page.getByRole('button', { name: 'Поиск', exact: true }).click();
    const input = page.locator('[data-qzchat-chat-list-search-input]');
    await input.waitFor();
    assert.equal(await input.getAttribute('placeholder'), 'Поиск по диалогам');
    await input.fill('Анна');
    await eventually(async () => {
      const search = (await chatCalls(control, 'list')).find((body) => body.q === 'Анна');
      assert.ok(search, 'a search request');
      assert.equal(search.page_size, undefined);
      assert.equal(search.offset, undefined);
    });
    await page.getByRole('button', { name: 'Закрыть поиск' }).click();
    await input.waitFor({ state: 'detached' });

    await page.getByRole('tab', { name: /Новые/ }).click();
    await eventually(async () => {
      const bodies = await chatCalls(control, 'list');
      assert.ok(
        bodies.some((body) => Number(body.unread_only) === 1),
        'an unread-only page',
      );
      const states = await page.evaluate(() => window.__unreadStates);
      assert.deepEqual(states.at(-1), { active: true, badge: '5' });
    });
    assert.equal(await page.getByRole('tab', { name: /Новые/ }).getAttribute('aria-selected'), 'true');
    // The rail's "Новые" follows the list, and toggles it off again.
    const railUnread = page
      .getByRole('navigation', { name: 'Основные разделы' })
      .getByRole('button', { name: /Новые/ });
    await eventually(async () => assert.equal(await railUnread.getAttribute('aria-current'), 'page'));
    await railUnread.click();
    await eventually(async () => assert.equal((await page.evaluate(() => window.__unreadStates)).at(-1).active, false));
    assert.equal(await railUnread.getAttribute('aria-current'), null);
  });
});

test('an empty list says "Диалогов нет" once the featured entries reported none', async () => {
  await withWorld(world, async ({ page, site, control }) => {
    await control.setState({ chats: [] });
    await page.goto(site.url);
    await page.locator(LIST).getByText('Диалогов нет', { exact: true }).waitFor();
    assert.ok((await chatCalls(control, 'widgetBootstrap')).length >= 1);
  });
});

test('channels with problems: the badge and its list; scrolling collapses the header to the filters button and the hours badge', async () => {
  await withWorld(world, async ({ page, site, control }) => {
    const since = new Date(Date.now() - 5 * 60_000).toISOString();
    await control.setState({
      chats: Array.from({ length: 40 }, (_, index) =>
        chatRecord(`SESSION-HEALTH-${index + 1}`, 700 + index, {
          chat_name: `Клиент ${index + 1}`,
          users: [{ person_id: 9000 + index, user_name: `Клиент ${index + 1}`, role: 'customer', active: 1 }],
        }),
      ),
      workingLines: [{ bot_code: 'SUPPORT', name: 'Поддержка', open_now: false, opens_text: 'завтра в 9:00' }],
      listExtras: {
        channel_health: {
          problem_count: 2,
          down: 2,
          connectors: [
            { title: 'Telegram', key: 'telegram', state: 'down', human_text: 'Нет связи с ботом', since },
            { key: 'vk', state: 'down', error_text: 'token expired' },
          ],
        },
      },
    });
    await page.goto(site.url);
    await page.waitForSelector(`${LIST} ${ROW}`);

    const badge = page.getByRole('button', { name: '2 канала не работают' });
    await badge.hover();
    const popover = page.getByRole('dialog', { name: 'Каналы с проблемами' });
    await popover.waitFor();
    assert.deepEqual(await popover.locator('li').allInnerTexts(), [
      'Telegram\n5 мин\nНет связи с ботом',
      'vk\ntoken expired',
    ]);
    // Clicked open, it stays when the pointer leaves.
    await badge.click();
    await page.mouse.move(5, 700);
    await page.waitForTimeout(300);
    assert.equal(await popover.count(), 1);
    await page.keyboard.press('Escape');
    await popover.waitFor({ state: 'detached' });

    const root = page.locator(LIST);
    const button = page.locator('[data-qzchat-filters-button]');
    assert.equal(await button.isVisible(), false, 'no filters button before a scroll');
    await page.locator('[data-qzchat-chat-list-scroll]').evaluate((body) => body.scrollTo({ top: 300 }));
    await eventually(async () => assert.equal(await root.getAttribute('data-qz-head-collapse'), 'full'));
    assert.equal(await root.evaluate((node) => node.style.getPropertyValue('--qz-head-collapse')), '1.000');
    assert.equal(await button.getAttribute('title'), 'Каналы и фильтры · 2 с проблемами');
    // The working hours move into the collapsed header as a clock badge that opens the lines.
    const hours = page.locator('[data-qzchat-collapsed-slot] [data-qzchat-hours-badge]');
    assert.equal(await hours.getAttribute('aria-label'), '1 линия вне рабочего времени');
    await hours.click();
    await page.getByRole('dialog', { name: 'Рабочее время' }).getByRole('button', { name: 'Работаю сейчас' }).waitFor();
    await page.keyboard.press('Escape');
    await button.click();
    await eventually(async () => assert.equal(await root.getAttribute('data-qz-head-collapse'), 'none'));
  });
});
