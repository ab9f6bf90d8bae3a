/* global window, document */
// A page with one rich-text field (?theme=light|dark); its last reported value is in #value.
const params = new URL(window.location.href).searchParams;

void import('./richtext-page.tsx').then(({ mount }) => {
  mount(document.getElementById('root'), { theme: params.get('theme') === 'dark' ? 'dark' : 'light' });
  window.harnessReady = true;
});
