// The staff top bar's pull-down on the built page: a wheel up at the top of the list expands the featured entries
// (the list does not scroll meanwhile), a list scroll resets them, and a wheel with Ctrl is left alone.
import assert from 'node:assert/strict';
import { test } from 'node:test';
import { manyChats } from '../lib/chat-fixtures.mjs';
import { eventually, withWorld } from '../lib/harness.mjs';
import { signedInHost } from '../lib/profiles.mjs';

const PROFILE_ID = 'p-pull0001';
const BAR = '[data-qzchat-staff-top-bar="true"]';
const BODY = '[data-qzchat-list-root="true"] [data-qzchat-chat-list-scroll="true"]';
const world = {
  host: (origin) => signedInHost(origin, PROFILE_ID),
  browser: { viewport: { width: 1200, height: 760 } },
};

const FEATURED_ITEMS = [
  { id: 'f-support', type: 'bot', title: 'Служба поддержки магазина', target: { bot_code: 'SUPPORT' } },
  { id: 'f-team', type: 'group', title: 'Команда', target: { session_id: 'SESSION-BULK-00002' } },
  { id: 'f-anna', type: 'person', title: 'Анна Клиентова', target: { person_code: 'anna.k' } },
];

const bar = (page) =>
  page.evaluate((selector) => {
    const element = document.querySelector(selector);
    return {
      expand: getComputedStyle(element).getPropertyValue('--qzchat-featured-expand').trim(),
      height: element.getBoundingClientRect().height,
    };
  }, BAR);
const scrollTop = (page) => page.evaluate((selector) => document.querySelector(selector).scrollTop, BODY);
const lastWheel = (page) => page.evaluate(() => window.__wheels.at(-1));

test('a wheel up at the list top expands the featured entries; a list scroll resets them; Ctrl+wheel is left alone', async () => {
  await withWorld(world, async ({ page, site, control }) => {
    await control.setState({ chats: manyChats(40), featuredItems: FEATURED_ITEMS });
    await page.addInitScript(() => {
      window.__wheels = [];
      window.addEventListener(
        'wheel',
        (event) => window.__wheels.push({ dy: event.deltaY, ctrl: event.ctrlKey, taken: event.defaultPrevented }),
        { passive: true },
      );
    });
    await page.goto(site.url);
    await page.locator(`${BAR} [data-qzchat-featured-id="f-anna"]`).waitFor();
    await page.locator(`${BODY} [data-qzchat-row-key]`).first().waitFor();
    assert.deepEqual(await bar(page), { expand: '0', height: 62 });

    const box = await page.locator(BODY).boundingBox();
    await page.mouse.move(box.x + box.width / 2, box.y + box.height / 2);

    // 140 px up is half way, 280 more is all the way (clamped).
    await page.mouse.wheel(0, -140);
    await eventually(async () => assert.deepEqual(await bar(page), { expand: '0.5', height: 105 }));
    await page.mouse.wheel(0, -280);
    await eventually(async () => assert.deepEqual(await bar(page), { expand: '1', height: 148 }));
    assert.equal(await page.locator(`${BAR} .qz-featured__meta`).first().textContent(), 'Служба поддержки магазина');

    // Down again: the pull gives way by 220 px per whole, and the list keeps its top meanwhile.
    await page.mouse.wheel(0, 110);
    await eventually(async () => assert.equal((await bar(page)).expand, '0.5'));
    assert.deepEqual(await lastWheel(page), { dy: 110, ctrl: false, taken: true });
    assert.equal(await scrollTop(page), 0);
    await page.mouse.wheel(0, 500);
    await eventually(async () => assert.deepEqual(await bar(page), { expand: '0', height: 62 }));
    assert.equal(await scrollTop(page), 0);

    // Closed, the wheel is the list's again.
    await page.mouse.wheel(0, 300);
    await eventually(async () => assert.ok((await scrollTop(page)) > 1));
    assert.equal((await lastWheel(page)).taken, false);
    assert.equal((await bar(page)).expand, '0');

    // Expanded again at the top, any list scroll beyond 1 px resets it.
    await page.evaluate((selector) => document.querySelector(selector).scrollTo({ top: 0 }), BODY);
    await eventually(async () => assert.equal(await scrollTop(page), 0));
    await page.mouse.wheel(0, -400);
    await eventually(async () => assert.equal((await bar(page)).expand, '1'));
    await page.evaluate((selector) => document.querySelector(selector).scrollTo({ top: 200 }), BODY);
    await eventually(async () => assert.deepEqual(await bar(page), { expand: '0', height: 62 }));

    // Ctrl+wheel at the top: not taken, nothing expands.
    await page.evaluate((selector) => document.querySelector(selector).scrollTo({ top: 0 }), BODY);
    await eventually(async () => assert.equal(await scrollTop(page), 0));
    await page.keyboard.down('Control');
    await page.mouse.wheel(0, -280);
    await page.keyboard.up('Control');
    await eventually(async () => assert.deepEqual(await lastWheel(page), { dy: -280, ctrl: true, taken: false }));
    assert.equal((await bar(page)).expand, '0');
  });
});
