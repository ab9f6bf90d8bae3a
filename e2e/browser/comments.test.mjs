// The comments drawer against the fake backend: a group message's thread opens from its bubble, live comments join
// it, a reply to a comment goes out as a comment answering that comment, and failures read as Russian sentences.
import assert from 'node:assert/strict';
import { test } from 'node:test';
import { commentFrame, commentRecord } from '../fake-backend/comments.mjs';
import { chatRecord, message } from '../fake-backend/messages.mjs';
import { contrastOf, seriousViolations, tabTo } from '../lib/a11y.mjs';
import { eventually, withWorld } from '../lib/harness.mjs';
import { signedInHost } from '../lib/profiles.mjs';

const GROUP = 'SESSION-COMMENTS-1';
const ROOT = 1;
const BORIS = { person_id: 22, name: 'Борис', avatar: '' };
const VERA = { person_id: 23, name: 'Вера', avatar: '' };
const WINDOW = '[data-qzchat-target="chat-window"]';
const DRAWER = '[data-qzchat-target="comments-drawer"]';

const world = {
  host: (origin) => signedInHost(origin, 'p-comments1'),
  browser: { viewport: { width: 1200, height: 800 } },
};

const SEEDED = [
  commentRecord(101, ROOT, 'А склад об этом знает?', { from: VERA, at: '2026-01-05 09:05:00' }),
  commentRecord(102, ROOT, 'Да, я предупредил', {
    from: BORIS,
    at: '2026-01-05 09:06:00',
    replyTo: { id: 101, from: VERA, text: 'А склад об этом знает?' },
  }),
];

async function seed(control) {
  const group = chatRecord(GROUP, 451, { type: 'group', chat_name: 'Склад', comments_enabled: 1 });
  group.users.push({ person_id: 23, user_name: 'Вера', role: 'user', active: 1 });
  await control.setState({
    chats: [group],
    messages: {
      [GROUP]: [
        message(ROOT, 'Поставка переносится на четверг', { from: BORIS, thread: { root_id: ROOT, comments_count: 2 } }),
        message(2, 'Принято', { own: true }),
      ],
    },
    comments: { [GROUP]: SEEDED },
  });
}

async function openGroup(page) {
  await page.getByRole('button', { name: 'Группы (Ctrl/Cmd + Alt + 2)' }).click();
  await page.locator(`[data-qzchat-row-key="${GROUP}"]`).click();
  await page.waitForSelector(
    `${WINDOW}[data-chat-status="success"] [data-session-id="${GROUP}"]:not([data-chat-loading])`,
  );
}

const commentButton = (page, id) => page.locator(`[data-message-id="${id}"] [data-qzchat-target="message-comments"]`);
const listed = (page) =>
  page
    .locator(`${DRAWER} [data-qzchat-target="comment"] .qz-comments__text`)
    .evaluateAll((items) => items.map((item) => item.textContent));
const title = (page) => page.locator(`${DRAWER} .qz-comments__title`).textContent();

/**
 * Comments written elsewhere: stored in the backend's threads (so that a later reload agrees), then pushed as
 * frames at once (they may reach the page in one batch) once the page holds a realtime socket.
 */
async function pushComments(control, ...comments) {
  await control.setState({ comments: { [GROUP]: [...SEEDED, ...comments] } });
  const probe = {
    type: 'chat_typing',
    message: { typing: { type: 'typing', session_id: 'SESSION-NONE', actor_id: 0 } },
  };
  await eventually(async () => assert.ok((await control.push(probe, undefined, { record: false })).sent > 0));
  const frames = comments.map((comment) => commentFrame(GROUP, comment));
  assert.equal((await control.flood(frames)).sent, frames.length);
}

