// Direct LAN between two real DE Zavu instances on one machine, each with its own data folders, both signed in
// as the same user: one desktop offers a file to the other through its sender road, the other picks the offer
// up from the backend's saved-messages chat and downloads it from the first one's LAN server, hash checked.
import assert from 'node:assert/strict';
import { createHash } from 'node:crypto';
import fs from 'node:fs';
import path from 'node:path';
import { test } from 'node:test';
import { controlClient, startFakeBackend } from '../fake-backend/server.mjs';
import { SELF_CHAT_KEY } from '../fake-backend/state.mjs';
import { closeDriven, launchDriven, tempEnv } from '../app/harness.mjs';
import { signIn } from '../app/page-steps.mjs';
import { waitFor } from '../app/webdriver.mjs';
import { bundlePageScript } from '../lib/build-page.mjs';

// Past one 8 MiB staging slice, so the sender stages the file in two.
const FILE_SIZE = 8 * 1024 * 1024 + 4097;
const FILE_NAME = 'отчёт за квартал.bin';
// Each desktop's LAN server lists one loopback address of its own: the peers never need a network adapter.
const SENDER_ADDRESS = '127.0.0.3';
const RECEIVER_ADDRESS = '127.0.0.4';

// The file's bytes, made the same way in the page (from this function's source) and here: an xorshift stream.
function fill(size) {
  const bytes = new Uint8Array(size);
  let x = 0x2545f491;
  for (let i = 0; i < size; i += 1) {
    x ^= x << 13;
    x ^= x >>> 17;
    x ^= x << 5;
    bytes[i] = x & 255;
  }
  return bytes;
}

async function identity(session) {
  const answer = await session.invoke('qz_lan_get_device_identity', {});
  assert.ok(answer.ok, `device identity: ${answer.error}`);
  return answer.ok;
}

const calledWith = (calls, method) => calls.filter((call) => call.chatMethod === method);

