// Steps the whole-app tests take in the real page through WebKitWebDriver: wait for an element, type into a field
// the way React reads it, sign in to the fake backend through the profile screen and the sign-in form, click a link
// as a user does.
import { waitFor } from './webdriver.mjs';
import { PROFILE_SCREEN as SCREEN } from '../lib/profiles.mjs';

export const SIGN_IN_FORM = '[data-qzchat-target="auth-widget"] form';
export const SHELL = '[data-qzchat-target="desktop-shell"]';
// The shell once the sign-in check has confirmed the session: before it, a returning user's shell shows the stored
// list while the check, the chat init and the realtime connection are still to come.
export const CONFIRMED_SHELL = `${SHELL}:not([data-chat-init-status="idle"])`;

export async function waitForSelector(session, selector, what, timeout = 60000) {
  await waitFor(() => session.execute('return !!document.querySelector(arguments[0])', [selector]), {
    timeout,
    what,
  });
}

// React reads typed values through the field's native setter and an input event.
export async function type(session, selector, value) {
  await session.execute(
    `const field = document.querySelector(arguments[0]);
     const proto = field instanceof HTMLTextAreaElement ? HTMLTextAreaElement.prototype : HTMLInputElement.prototype;
     Object.getOwnPropertyDescriptor(proto, 'value').set.call(field, arguments[1]);
     field.dispatchEvent(new Event('input', { bubbles: true }));`,
    [selector, value],
  );
}

export async function enterServer(session, origin) {
  await waitForSelector(session, SCREEN, 'the profile screen');
  await type(session, `${SCREEN} input[type="text"]`, origin);
  await session.execute(`document.querySelector('${SCREEN} button[type="submit"]').click();`);
  await waitForSelector(session, SIGN_IN_FORM, 'the sign-in form');
}

export async function submitSignIn(session, login = 'operator@example.org', password = 'secret-pass') {
  await type(session, `${SIGN_IN_FORM} input[name="login"]`, login);
  await type(session, `${SIGN_IN_FORM} input[name="password"]`, password);
  await session.execute(`document.querySelector('${SIGN_IN_FORM} button[type="submit"]').click();`);
}

/** Adds the server, signs in and waits for the page that stays after the post-sign-in reload, its session confirmed. */
export async function signIn(session, origin) {
  await enterServer(session, origin);
  await session.execute('window.__beforeSignIn = true;');
  await submitSignIn(session);
  await waitFor(
    () =>
      session.execute(
        'return window.__beforeSignIn !== true && !!(window.QZ_CHAT_RUNTIME || {}).authorizationToken && !!document.querySelector(arguments[0]);',
        [CONFIRMED_SHELL],
      ),
    { timeout: 60000, what: 'the shell of the signed-in page' },
  );
}

/**
 * Waits until the signed-in page has finished starting: no new request to the backend and no new module preload
 * for `quietMs`. A navigation the host lets through until its response stops the page's loads in flight, and a
 * stopped module makes the page reload itself; tests of such navigations start from a settled page.
 */
export async function waitForSettledPage(session, quietMs = 2000) {
  let last = '';
  let since = Date.now();
  await waitFor(
    async () => {
      const now = await session.execute(
        `return [document.readyState, performance.getEntriesByType('resource').length,
          document.querySelectorAll('link[rel="modulepreload"]').length].join('/');`,
      );
      if (now !== last) {
        last = now;
        since = Date.now();
      }
      return now.startsWith('complete/') && Date.now() - since >= quietMs;
    },
    { timeout: 60000, interval: 250, what: 'the signed-in page to settle' },
  );
}

const ELEMENT = 'element-6066-11e4-a52e-4f735466cecf';

/**
 * Clicks a link to `href` the way a user does (a WebDriver click: a user gesture). The link is put on the root
 * element above everything, and put back and looked up again until the click lands.
 */
export async function clickLink(session, href) {
  const place = `let a = document.getElementById('dezavu-test-link');
    if (!a) {
      a = document.createElement('a');
      a.id = 'dezavu-test-link'; a.textContent = 'link';
      a.style.cssText = 'position:fixed;left:10px;top:10px;z-index:2147483647;padding:20px;background:#fff';
      document.documentElement.appendChild(a);
    }
    a.setAttribute('href', arguments[0]);
    return true;`;
  await waitFor(
    async () => {
      await session.execute(place, [href]);
      try {
        const found = await session.driver.request('POST', session.path('/element'), {
          using: 'css selector',
          value: '#dezavu-test-link',
        });
        await session.driver.request('POST', session.path(`/element/${found[ELEMENT]}/click`), {});
        return true;
      } catch {
        return false;
      }
    },
    { what: `a click on ${href}` },
  );
  await session.execute("document.getElementById('dezavu-test-link')?.remove(); return true;");
}