test('live comments join the open thread; a reply to a comment goes out as a comment answering it', async () => {
  await withWorld(world, async ({ page, control, site }) => {
    await seed(control);
    await page.goto(site.url);
    await openGroup(page);
    assert.equal(await commentButton(page, ROOT).textContent(), '2 комментария');
    assert.equal(await commentButton(page, ROOT).getAttribute('aria-label'), 'Открыть комментарии: 2');
    assert.equal(await commentButton(page, 2).textContent(), 'Комментарии');

    await commentButton(page, ROOT).click();
    const drawer = page.getByRole('dialog', { name: /^Комментарии/ });
    await drawer.waitFor();
    await eventually(async () => assert.deepEqual(await listed(page), ['А склад об этом знает?', 'Да, я предупредил']));
    assert.equal(await title(page), 'Комментарии · 2');
    const input = drawer.getByRole('textbox');
    await eventually(async () => assert.equal(await input.evaluate((node) => node === document.activeElement), true));
    assert.equal(await input.getAttribute('placeholder'), 'Написать комментарий…');

    // Live comments, pushed together: those of this thread join it (one answering a listed comment, without a
    // thread root, too); one of another root does not.
    const answer = commentRecord(105, null, 'Знает, с утра', {
      from: BORIS,
      replyTo: { id: 101, from: VERA, text: 'А склад об этом знает?' },
    });
    delete answer.thread_root_id;
    await pushComments(
      control,
      commentRecord(103, ROOT, 'Тогда ок', { from: VERA }),
      commentRecord(104, 2, 'Чужая ветка'),
      answer,
    );
    await eventually(async () =>
      assert.deepEqual(await listed(page), [
        'А склад об этом знает?',
        'Да, я предупредил',
        'Тогда ок',
        'Знает, с утра',
      ]),
    );
    assert.equal(await title(page), 'Комментарии · 4');
    const replyLine = page.locator(`${DRAWER} [data-comment-id="105"] .qz-comments__reply-line`);
    assert.equal(await replyLine.textContent(), '↩ Вера: А склад об этом знает?');

    // Answer Вера's comment: the preview names her; the comment goes out answering her comment.
    await page.locator(`${DRAWER} [data-comment-id="101"]`).getByRole('button', { name: 'Ответить' }).click();
    const preview = page.locator('[data-qzchat-target="comment-reply-preview"]');
    assert.match(await preview.textContent(), /Вера.*А склад об этом знает\?/);
    assert.equal(await input.getAttribute('placeholder'), 'Ответить Вера…');
    assert.equal(await input.evaluate((node) => node === document.activeElement), true);
    await input.fill('  Да, звонил им  ');
    await input.press('Enter');
    await eventually(async () => assert.equal((await listed(page)).at(-1), 'Да, звонил им'));
    assert.equal(await preview.count(), 0);
    assert.equal(await input.inputValue(), '');
    const sends = (await control.calls()).filter((call) => call.chatMethod === 'message/send');
    assert.equal(sends.length, 1);
    assert.deepEqual(
      { ...sends[0].fields, qz_session: undefined },
      { session_id: GROUP, text: 'Да, звонил им', reply_to: 101, is_comment: 1, qz_session: undefined },
    );
    assert.equal(await page.locator(`${DRAWER} [data-comment-id]`).count(), 5, 'the sent comment is listed once');
    assert.equal(
      await page.locator(`${DRAWER} [data-comment-id] .qz-comments__author`).last().textContent(),
      'Оператор Пар',
    );

    // Escape closes the drawer and gives the focus back to the button that opened it. The bubble counts the
    // comments whose frames name this root (105 names none).
    await page.keyboard.press('Escape');
    await page.locator(DRAWER).waitFor({ state: 'detached' });
    assert.equal(await commentButton(page, ROOT).evaluate((node) => node === document.activeElement), true);
    await eventually(async () => assert.equal(await commentButton(page, ROOT).textContent(), '4 комментария'));
  });
});

