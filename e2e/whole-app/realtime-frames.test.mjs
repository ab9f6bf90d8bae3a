// The real DE Zavu under WebKitWebDriver against the fake backend: the realtime socket the host holds for the page
// passes text frames up to 4 MiB, drops binary frames, and closes the socket on a larger frame, after which the page
// reconnects as after any drop and stays responsive.
import assert from 'node:assert/strict';
import { test } from 'node:test';
import { controlClient, startFakeBackend } from '../fake-backend/server.mjs';
import { closeDriven, launchDriven, tempEnv } from '../app/harness.mjs';
import { signIn } from '../app/page-steps.mjs';
import { waitFor } from '../app/webdriver.mjs';
import { lifelikeChats } from '../lib/chat-fixtures.mjs';

const MiB = 1024 * 1024;

// What each frame does: `delivered` reaches the page's listeners on the same socket, `dropped` reaches nobody and
// the socket stays, `closed` ends the socket with the host's log line and a reconnect follows.
const CASES = [
  {
    what: 'a small binary frame',
    binary: 1024,
    outcome: 'dropped',
    log: /binary frames are dropped \(first: 1024 bytes\)/,
  },
  { what: 'a text frame under the cap', text: 4 * MiB - 64 * 1024, outcome: 'delivered' },
  { what: 'a 16 MiB binary frame', binary: 16 * MiB, outcome: 'closed', log: /closed: a frame is larger than 4 MiB/ },
  { what: 'a 10 MB text frame', text: 10_000_000, outcome: 'closed', log: /closed: a frame is larger than 4 MiB/ },
];

const openSockets = async (control) =>
  (await control.calls()).filter((call) => call.method === 'WS' && call.socket).map((call) => call.socket);

test('the realtime socket passes text frames, drops binary ones and closes on frames over 4 MiB', async () => {
  const backend = await startFakeBackend();
  const control = controlClient(backend.origin);
  await control.setState({ chats: lifelikeChats() });
  const { env } = tempEnv();
  try {
    const app = await launchDriven(env);
    const s = app.session;
    try {
      await signIn(s, backend.origin);
      let socket = await waitFor(async () => (await openSockets(control)).at(-1), {
        timeout: 30000,
        what: 'the realtime socket',
      });
      // Only the frame's type and size are kept: the page must not hold the big ones twice.
      await waitFor(
        () =>
          s.execute(`const manager = window.webSocketManager;
            if (!manager || !manager.isConnected) return false;
            window.__frames = [];
            manager.addListener((frame) => window.__frames.push(
              { type: frame.type, size: typeof frame.pad === 'string' ? frame.pad.length : 0 }));
            return true;`),
        { timeout: 30000, what: 'the connected realtime manager' },
      );

      for (const [index, c] of CASES.entries()) {
        const mark = app.driver.log.length;
        await s.execute('window.__frames = [];');
        const pushed = c.binary
          ? await control.push(null, socket, { binary: c.binary })
          : await control.push(JSON.stringify({ type: `probe_${index}`, pad: 'x'.repeat(c.text) }), socket);
        assert.equal(pushed.sent, 1, c.what);

        if (c.outcome === 'closed') {
          await waitFor(() => s.execute('return window.__frames.some((f) => f.type === "ws_close")'), {
            timeout: 30000,
            what: `the page to see the socket close after ${c.what}`,
          });
          const previous = socket;
          socket = await waitFor(async () => (await openSockets(control)).find((id) => id > previous), {
            timeout: 30000,
            what: `the page to reconnect after ${c.what}`,
          });
          await waitFor(() => s.execute('return window.__frames.some((f) => f.type === "ws_open")'), {
            timeout: 30000,
            what: `the reopened socket after ${c.what}`,
          });
        } else {
          // A marker frame behind it: once it is in, the frame before it was delivered or dropped.
          await control.push({ type: `marker_${index}` }, socket);
          const frames = await waitFor(
            () => s.execute(`return window.__frames.some((f) => f.type === 'marker_${index}') && window.__frames;`),
            { timeout: 30000, what: `the marker frame after ${c.what}` },
          );
          const expected = c.outcome === 'delivered' ? [{ type: `probe_${index}`, size: c.text }] : [];
          assert.deepEqual(
            frames.filter((f) => f.type !== `marker_${index}`),
            expected,
            c.what,
          );
          assert.equal((await openSockets(control)).at(-1), socket, `${c.what}: the socket stays`);
        }
        if (c.log)
          await waitFor(() => c.log.test(app.driver.log.slice(mark)), { what: `the log line after ${c.what}` });
        assert.equal(await s.execute('return 6 * 7;'), 42, `${c.what}: the page answers`);
      }
    } finally {
      await closeDriven(app);
    }
  } finally {
    await backend.close();
  }
});
