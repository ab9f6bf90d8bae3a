/* global window, document */
// A page with one builder form and a save button (?theme=light|dark, ?form=kinds for the typed kinds); the last save result is in #result.
const params = new URL(window.location.href).searchParams;

void import('./builder-form-page.tsx').then(({ mount }) => {
  mount(document.getElementById('root'), {
    theme: params.get('theme') === 'dark' ? 'dark' : 'light',
    kinds: params.get('form') === 'kinds',
  });
  window.harnessReady = true;
});
