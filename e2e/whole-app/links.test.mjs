// The real DE Zavu under WebKitWebDriver, signed in to the fake backend: links of other schemes never take the window
// off the page. A mailto or tel link the user clicks goes to the desktop's handler (a stub here, registered for every
// scheme tried, so a wrong hand-over would show); any other scheme, a relative link to another address of ours and
// a scripted navigation are refused, and the page stays with its bridge.
import assert from 'node:assert/strict';
import { test } from 'node:test';
import { controlClient, startFakeBackend } from '../fake-backend/server.mjs';
import { closeDriven, installStubOpener, launchDriven, tempEnv } from '../app/harness.mjs';
import { SHELL, clickLink, signIn } from '../app/page-steps.mjs';
import { waitFor } from '../app/webdriver.mjs';
import { lifelikeChats } from '../lib/chat-fixtures.mjs';

// `click`: a user's click on a link to it; `script`: the page itself navigates there. `opened`: handed to the
// desktop; otherwise the host's log line names the refused address (without its query).
const CASES = [
  { what: 'a mailto link', click: 'mailto:ops@example.org', opened: true },
  { what: 'a tel link', click: 'tel:+79990001122', opened: true },
  { what: 'a tg link', click: 'tg://resolve?domain=dezavu', opened: true },
  { what: 'a link of a custom scheme', click: 'dezavu-test:payload', refused: 'dezavu-test:payload' },
  {
    what: 'a relative link with a query',
    click: '?redirect_page=%2Fchats',
    refused: 'dezavu://dezavu.localhost/index-desktop.html?…',
  },
  { what: 'a relative path', click: 'chats/5', refused: 'dezavu://dezavu.localhost/chats/5' },
  { what: 'a scripted mailto navigation', script: 'mailto:script@example.org', refused: 'mailto:script@example.org' },
  { what: 'a scripted about:blank', script: 'about:blank', refused: 'about:blank' },
];

test('links of other schemes go to the desktop or are refused; the window stays on the page', async () => {
  const backend = await startFakeBackend();
  const control = controlClient(backend.origin);
  await control.setState({ chats: lifelikeChats() });
  const { env, home } = tempEnv();
  const opened = installStubOpener(env, home, ['http', 'https', 'mailto', 'tel', 'tg', 'dezavu-test']);
  try {
    const app = await launchDriven(env);
    const s = app.session;
    try {
      await signIn(s, backend.origin);
      await s.execute('window.__stayed = true;');
      for (const c of CASES) {
        const page = await s.execute('return location.href;');
        const mark = app.driver.log.length;
        if (c.click) await clickLink(s, c.click);
        else await s.execute('location.href = arguments[0]; return true;', [c.script]);
        if (c.opened) {
          await waitFor(() => opened().includes(`${c.click}\n`), { what: `the desktop to open ${c.what}` });
        } else {
          await waitFor(() => app.driver.log.slice(mark).includes(`DE Zavu: navigation refused: ${c.refused}\n`), {
            what: `the refusal of ${c.what}`,
          });
        }
        assert.deepEqual(
          await s.execute(
            'return [location.href, window.__stayed === true, !!window.__DEZAVU_IPC__, !!document.querySelector(arguments[0])];',
            [SHELL],
          ),
          [page, true, true, true],
          c.what,
        );
        assert.deepEqual(await s.invoke('qz_file_drag_available', {}), { ok: true }, `${c.what}: the bridge answers`);
      }
      assert.deepEqual(opened().trim().split('\n'), [
        'mailto:ops@example.org',
        'tel:+79990001122',
        'tg://resolve?domain=dezavu',
      ]);
    } finally {
      await closeDriven(app);
    }
  } finally {
    await backend.close();
  }
});
