// Opening chats from the start address and the backend's decision: an invitation link checked and joined, a
// public group resolved by its lower-cased name, a generic `token` parameter that is no invitation, and the
// featured entries' open decision, blocked by a start route naming a chat.
import assert from 'node:assert/strict';
import { test } from 'node:test';
import { eventually, withWorld } from '../lib/harness.mjs';
import { signedInHost } from '../lib/profiles.mjs';

const PROFILE_ID = 'p-join0001';
const LIST = '[data-qzchat-list-root="true"]';
const ROW = '[data-qzchat-row-key]';
const world = {
  host: (origin) => signedInHost(origin, PROFILE_ID),
  browser: { viewport: { width: 1200, height: 760 } },
};

const chatCalls = async (control, method) =>
  (await control.calls()).filter((call) => call.chatMethod === method).map((call) => call.fields);
const opened = async (control, session) =>
  (await chatCalls(control, 'data')).some((body) => body.session_id === session);

const GROUP = 'SESSION-DEMO-2';
const INVITES = {
  invites: {
    TOK1: {
      data: {
        token: 'TOK1',
        max_uses: 5,
        uses_count: 7,
        session: { session_id: GROUP, chat_name: 'Отдел продаж', members_count: 3 },
        flags: { can_join: true },
      },
      join: { session_id: GROUP },
    },
  },
};

test('a start address ?invite=TOKEN is checked, joined and its chat opened; the token leaves the address', async () => {
  await withWorld(world, async ({ page, site, control }) => {
    await control.setState(INVITES);
    await page.goto(`${site.url}?invite=TOK1`);
    const dialog = page.getByRole('dialog', { name: 'Приглашение в группу' });
    await dialog.waitFor();
    assert.ok(!page.url().includes('invite='), 'the token is not kept in the address');
    await dialog.getByText('Использований: 7 / 5 (осталось 0)').waitFor();
    assert.deepEqual(
      (await chatCalls(control, 'sessionInviteLinkGet')).map((body) => body.token),
      ['TOK1'],
    );
    await dialog.getByRole('button', { name: 'Вступить', exact: true }).click();
    await dialog.waitFor({ state: 'detached' });
    await eventually(async () => assert.ok(await opened(control, GROUP)));
    assert.deepEqual(
      (await chatCalls(control, 'sessionInviteLinkJoin')).map((body) => body.token),
      ['TOK1'],
    );
  });
});

test('a generic ?token= that the backend does not know as an invitation opens no dialog', async () => {
  await withWorld(world, async ({ page, site, control }) => {
    await page.goto(`${site.url}?token=NOT-AN-INVITE`);
    await page.waitForSelector(`${LIST} ${ROW}`);
    await eventually(async () => assert.equal((await chatCalls(control, 'sessionInviteLinkGet')).length, 1));
    await page.evaluate(() => new Promise((resolve) => setTimeout(resolve, 400)));
    assert.equal(await page.getByRole('dialog').count(), 0);
  });
});

test('a start address ?g=Team resolves "team" and joins it', async () => {
  await withWorld(world, async ({ page, site, control }) => {
    await control.setState({
      publicGroups: {
        team: { session: { session_id: GROUP, chat_name: 'Команда', members_count: 12 }, flags: { can_join: true } },
      },
    });
    await page.goto(`${site.url}?g=Team`);
    const dialog = page.getByRole('dialog', { name: 'Публичная группа' });
    await dialog.waitFor();
    await dialog.getByText('12 участников').waitFor();
    assert.deepEqual(
      (await chatCalls(control, 'sessionPublicNameResolve')).map((body) => body.public_name),
      ['team'],
    );
    await dialog.getByRole('button', { name: 'Вступить', exact: true }).click();
    await dialog.waitFor({ state: 'detached' });
    await eventually(async () => assert.ok(await opened(control, GROUP)));
  });
});

// A customer (not staff): the featured entries decide the automatic opening.
const CUSTOMER = {
  users: { PAIRsession000000000001: { id: 7, person_id: 7, name: 'Клиент', role: 'user' } },
  widgetBootstrap: {
    surface: 'conversation',
    open: { kind: 'session', session_id: 'SESSION-DEMO-1', delay_ms: 0 },
    items: [],
  },
};

test('a widgetBootstrap decision opens its session; a start route naming a chat blocks it', async () => {
  await withWorld(world, async ({ page, site, control }) => {
    await control.setState(CUSTOMER);
    await page.goto(site.url);
    await eventually(async () => assert.ok(await opened(control, 'SESSION-DEMO-1')));

    await control.reset();
    await control.setState(CUSTOMER);
    // The start route only names the chat (in URL state mode it opens nothing by itself), yet it blocks the decision.
    await page.goto(`${site.url}#/c/${GROUP}`);
    await page.reload();
    await eventually(async () => assert.ok((await chatCalls(control, 'widgetBootstrap')).length >= 1));
    await page.waitForSelector(`${LIST} ${ROW}`);
    await page.evaluate(() => new Promise((resolve) => setTimeout(resolve, 400)));
    assert.equal(await opened(control, 'SESSION-DEMO-1'), false);
  });
});
