// The softphone's incoming side and typed credentials: a ringing call shows the call screen and the incoming card,
// a taken-over call with the handover header is answered by itself; typed credentials the PBX answers 401 show
// its error and nothing of the password is stored. Screenshots in both themes go to e2e/artifacts.
import assert from 'node:assert/strict';
import { test } from 'node:test';
import { eventually, withWorld } from '../lib/harness.mjs';
import {
  DOMAIN,
  inboundBytes,
  openCalls,
  openPeer,
  PANEL,
  peerCall,
  SCREEN,
  seed,
  shoot,
  useSoftphoneWorld,
  world,
} from '../lib/softphone-world.mjs';

useSoftphoneWorld();

test('a ringing call shows the call screen and the incoming card; a taken-over call answers by itself', async () => {
  await withWorld(world, async ({ page, control, site, backend, context }) => {
    await seed(control, backend.origin, {
      live: [{ id: 9001, callUuid: 'uuid-9001', phone: '+79991234567', answeredBy: 'ai_agent', durationSec: 12 }],
      transcripts: { 9001: { live: true, segments: [{ sequence: 1, speakerRole: 'client', text: 'Алло' }] } },
    });
    await openCalls(page, site, context);
    const panel = page.locator(PANEL);
    await eventually(async () => assert.match(await panel.locator('.qz-tel-status__label').textContent(), /В сети/));
    const peer = await openPeer(context, '303');

    await peerCall(peer, `sip:101@${DOMAIN}`);
    const screen = page.locator(SCREEN);
    await eventually(async () =>
      assert.equal(await screen.locator('[role="status"]').textContent(), 'Входящий звонок'),
    );
    await shoot(page, 'ringing');
    await screen.getByRole('button', { name: 'Свернуть' }).click();
    const card = page.getByRole('dialog', { name: 'Входящий звонок' });
    await card.waitFor();
    await shoot(page, 'incoming-card');
    await card.getByRole('button', { name: 'Отклонить' }).click();
    await eventually(async () => assert.ok(await peer.evaluate(() => window.peer.ended)));

    // The robot's call: its transcript, then the take-over; the PBX calls back with the handover header.
    await eventually(async () => assert.equal(await page.locator(SCREEN).count(), 0));
    await panel.getByRole('button', { name: /\+79991234567/ }).click();
    await panel.getByText('Клиент:').waitFor();
    await panel.getByRole('button', { name: 'Забрать себе' }).click();
    await eventually(async () => assert.equal(await panel.getByRole('button', { name: 'Забрать себе' }).count(), 0));
    await peerCall(peer, `sip:101@${DOMAIN}`, ['X-Qz-Handover: 1']);
    await eventually(async () => assert.match(await screen.locator('[role="status"]').textContent(), /^Разговор/));
    await eventually(async () => assert.ok((await inboundBytes(peer)) > 0));
    await screen.getByRole('button', { name: 'Завершить' }).click();
    await eventually(async () => assert.ok(await peer.evaluate(() => window.peer.ended)));
  });
});

test('typed credentials the PBX answers 401 show its error; the password is not stored', async () => {
  await withWorld(world, async ({ page, control, site, backend, context }) => {
    await seed(control, backend.origin, {
      identity: { has_extension: false },
      pbx: { extension: '101', password: 'right', config: {} },
    });
    await openCalls(page, site, context);
    const panel = page.locator(PANEL);
    await panel.getByLabel('Домен АТС').fill(DOMAIN);
    await panel.getByLabel('Внутренний номер').fill('101');
    await panel.getByLabel('SIP-пароль').fill('wrong-password');
    await shoot(page, 'login');
    await panel.getByRole('button', { name: 'Подключить' }).click();
    await eventually(async () =>
      assert.equal(await panel.getByRole('alert').textContent(), 'Неверный домен, внутренний номер или SIP-пароль.'),
    );
    assert.equal(await panel.locator('.qz-tel-status__label').textContent(), 'Не удалось подключиться');
    const stored = await page.evaluate(() => JSON.stringify({ ...localStorage }));
    assert.ok(!stored.includes('wrong-password'));
    await shoot(page, 'login-failed');
  });
});
