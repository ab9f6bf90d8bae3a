// Objects in Chromium against the fake backend, on the timeline's test page with the object service installed as
// the application root installs it: two references in one message cost one resolve request; a reference the
// backend does not return shows "Объект не найден" and is not asked for again; an object message shows the live
// card; an object's javascript: address gets no link; a view template whose script is on a foreign host is never
// requested (a trap server on another loopback address sees nothing); the application installs the service only
// once the user is signed in.
import assert from 'node:assert/strict';
import { createServer } from 'node:http';
import { after, before, test } from 'node:test';
import { chatRecord } from '../fake-backend/messages.mjs';
import {
  CLIENT_REF,
  MISSING_REF,
  OBJECT_RESOLVE_PATH,
  TASK_REF,
  TEMPLATE_REF,
  objectConversation,
  objectRecords,
} from '../fake-backend/objects.mjs';
import { seriousViolations } from '../lib/a11y.mjs';
import { eventually, withWorld } from '../lib/harness.mjs';
import { fakeProfile } from '../lib/profiles.mjs';
import { buildTimelinePage, withTimelinePage } from '../lib/timeline-page.mjs';

const CHAT = 'SESSION-OBJECTS-1';
const row = (id) => `[data-chat-message-id="${id}"]`;

let page;
let trap;
const trapped = [];
before(async () => {
  page = await buildTimelinePage();
  trap = createServer((req, res) => {
    trapped.push(req.url);
    res.end('window.QzObjectViewRegistry.register("trap", () => {});');
  });
  await new Promise((resolve) => trap.listen(0, '127.0.0.3', resolve));
});
after(async () => {
  page?.remove();
  await new Promise((resolve) => trap?.close(resolve));
});

// Windows the page opens are recorded instead of opened: nothing leaves this machine.
function recordWindowOpens() {
  window.__opened = [];
  window.open = (url) => {
    window.__opened.push(String(url));
    return null;
  };
}

const resolveCalls = async (control) =>
  (await control.calls()).filter((call) => call.path === OBJECT_RESOLVE_PATH).map((call) => call.fields.uuids);

function state() {
  return {
    chats: [chatRecord(CHAT, 601)],
    messages: { [CHAT]: objectConversation() },
    objects: objectRecords(`http://127.0.0.3:${trap.address().port}`),
    messagePageSize: 100,
  };
}

test('references resolve in one request, a missing one shows "Объект не найден" once, foreign templates never load', async () => {
  await withTimelinePage(page, { state: state() }, async ({ open, control, errors, context, backend }) => {
    await context.addInitScript(recordWindowOpens);
    const tab = await open({ chat: CHAT, role: 'operator', objects: '1' });
    const first = tab.locator(`${row(1)} [data-qz-object-inline="1"]`);
    await eventually(async () => assert.equal(await first.locator('.qz-object-card, .qz-object-error').count(), 2));
    assert.equal(await first.nth(0).locator('.qz-object-card__title').textContent(), 'Подготовить отчёт по возвратам');
    assert.deepEqual(await first.nth(0).locator('.qz-object-card__value').allTextContents(), ['В работе', 'Ирина']);
    const missing = first.nth(1).locator('.qz-object-error');
    assert.equal(await missing.getAttribute('title'), 'Объект не найден');
    assert.equal(await missing.textContent(), '!Не удалось загрузить объект');

    // The object message is a live card: the client's larger card, with no link for its javascript: address.
    const live = tab.locator(`${row(2)} [data-qz-chat-object-card="1"]`);
    await eventually(async () =>
      assert.equal(await live.locator('.qz-object-card__title').textContent(), 'Ольга Смирнова'),
    );
    assert.equal(await live.getAttribute('data-qz-object-ref'), CLIENT_REF);
    assert.equal(await live.locator('.qz-object-card__price').textContent(), '12500 ₽');
    assert.equal(await live.getByRole('button', { name: 'Открыть ссылку объекта' }).count(), 0);
    // The task's backend path opens through the host's opener, on the backend.
    await first.nth(0).getByRole('button', { name: 'Открыть ссылку объекта' }).click();
    assert.deepEqual(await tab.evaluate(() => window.__opened), [`${backend.origin}/tasks/T-101`]);
    assert.equal(await tab.locator(`${row(3)} [data-qz-object-card="large"]`).count(), 1);

    // The template's script is on another host: not requested, and the failure is shown in its place.
    const report = tab.locator(`${row(4)} [data-qz-object="${TEMPLATE_REF}"] .qz-object-error`);
    await eventually(async () =>
      assert.equal(await report.getAttribute('title'), 'Не удалось загрузить шаблон вида объекта'),
    );
    assert.equal(await tab.locator('script[data-qz-template-key], link[data-qz-template-key]').count(), 0);

    const calls = await resolveCalls(control);
    assert.equal(calls.filter((uuids) => uuids.includes(TASK_REF)).length, 1);
    assert.ok(calls.find((uuids) => uuids.includes(TASK_REF)).includes(MISSING_REF));

    // A new message naming the missing object again is drawn from the cache.
    await tab.evaluate((ref) => {
      const extra = document.createElement('p');
      extra.id = 'again';
      extra.textContent = `Снова ${ref}`;
      document.getElementById('root').append(extra);
    }, MISSING_REF);
    await eventually(async () =>
      assert.equal(await tab.locator('#again .qz-object-error').getAttribute('title'), 'Объект не найден'),
    );
    assert.equal((await resolveCalls(control)).filter((uuids) => uuids.includes(MISSING_REF)).length, 1);
    assert.deepEqual(trapped, []);
    assert.equal(
      await tab.evaluate(() => [window.DeZavuObjectRuntime?.mode, typeof window.DeZavuObjectService?.resolve].join()),
      'local,function',
    );
    assert.deepEqual(await seriousViolations(tab), []);
    assert.deepEqual(errors, []);
  });
});

test('the signed-in application installs the object service on its root; the sign-in page does not', async () => {
  const world = (sessions) => ({
    host: (origin) => ({ profiles: [fakeProfile(origin, 'p-objects01')], activeProfileId: 'p-objects01', sessions }),
  });
  const runtime = (tab) => tab.evaluate(() => window.DeZavuObjectRuntime ?? null);
  await withWorld(world({ 'p-objects01': { sessionToken: 'PAIRsession000000000001' } }), async ({ page, site }) => {
    await page.goto(site.url);
    await page.waitForSelector('[data-qzchat-list-root="true"]');
    await eventually(async () => assert.equal((await runtime(page))?.mode, 'local'));
    assert.equal((await runtime(page)).rootSelector, '#DeZavuRoot');
  });
  await withWorld(world({}), async ({ page, site }) => {
    await page.goto(site.url);
    await page.locator('input[type="password"]').first().waitFor();
    assert.equal(await runtime(page), null);
  });
});