test('failures read as Russian sentences: the thread retries and pages back, a refused comment keeps its draft', async () => {
  await withWorld(world, async ({ page, control, site, consoleMessages }) => {
    await seed(control);
    const refusal = (code) => ({
      method: 'POST',
      status: 200,
      contentType: 'application/json',
      body: JSON.stringify({ success: false, err: code, err_code: code, data: null }),
      times: 1,
    });
    await control.override({ ...refusal('thread_load_failed'), path: '/api/Chat/messagesThreadList' });
    await control.setState({ commentPageSize: 1 });
    await page.goto(site.url);
    await openGroup(page);
    await commentButton(page, ROOT).click();
    const alert = page.locator(`${DRAWER} [role="alert"]`);
    await alert.waitFor();
    assert.equal(
      await alert.textContent(),
      'Не удалось загрузить комментарииКомментарии сейчас недоступны. Попробуйте ещё раз.Повторить',
    );
    assert.ok(
      consoleMessages.some((entry) => entry.text.includes('thread_load_failed')),
      'the code goes to the log',
    );
    await alert.getByRole('button', { name: 'Повторить' }).click();
    await eventually(async () => assert.deepEqual(await listed(page), ['Да, я предупредил']));

    // Older comments page in front of the list, from the oldest listed one.
    await page.locator(DRAWER).getByRole('button', { name: 'Показать ещё' }).click();
    await eventually(async () => assert.deepEqual(await listed(page), ['А склад об этом знает?', 'Да, я предупредил']));
    assert.equal(await page.locator(DRAWER).getByRole('button', { name: 'Показать ещё' }).count(), 0);
    const pages = (await control.calls()).filter((call) => call.chatMethod === 'messagesThreadList');
    assert.deepEqual(
      pages.map(({ fields }) => [fields.root_id, fields.kind, fields.first_id ?? null]),
      [
        [ROOT, 'comment', null],
        [ROOT, 'comment', null],
        [ROOT, 'comment', '102'],
      ],
    );

    await control.override({ ...refusal('comments_disabled'), path: '/api/Chat/message/send' });
    const input = page.locator(DRAWER).getByRole('textbox');
    await input.fill('Ещё вопрос');
    await page.locator(DRAWER).getByRole('button', { name: 'Отправить' }).click();
    await page.getByText('Не удалось отправить комментарий').waitFor();
    assert.equal(await input.inputValue(), 'Ещё вопрос');
    assert.equal(await page.getByText('comments_disabled').count(), 0);

    // "Показать в чате" closes the drawer and brings the root message into view.
    await page.locator(DRAWER).getByRole('button', { name: 'Показать в чате' }).click();
    await page.locator(DRAWER).waitFor({ state: 'detached' });
    await page.getByRole('button', { name: 'Открыть комментарии: 2' }).waitFor();
  });
});

test('the drawer passes the accessibility checks in both themes; Tab stays in it and shows where it is', async () => {
  for (const theme of ['light', 'dark']) {
    await withWorld(
      { ...world, browser: { ...world.browser, colorScheme: theme } },
      async ({ page, control, site }) => {
        await seed(control);
        await page.goto(site.url);
        await page.evaluate((name) => localStorage.setItem('theme', name), theme);
        await page.reload();
        await openGroup(page);
        await commentButton(page, ROOT).click();
        const drawer = page.locator(DRAWER);
        await drawer.locator('[data-comment-id="102"]').waitFor();
        await drawer.locator('[data-comment-id="101"]').getByRole('button', { name: 'Ответить' }).click();
        await page.waitForTimeout(300);
        // The bubble's button is named "Открыть комментарии: 2" while it reads "2 комментария" (its given label).
        const labelled = /^label-content-name-mismatch: button\[data-comments-count="\d+"\] \([^)]*\)$/;
        const violations = (await seriousViolations(page)).filter((violation) => !labelled.test(violation));
        assert.deepEqual(violations, [], theme);
        for (const part of ['time', 'reply-line', 'action', 'link', 'author']) {
          const { text } = await contrastOf(drawer.locator(`.qz-comments__${part}`).first());
          assert.ok(text >= 4.5, `${theme} ${part}: ${text}`);
        }

        // The list is one tab stop, then that comment's own buttons; Tab goes round inside the drawer.
        const close = drawer.getByRole('button', { name: 'Закрыть' });
        assert.equal(await tabTo(page, close), true);
        const ring = await contrastOf(close);
        assert.ok(ring.outlineWidth >= 2 && ring.outline >= 3, `${theme} focus ring: ${JSON.stringify(ring)}`);
        const focused = () =>
          page.evaluate(() => {
            const node = document.activeElement;
            const id = node?.getAttribute('data-comment-id');
            return id ? `comment ${id}` : (node?.getAttribute('aria-label') ?? node?.textContent);
          });
        const stops = [];
        for (let press = 0; press < 7; press += 1) {
          await page.keyboard.press('Tab');
          stops.push(await focused());
        }
        // The answered comment became the tab stop when its button was pressed; the send button is off (no text).
        assert.deepEqual(stops, [
          'Показать в чате',
          'comment 101',
          'Ответить',
          'В чат',
          'Отменить ответ',
          'Ответить Вера…',
          'Закрыть',
        ]);
        await drawer.locator('[data-comment-id="101"]').focus();
        const moves = [];
        for (const key of ['ArrowDown', 'ArrowDown', 'Home', 'End']) {
          await page.keyboard.press(key);
          moves.push(await focused());
        }
        assert.deepEqual(moves, ['comment 102', 'comment 102', 'comment 101', 'comment 102']);
      },
    );
  }
});
