/* global window */
// The composer's browser tests: a harness that mounts the real composer slot (`BotStartComposer`) with the real
// store and the page's realtime connection inside the signed-in app page, docked where the chat window will place
// it (e2e/pages/composer-harness.mjs), and the helpers the test files share. Until the chat window hosts the
// composer, the tests open chats through the harness.
import { dirname, join } from 'node:path';
import { fileURLToPath } from 'node:url';
import { bundlePageParts } from './build-page.mjs';
import { fakeProfile } from './profiles.mjs';

const ROOT = join(dirname(fileURLToPath(import.meta.url)), '..', '..');
export const SHELL = '[data-qzchat-target="desktop-shell"]';
export const FIELD = '[data-qzchat-target="composer-field"]';
const PROFILE_ID = 'p-fake0001';
const SESSION = 'PAIRsession000000000001';
export const CHAT = 'SESSION-DEMO-1';

let harness = { js: '', css: '' };

/** Bundles the harness once per test file (call it from `before`). */
export async function buildComposerHarness() {
  harness = await bundlePageParts(join(ROOT, 'e2e', 'pages', 'composer-harness.mjs'));
}

export function world() {
  return {
    host: (origin) => ({
      profiles: [fakeProfile(origin, PROFILE_ID)],
      activeProfileId: PROFILE_ID,
      sessions: { [PROFILE_ID]: { sessionToken: SESSION } },
    }),
  };
}

/** Loads the signed-in page, mounts the composer slot and opens the chat. */
export async function openComposer(page, site, chat = CHAT) {
  await page.goto(site.url);
  await page.waitForSelector(SHELL);
  await page.addStyleTag({ content: harness.css });
  // Through the debugger rather than a script element: the page's script policy refuses inline scripts.
  await page.evaluate(harness.js);
  await page.evaluate((key) => window.__composerHarness.open(key), chat);
}

/** The timeline's copies of a message by client id: "placeholder" (negative id) or "stored". */
export function copiesOf(page, clientId) {
  return page.evaluate(
    (id) =>
      window.__composerHarness
        .messages()
        .filter((message) => message.client_message_id === id)
        .map((message) => (message.id > 0 ? 'stored' : 'placeholder')),
    clientId,
  );
}

/** A request's fields without the session carrier the page adds. */
export function fieldsOf(call) {
  const { qz_session: _carrier, ...fields } = call.fields;
  return fields;
}

export async function sends(control) {
  return (await control.calls()).filter((call) => call.chatMethod === 'message/send').map((call) => call.fields);
}
