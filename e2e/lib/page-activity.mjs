/* global window, document, Document */
// Makes a page's visibility and focus the test's own: the document's accessors answer what the test set, and
// `window.__activity(patch)` changes them and fires the events a real change fires. Headless Chromium's own
// focus is not the test's to change.
export async function controlPageActivity(context, initial = { visible: true, focused: true }) {
  await context.addInitScript((start) => {
    const now = { ...start };
    Object.defineProperty(Document.prototype, 'visibilityState', {
      configurable: true,
      get: () => (now.visible ? 'visible' : 'hidden'),
    });
    Object.defineProperty(Document.prototype, 'hidden', { configurable: true, get: () => !now.visible });
    Document.prototype.hasFocus = () => now.focused;
    window.__activity = (patch) => {
      Object.assign(now, patch);
      document.dispatchEvent(new Event('visibilitychange'));
      window.dispatchEvent(new Event(now.focused ? 'focus' : 'blur'));
    };
  }, initial);
}

/** Changes the page's visibility and focus (`{ visible, focused }`, either may be left out). */
export const setPageActivity = (page, patch) => page.evaluate((value) => window.__activity(value), patch);