test('a file offered by one desktop reaches the same user’s other desktop over the LAN, hash checked', async () => {
  const script = await bundlePageScript(path.join(import.meta.dirname, 'lan-roads.page.mjs'));
  const backend = await startFakeBackend();
  const control = controlClient(backend.origin);
  await control.setState({ fileCapabilities: { p2p: { allowed: true, seed_max_bytes: 0 } } });
  const senderHome = tempEnv({ DEZAVU_TEST_LAN_ADDRESSES: SENDER_ADDRESS });
  const receiverHome = tempEnv({ DEZAVU_TEST_LAN_ADDRESSES: RECEIVER_ADDRESS });
  const apps = [];
  try {
    const sender = await launchDriven(senderHome.env);
    apps.push(sender);
    const receiver = await launchDriven(receiverHome.env);
    apps.push(receiver);
    await Promise.all([signIn(sender.session, backend.origin), signIn(receiver.session, backend.origin)]);
    const [senderId, receiverId] = [await identity(sender.session), await identity(receiver.session)];
    assert.notEqual(senderId.deviceInstanceId, receiverId.deviceInstanceId);

    // Each shell's presence cycle starts its LAN server and reports the device with its presence addresses.
    const online = await waitFor(
      async () => {
        const reports = calledWith(await control.calls(), 'devicePresenceReport').filter(
          (call) => call.fields.status === 'online' && call.fields.presence_urls?.length,
        );
        const ids = new Set(reports.map((call) => call.fields.device_instance_id));
        return ids.has(senderId.deviceInstanceId) && ids.has(receiverId.deviceInstanceId) ? reports : null;
      },
      { timeout: 60000, what: 'both desktops reported online with presence addresses' },
    );
    const receiverReport = online.findLast((call) => call.fields.device_instance_id === receiverId.deviceInstanceId);
    assert.equal(receiverReport.fields.machine_id, receiverId.machineId);
    assert.ok(
      receiverReport.fields.presence_urls.every((url) => url.startsWith(`http://${RECEIVER_ADDRESS}:`)),
      receiverReport.fields.presence_urls.join(' '),
    );

    for (const app of apps) await app.session.execute(script);
    await receiver.session.execute(
      'window.__dezavuLanStop = window.__dezavuLanRoads.startLanAutoDownload(arguments[0]);',
      [SELF_CHAT_KEY],
    );
    // The page's CSP allows no eval: the byte maker goes in as part of the script's own text.
    const offered = await sender.session.executeAsync(
      `const [size, name, sessionKey, done] = arguments;
       const file = new File([(${fill})(size)], name, { type: 'application/octet-stream' });
       window.__dezavuLanRoads.offerFilesOverLan([file], sessionKey).then(() => done(true), (error) => done(String(error)));`,
      [FILE_SIZE, FILE_NAME, SELF_CHAT_KEY],
    );
    assert.equal(offered, true);

    const expectedSha = createHash('sha256').update(fill(FILE_SIZE)).digest('hex');
    const created = calledWith(await control.calls(), 'fileTransferOfferCreate');
    assert.equal(
      created.length,
      1,
      `one offer, to the only other online desktop; the sender called ${[
        ...new Set((await control.calls()).map((call) => call.chatMethod)),
      ].join(', ')}`,
    );
    const offer = created[0].fields;
    assert.equal(offer.session_id, SELF_CHAT_KEY);
    assert.equal(offer.file_name, FILE_NAME);
    assert.equal(offer.size, FILE_SIZE);
    assert.equal(offer.sha256, expectedSha);
    assert.equal(offer.transport, 'direct_lan');
    assert.equal(offer.sender_device_instance_id, senderId.deviceInstanceId);
    assert.equal(offer.recipient_device_instance_id, receiverId.deviceInstanceId);
    assert.equal(offer.recipient_machine_id, receiverId.machineId);
    assert.ok(
      offer.urls.length > 0 && offer.urls.every((url) => url.startsWith(`http://${SENDER_ADDRESS}:`)),
      offer.urls.join(' '),
    );

    const done = await waitFor(
      async () => {
        const calls = await control.calls();
        const failed = calledWith(calls, 'fileTransferOfferFail');
        if (failed.length) throw new Error(`the receiver failed the offer: ${failed[0].fields.reason}`);
        return calledWith(calls, 'fileTransferOfferDone')[0] ?? null;
      },
      { timeout: 60000, interval: 250, what: 'the receiver to report the offer done' },
    );
    assert.equal(done.fields.offer_uuid, offer.offer_uuid);
    assert.equal(done.fields.device_instance_id, receiverId.deviceInstanceId);
    assert.equal(done.fields.progress.percent, 100);
    assert.equal(done.fields.progress.bytes_done, FILE_SIZE);
    assert.equal(done.fields.progress.sha256, expectedSha);

    // The received file sits in the receiver's own cache, with the sent bytes.
    const cached = await receiver.session.invoke('qz_lan_cache_lookup', { sha256: expectedSha, size: FILE_SIZE });
    assert.ok(typeof cached.ok === 'string' && cached.ok, `cache lookup: ${JSON.stringify(cached)}`);
    assert.ok(cached.ok.startsWith(receiverHome.home + path.sep), cached.ok);
    assert.equal(createHash('sha256').update(fs.readFileSync(cached.ok)).digest('hex'), expectedSha);

    // The backend learns file names only: no report carries a local path of either desktop.
    assert.equal(done.fields.progress.full_path, path.basename(cached.ok));
    const calls = await control.calls();
    const leaks = calls.filter(
      (call) =>
        call.body.includes(senderHome.home) ||
        call.body.includes(receiverHome.home) ||
        call.body.includes(JSON.stringify(cached.ok).slice(1, -1)),
    );
    assert.deepEqual(
      leaks.map((call) => call.chatMethod ?? call.path),
      [],
    );
    const offerSteps = calls
      .filter((call) => call.fields?.offer_uuid === offer.offer_uuid)
      .map((call) => call.chatMethod);
    assert.deepEqual(offerSteps, [
      'fileTransferOfferCreate',
      'fileTransferOfferAccept',
      'fileTransferOfferProgress',
      'fileTransferOfferDone',
    ]);
    await receiver.session.execute('window.__dezavuLanStop();');
  } finally {
    for (const app of apps) await closeDriven(app);
    await backend.close();
    for (const { home } of [senderHome, receiverHome]) fs.rmSync(home, { recursive: true, force: true });
  }
});
