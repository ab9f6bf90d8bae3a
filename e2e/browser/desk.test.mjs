// The help-desk module against the fake backend: the client's requests, the main transition of a waiting request,
// a revision conflict that reloads the request, and a request made from a customer message.
import assert from 'node:assert/strict';
import { test } from 'node:test';
import { eventually, withWorld } from '../lib/harness.mjs';
import { bubbleOf, menuOf } from '../lib/menu-fixtures.mjs';
import { DESK, deskRequests, deskWorld, openDeskChat, openDeskPanel, seedDesk } from '../lib/desk-fixtures.mjs';

const callsOf = async (control, method) =>
  (await control.calls())
    .filter((call) => call.path === `/api/DiZiri/${method}`)
    .map(({ fields: { qz_session: _session, ...body } }) => body);

test('a waiting request offers "Клиент ответил" first; a conflict reloads the request and says why', async () => {
  await withWorld(deskWorld('p-desk00001'), async ({ page, control, site }) => {
    await seedDesk(control);
    await page.goto(site.url);
    await openDeskChat(page);
    await openDeskPanel(page);
    const desk = page.locator(DESK);
    await desk.getByText('Открыто 2 из 3').waitFor();
    assert.deepEqual(await desk.locator('.qz-desk-item__subject').allInnerTexts(), [
      'СрочноНе приходит код входа',
      'Вернуть деньги за заказ 48213',
    ]);
    await desk.getByText('просрочено на 1 день 1 ч').waitFor();
    assert.deepEqual(await callsOf(control, 'requestListByPerson'), [{ person_id: 21, include_closed: 0, limit: 100 }]);

    await desk.getByRole('button', { name: /Не приходит код входа/ }).click();
    await desk.getByRole('heading', { name: 'Не приходит код входа' }).waitFor();
    const states = desk.locator('.qz-desk-states button');
    assert.deepEqual(await states.allInnerTexts(), ['Клиент ответил', 'Решено']);
    assert.equal(await desk.locator('[data-desk-primary]').innerText(), 'Клиент ответил');

    // Someone else changes the request meanwhile: the page still holds revision 4.
    const [first, ...others] = deskRequests();
    await control.setState({
      desk: {
        init: (await import('../lib/desk-fixtures.mjs')).deskInit(),
        requests: [{ ...first, revision: 5, state: 'in_progress' }, ...others],
      },
    });
    await desk.getByRole('button', { name: 'Клиент ответил' }).click();
    await desk
      .getByRole('alert')
      .getByText('Обращение только что изменил кто-то ещё — показываем свежую версию')
      .waitFor();
    await desk.locator('.qz-desk-badge', { hasText: 'В работе' }).waitFor();
    assert.deepEqual(await callsOf(control, 'requestChangeState'), [
      { request_id: 1, state: 'in_progress', expected_revision: 4 },
    ]);
    assert.equal((await callsOf(control, 'requestView')).length, 2, 'the conflict loads the request again');
    assert.deepEqual(await states.allInnerTexts(), ['Решено', 'Ждём клиента']);
  });
});

test('"Создать обращение" on a customer message opens the form from it and creates the request', async () => {
  await withWorld(deskWorld('p-desk00002'), async ({ page, control, site }) => {
    await seedDesk(control);
    await page.goto(site.url);
    await openDeskChat(page);
    await bubbleOf(page, 2).click({ button: 'right' });
    assert.ok(!(await menuOf(page).getByRole('menuitem').allInnerTexts()).includes('Создать обращение'));
    await page.keyboard.press('Escape');

    await bubbleOf(page, 1).click({ button: 'right' });
    await menuOf(page).getByRole('menuitem', { name: 'Создать обращение' }).click();
    const form = page.locator(DESK).getByRole('form', { name: 'Новое обращение' });
    await form.waitFor();
    assert.equal(
      await form.getByLabel('Что случилось').inputValue(),
      'Здравствуйте! Не могу войти: код из смс не приходит.',
    );
    await form.getByText('Ответить за 1 час, решить за сутки').waitFor();
    await form.getByRole('button', { name: 'Вопрос' }).click();
    await form.getByRole('switch').check();
    await form.getByRole('button', { name: 'Создать' }).click();
    await page.locator(DESK).getByText('Обращение D-101 создано').waitFor();
    await page
      .locator(DESK)
      .getByRole('heading', { name: /Не могу войти/ })
      .waitFor();
    assert.deepEqual(await callsOf(control, 'requestCreate'), [
      {
        person_id: 21,
        category_code: 'question',
        subject: 'Здравствуйте! Не могу войти: код из смс не приходит.',
        body: 'Здравствуйте! Не могу войти: код из смс не приходит.\nНомер +7 900 000-00-00.',
        priority: 'high',
        assignee_user_id: 7,
        origin_channel: 'chat',
        source_type: 'chat_session',
        source_key: 'SESSION-DESK-1',
        anchor_message_id: 1,
        target_column_id: 0,
      },
    ]);
    await eventually(async () => assert.equal((await callsOf(control, 'requestView')).length, 1));
  });
});
