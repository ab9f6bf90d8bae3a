// The softphone against a SIP-over-WebSocket registrar on loopback and a second page running JsSIP as the far end,
// in Chromium with fake media devices: the assigned number registers, a call to the peer is answered and audio
// flows both ways (inbound RTP bytes on both ends), hold and unhold go out as re-INVITEs, tones go in band (RTP, no
// SIP INFO), hang-up sends BYE. Ringing, take-over and typed credentials are in softphone-incoming.test.mjs.
import assert from 'node:assert/strict';
import { test } from 'node:test';
import { seriousViolations } from '../lib/a11y.mjs';
import { eventually, withWorld } from '../lib/harness.mjs';
import {
  inboundBytes,
  openCalls,
  openPeer,
  PANEL,
  SCREEN,
  seed,
  sent,
  shoot,
  sip,
  useSoftphoneWorld,
  world,
} from '../lib/softphone-world.mjs';

useSoftphoneWorld();

test('the assigned number registers, calls the peer, talks both ways, holds, sends tones and hangs up', async () => {
  await withWorld(world, async ({ page, control, site, backend, context }) => {
    await seed(control, backend.origin, {
      directory: [{ person_id: 21, extension: '202' }],
      peers: { 21: { online: true } },
      recent: [
        {
          id: 71,
          phone: '+79991234567',
          direction: 'in',
          disposition: 'answered',
          durationSec: 75,
          hasRecording: true,
        },
        { id: 72, phone: '202', direction: 'out', disposition: 'no_answer', durationSec: 0 },
        { id: 73, phone: '+79990000000', direction: 'in', live: true, durationSec: 5 },
      ].map((call) => ({ startedAt: new Date().toISOString(), transcriptSegmentCount: 0, ...call })),
    });
    await openCalls(page, site, context);
    const panel = page.locator(PANEL);
    await eventually(async () => assert.match(await panel.locator('.qz-tel-status__label').textContent(), /В сети/));
    assert.equal(await panel.locator('.qz-tel-status__label').textContent(), 'Номер 101 · В сети');
    assert.ok(sip.registered().includes('101'));
    // The recent calls: live ones left out, a missed one marked.
    const recent = panel.getByRole('region', { name: 'Последние' });
    await eventually(async () => assert.equal(await recent.getByRole('listitem').count(), 2));
    assert.match(await recent.getByRole('listitem').nth(1).textContent(), /без ответа/);
    assert.deepEqual(await seriousViolations(page), []);
    await shoot(page, 'panel');

    const peer = await openPeer(context, '202');
    await panel.getByLabel('Номер для набора').fill('202');
    await panel.getByRole('button', { name: 'Позвонить' }).click();
    const screen = page.locator(SCREEN);
    await eventually(async () => assert.match(await screen.locator('[role="status"]').textContent(), /^Разговор/));
    const invite = sent('INVITE', '101')[0];
    assert.match(invite.uri, /^sip:202@fake\.test/);

    await eventually(async () => {
      assert.ok((await inboundBytes(page)) > 0, 'the app receives audio');
      assert.ok((await inboundBytes(peer)) > 0, 'the peer receives audio');
    });
    assert.deepEqual(await seriousViolations(page), []);
    await shoot(page, 'in-call');

    await screen.getByRole('button', { name: 'Удержание' }).click();
    await eventually(async () => assert.match(await screen.locator('[role="status"]').textContent(), /На удержании/));
    await eventually(async () => assert.equal(sent('INVITE', '101').length, 2));
    await eventually(async () => assert.ok(await peer.evaluate(() => window.peer.session.isOnHold().remote)));
    await screen.getByRole('button', { name: 'Продолжить' }).click();
    await eventually(async () => assert.match(await screen.locator('[role="status"]').textContent(), /^Разговор/));
    await eventually(async () => assert.equal(sent('INVITE', '101').length, 3));
    const reinvites = sent('INVITE', '101').slice(1);
    assert.match(reinvites[0].body, /a=sendonly/);
    assert.match(reinvites[1].body, /a=sendrecv/);

    await screen.getByRole('button', { name: 'Набор' }).click();
    const tones = screen.getByRole('group', { name: 'Тоновый набор' });
    await tones.getByRole('button', { name: '5' }).click();
    await tones.getByRole('button', { name: '#' }).click();
    await eventually(async () => assert.deepEqual(await page.evaluate(() => window.__dtmf), ['5', '#']));
    assert.equal(sent('INFO').length, 0, 'tones go in band, not as SIP INFO');

    // Collapsed: the bar with mute, hold and the keypad.
    await screen.getByRole('button', { name: 'Свернуть' }).click();
    const bar = page.locator('.qz-tel-bar');
    await bar.getByRole('button', { name: 'Выключить микрофон' }).waitFor();
    await bar.getByRole('button', { name: 'Поставить на удержание' }).waitFor();
    await shoot(page, 'call-bar');
    await bar.getByRole('button', { name: 'Завершить звонок' }).click();
    await eventually(async () => assert.ok(await peer.evaluate(() => window.peer.ended)));
    assert.equal(sent('BYE', '101').length, 1);
    await eventually(async () => assert.equal(await page.locator('.qz-tel-bar').count(), 0));

    // The chat header's call button dials the colleague's extension.
    await page.locator('.qz-rail [data-rail-key="dialogs"]').click();
    await page.locator('[data-qzchat-row-key="SESSION-DEMO-1"]').click();
    await page.getByRole('button', { name: 'Позвонить на 202' }).click();
    await eventually(async () => assert.match(await screen.locator('[role="status"]').textContent(), /^Разговор/));
    assert.match(sent('INVITE', '101').at(-1).uri, /^sip:202@fake\.test/);
    await screen.getByRole('button', { name: 'Завершить' }).click();
    await eventually(async () => assert.ok(await peer.evaluate(() => window.peer.ended)));
  });
});
